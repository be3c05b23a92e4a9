#pragma once
#include "session/measurementrun.h"
#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

// Window "Точка измерения": the point and height a span of readings or records is credited to. It names
// the span (its first and last moment and how many values it holds), offers the run's points to pick
// from and takes a new one as typed; "Назначить" gives the span the point, "Отмена" leaves it as it is.
class TFPointSpan : public QDialog {
    Q_OBJECT
public:
    TFPointSpan(const MeasurementRun& run, PointAssignment::Rows rows, Moment from, Moment to,
                QWidget* parent = nullptr);

    // The point chosen or typed.
    MeasurementPoint Point() const;
    void done(int result) override;
    // What the window says of the span: "Записи логгера с 13.12.2026 09:00 по 13.12.2026 09:59: 60".
    static QString SpanText(const MeasurementRun& run, PointAssignment::Rows rows, Moment from, Moment to);

private:
    void known(int index);

    const MeasurementRun& run_;
    QComboBox* known_;
    QLineEdit* number_;
    QLineEdit* description_;
    QComboBox* height_;
    QLabel* refusal_ = nullptr;
};

// Asks for the point of a span: the span credited to it, by the run's numbering (the point joins the run's
// list when new), made now by the user at the computer; nothing when the user cancels.
std::optional<PointAssignment> AskSpanPoint(MeasurementRun& run, PointAssignment::Rows rows, Moment from,
                                            Moment to, Moment now, QWidget* parent);
