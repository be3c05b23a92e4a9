#pragma once
#include "documents/protocolbook.h"
#include <QWidget>
#include <memory>

namespace Ui {
class TFProtocol;
}
class TimeSource;

// Window TFProtocol, "Протокол": what a protocol names beside the measurement's identity: the laboratory
// and its accreditation, the protocol's number (the next one of the year unless another is typed), the
// basis of the measurements, the second signature, and the instrument's ranges and errors, kept for its
// serial number. Every field applies as typed to the book; closing hides the window.
class TFProtocol : public QWidget {
    Q_OBJECT
public:
    explicit TFProtocol(ProtocolBook& book, QWidget* parent = nullptr);
    ~TFProtocol() override;

    // The instrument whose ranges and errors are shown (the serial number of "Сведения о замере").
    void SetSerialNumber(const QString& serial);
    // The clock that dates the proposed number (the system's unless set; not owned).
    void SetTimeSource(const TimeSource* clock);

public slots:
    void ButtonCloseClick();
    // Shows the book's details and the next number.
    void FormRefresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fieldChanged();

    std::unique_ptr<Ui::TFProtocol> ui_;
    ProtocolBook& book_;
    QString serial_;
    const TimeSource* clock_ = nullptr;
    bool filling_ = false;
};
