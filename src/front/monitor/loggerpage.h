#pragma once
#include "session/moment.h"
#include "logger/loggerrecord.h"
#include <QObject>
#include <QPoint>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace Ui {
class TFMain;
}
class ExchangeGate;
class HeldMessage;
class LinkOwner;
class MeasurementRun;
class QuantityTableModel;
class QCategoryAxis;
class QSpinBox;
class QTimer;
class TimeSource;
struct DownloadResult;
enum class ClockWriteEnd;

// The page "Дата логгер": the download of the meter's records into the logger store, their chart (one
// quantity at a time, each point labelled with its own record's time) and table, and the meter's clock.
// Its exchanges run on the link owner.
class LoggerPage : public QObject {
    Q_OBJECT
public:
    inline static const QString TextDownload = QStringLiteral("Загрузить");
    inline static const QString TextDownloading = QStringLiteral("Загрузка данных, ждите ....");
    inline static const QString TextNotFoundYet =
        QStringLiteral("Прибор не найден, обмен с ним пока невозможен");

    struct Services {
        LinkOwner& link;
        ExchangeGate& gate;
        MeasurementRun& run;
        HeldMessage& messages;
    };
    LoggerPage(Ui::TFMain& ui, const Services& services, QObject* parent);
    ~LoggerPage() override;

    QTimer* TimerDataVremy = nullptr; // clock panel refill, 60 s, always running

    QuantityTableModel& Table() const { return *table_; }
    void SetTimeSource(const TimeSource* time) { time_ = time; }
    // A download runs: the hub keeps the other exchanges' controls and the menu off meanwhile.
    bool Downloading() const { return downloading_; }
    // The label under the point of the logger chart at the position rank in address order: the time of
    // that point's own record; records of several downloads at one address show each time, one under
    // the other.
    QString ChartValueGetAxisLabel(std::size_t rank) const;
    // The logger chart's vertical range, from the settings window.
    void SetLoggerScale(int minimum, int maximum);
    // Refills the clock panel from the computer's clock: every field when the page changes (all), else
    // only the fields the user has not set since.
    void RefillClock(bool all = true);

signals:
    // A download started (true) or ended (false).
    void DownloadRunning(bool running);

public slots:
    void ButtonZagruzitClick();
    void ButtonSaveClick();
    void TimerDataVremyTimer();
    void ComboBoxZChange(int index);

private:
    // The menus of the logger table and chart that credit a span of records to a point.
    void setUpPointMenus();
    void pointMenu(QPoint global, std::optional<std::pair<Moment, Moment>> span);
    void ShowLoggerRecord(const LoggerRecord& record);
    void DownloadFinished(const DownloadResult& result);
    QString DownloadCountText(const QString& read = QStringLiteral("Загружено записей")) const;
    void ClockWritten(ClockWriteEnd end);
    void UpdateLoggerAxisLabels();
    void setUpChart();
    QSpinBox* clockField(int i) const; // hour, minute, day, month, year

    Ui::TFMain& ui_;
    Services s_;
    const TimeSource* time_ = nullptr;
    QuantityTableModel* table_ = nullptr;
    QCategoryAxis* axis_ = nullptr;
    QTimer* chartRefeed_ = nullptr;
    double labelledWidth_ = 0; // the plot width the axis labels were last made for
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool downloading_ = false;
    bool asked_ = false; // pressed while another exchange ran: starts when that one has ended
    static constexpr int ClockFields = 5;
    unsigned changed_ = 0; // clock fields set by the user since the last refill, one bit each
    bool refilling_ = false;
    bool clockAsked_ = false; // a clock write waits or runs
    int recordsRead_ = 0;     // this download's records taken, and those of them not held before
    int recordsNew_ = 0;
    LoggerRecord lastRecord_; // the last record this download took
};
