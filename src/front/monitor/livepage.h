#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class TFMain;
}
class AlarmMark;
class QLabel;
class StaleValues;
class ExchangeGate;
class HeldMessage;
class LinkOwner;
class MeasurementRun;
class QuantityTableModel;
class LastRowFollower;
class QTimer;
class TFOptions;
class TimeSource;
class TonePlayer;
class WindowedChartView;
struct ChannelRead;
struct LiveQuantities;

// The page "Текущие показания": the start/stop button, the read cycle with its labels, table row, chart
// points and alarms, and the timed window. Its exchanges run on the link owner; their results come back
// here. It adds each reading to the run and reads the settings through the settings window's values.
class LivePage : public QObject {
    Q_OBJECT
public:
    inline static const QString TextStart = QStringLiteral("Старт");
    inline static const QString TextStop = QStringLiteral("Стоп");
    inline static const QString TextPaused =
        QStringLiteral("Мониторинг приостановлен на время загрузки данных");
    // What stands on every value and chart while the meter is silent: the time of its last answer.
    inline static const QString TextSilentSince = QStringLiteral("нет ответа прибора с %1");
    // Monitoring was on (or was asked for) when the meter fell silent: it goes on once the meter is found.
    inline static const QString TextWaiting =
        QStringLiteral("Нет ответа прибора с %1: поиск, измерения продолжатся");
    inline static const QString TextResumed = QStringLiteral("Прибор найден на %1, измерения продолжаются");

    struct Services {
        LinkOwner& link;
        ExchangeGate& gate;
        MeasurementRun& run;
        TFOptions& options;
        HeldMessage& messages; // the status bar's message panel
    };
    LivePage(Ui::TFMain& ui, const Services& services, QObject* parent);
    ~LivePage() override;

    QTimer* TimerInterval = nullptr; // read cycle, 3 s until the settings change it; stopped
    QTimer* TimerPeriod = nullptr;   // timed-window check, 20 s; stopped

    // The six live charts, Chart1 to Chart6.
    std::vector<WindowedChartView*> LiveCharts() const;
    // The nine value labels, THC .. W.
    std::vector<QLabel*> ValueLabels() const;
    // The live table's model (a view of the store).
    QuantityTableModel& Table() const { return *table_; }
    // Makes the start button usable: the supported meter was identified.
    void EnableStart();
    // A download runs (or has ended): monitoring pauses meanwhile, and the button, which takes no press
    // then, says so.
    void SetDownloadRunning(bool running);

    // The meter answered (identified, or a reading came): the time a silence is counted from.
    void NoteAnswer();
    // The meter stopped answering: every value, its chart and its alarm mark show that it is old, with
    // the time of the last answer, until a new reading comes.
    void ShowSilence();
    bool ShowsSilence() const;
    // "нет ответа прибора с 10:42:15"
    QString Silence() const;
    // The meter was found again (on the port named): monitoring that was on, or asked for, when it fell
    // silent goes on; true when it does.
    bool MeterFoundAgain(const QString& port);
    // Monitoring waits for the meter to be found again.
    bool Waiting() const { return waiting_ != Mode::None; }

    void SetTimeSource(const TimeSource* time) { time_ = time; }
    void SetTonePlayer(TonePlayer* tones) { tones_ = tones; }

    // Everything a cycle shows once the meter has answered: labels, store (table row, chart points),
    // alarms, chart windows. The reading keeps the wall clock's time and the steady clock's.
    void PublishReading(const LiveQuantities& q, const QDateTime& time,
                        std::int64_t steadyMs = std::numeric_limits<std::int64_t>::min());

signals:
    // The user starts monitoring (not a resumption for a meter found again): what is to be told before
    // a measurement is told now.
    void MonitoringStarts();

public slots:
    void ButtonStartStopClick();
    void TimerIntervalTimer();
    void TimerPeriodTimer();
    // Asks the meter for one reading; its result is published when it comes.
    void ReadCycle();

private:
    enum class Mode { None, Continuous, Timed };
    // Starts monitoring in a mode: the probe first; resumed, with what the window was doing kept.
    void startMonitoring(Mode mode, bool resumed);
    // The meter fell silent while monitoring was on or asked for: the mode waits for it.
    void waitForMeter(Mode mode);
    void showFresh();
    void ReadCycleDone(const ChannelRead& read);
    void TestCriticalLevels(const LiveQuantities& q);
    void setUpCharts();

    Ui::TFMain& ui_;
    Services s_;
    QuantityTableModel* table_ = nullptr;
    LastRowFollower* follower_ = nullptr;
    const TimeSource* time_ = nullptr;
    TonePlayer* tones_ = nullptr;
    AlarmMark* marks_[3] = {}; // tв, RH, tш
    bool startEnabled_ = false;
    QDateTime lastPeriodCheck_; // the timed window's last check, or its start
    // The steady time at which the open window has lasted its length, when it has an end.
    std::optional<std::int64_t> closesAt_;
    Mode waiting_ = Mode::None;
    bool windowWasOpen_ = false; // the timed window was reading when the meter fell silent
    QDateTime lastAnswer_;
    std::unique_ptr<StaleValues> stale_;
};
