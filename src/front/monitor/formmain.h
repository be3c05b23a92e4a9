#pragma once
#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace Ui {
class TFMain;
}
class Beeper;
class ExchangeGate;
class HeldMessage;
class LinkOwner;
class LivePage;
class MeasurementRun;
class LoggerPage;
class ProtocolExport;
class QTabBar;
class QTimer;
class QToolButton;
class SearchControl;
class StatusPanels;
class TFOptions;
class TimeSource;
class TonePlayer;
struct Identification;

// The main window: a hub over the live page and the logger page. It holds the menu, the status bar, the
// chart/table switch and the identification, and hands each page its part of the form. It owns no data:
// the run (main.cpp's) keeps the readings, the records and the meter it identifies; the window shows them.
// It never touches the port: every exchange goes through the link owner.
class TFMain : public QMainWindow {
    Q_OBJECT
public:
    inline static const QString Caption = QStringLiteral("ЗЕЛТ ТНС Zevadav в. 2.0.7");
    enum Panel { PanelPort = 0, PanelModel = 1, PanelConfig = 2, PanelMessage = 3 };
    // The client area under the menu bar.
    static constexpr int ClientWidth = 655;
    static constexpr int ClientHeight = 542;
    inline static const QString TextNotFound = QStringLiteral("Прибор не найден");
    inline static const QString TextIdentificationLost =
        QStringLiteral("Прибор не ответил при определении конфигурации");
    // A meter that fell silent and answered a later search, on the port named.
    inline static const QString TextFoundAgain =
        QStringLiteral("Прибор найден на %1. Для начала работы нажмите старт");
    // How long a refusal or a result stays in the message panel before background texts may take it.
    static constexpr int MessageHoldMs = 5000;

    // What the window works with; none of it is owned. The secondary windows may be missing (tests).
    struct Services {
        LinkOwner& link;
        SearchControl& search;
        MeasurementRun& run; // the identified meter goes into it; the pages add their readings and records
        TFOptions& options;
        QWidget* stat = nullptr;
        QWidget* logo = nullptr;
        QWidget* help = nullptr;
        QWidget* assess = nullptr;
        ProtocolExport* exporter = nullptr;
        QWidget* journal = nullptr; // the journal of earlier sessions
        QWidget* info = nullptr;    // "Сведения о замере"
    };
    explicit TFMain(const Services& services, QWidget* parent = nullptr);
    ~TFMain() override;

    LivePage& Live() const { return *live_; }
    LoggerPage& Logger() const { return *logger_; }
    StatusPanels& StatusBar() const { return *status_; }
    // The clock and the tone device the window uses (the system's unless set; not owned). The tones
    // play on a thread of their own: the window never waits for them.
    void SetTimeSource(const TimeSource* time);
    void SetBeeper(Beeper* beeper);
    // A notice in the message panel that stays readable against the search's texts for a while.
    void ShowNotice(const QString& text);

    QTimer* TimerDetekt = nullptr; // identification, 3 s, runs until the meter is identified
    QTimer* TimerLogo = nullptr;   // about window after start-up, 1 s

public slots:
    void TimerDetektTimer();
    // The search found the meter again after it had fallen silent: it is identified anew, on its port.
    void MeterFoundAgain();
    // The meter stopped answering: the values, charts and the status bar's meter panels show it.
    void ShowMeterSilent();
    void TimerLogoTimer();
    void N1Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void N9Click();
    void NAssessClick();
    void NJournalClick();
    void NInfoClick();
    void TabSetChange(int index);
    void PageControlChange(int page);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setUpWindow();
    void showPointInForce();
    void setUpSettingsButton(int menuHeight);
    void setUpMenu();
    void FormCreate();
    void Identified(const Identification& id);
    void DownloadStateChange(bool running);

    std::unique_ptr<Ui::TFMain> ui_;
    Services s_;
    StatusPanels* status_ = nullptr;
    QTabBar* TabSet = nullptr;
    QToolButton* ButtonSettings = nullptr;
    HeldMessage* messages_ = nullptr;
    ExchangeGate* gate_ = nullptr;
    LivePage* live_ = nullptr;
    LoggerPage* logger_ = nullptr;
    std::unique_ptr<TimeSource> systemTime_;
    std::unique_ptr<Beeper> systemBeeper_;
    std::unique_ptr<TonePlayer> tones_; // plays on the beeper in use; goes before it
    int loggerScaleMin_ = -30, loggerScaleMax_ = 100;
    std::int8_t IdentByte = 0;  // what the meter answered to 0xA7
    std::int8_t ConfigByte = 0; // what it answered to 0xAB, asked only when IdentByte is 65
    bool foundAgain_ = false;   // the identification under way follows a search for a silent meter
};
