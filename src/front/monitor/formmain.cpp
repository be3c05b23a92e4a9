#include "monitor/formmain.h"
#include "session/measurementrun.h"
#include "session/quantitytable.h"
#include "session/timesource.h"
#include "monitor/exchangegate.h"
#include "export/protocolexport.h"
#include "link/identification.h"
#include "link/linkowner.h"
#include "link/searchcontrol.h"
#include "monitor/livepage.h"
#include "monitor/loggerpage.h"
#include "monitor/toneplayer.h"
#include "platform/beeper.h"
#include "platform/fonts.h"
#include "platform/resources.h"
#include "settings/chartpoints.h"
#include "settings/formoptions.h"
#include "toolkit/compacttabs.h"
#include "toolkit/heldmessage.h"
#include "toolkit/statuspanels.h"
#include "toolkit/windowlook.h"
#include "ui_formmain.h"
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace {
constexpr int StatusBarHeight = 19;

void styleValueLabel(QLabel* label, const QColor& colour) {
    QFont font(DigitalReadoutFamily);
    font.setPixelSize(24);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A menu command closes its window when it is shown, and shows it (without taking the input) otherwise.
void toggle(QWidget* window) {
    if (!window)
        return;
    if (window->isVisible())
        window->close();
    else
        window->show();
}
} // namespace

TFMain::TFMain(const Services& services, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TFMain>()), s_(services) {
    initEmbeddedResources();
    setFont(WindowFont());
    ui_->setupUi(this);
    setUpWindow();
    systemTime_ = std::make_unique<SystemTimeSource>();
    systemBeeper_ = MakeSystemBeeper();

    messages_ = new HeldMessage(status_, PanelMessage, MessageHoldMs, this);
    gate_ = new ExchangeGate(s_.link, this);
    live_ = new LivePage(*ui_, {s_.link, *gate_, s_.run, s_.options, *messages_}, this);
    logger_ = new LoggerPage(*ui_, {s_.link, *gate_, s_.run, *messages_}, this);
    SetTimeSource(nullptr);
    SetBeeper(nullptr);
    connect(logger_, &LoggerPage::DownloadRunning, this, &TFMain::DownloadStateChange);
    // A silent meter: nothing shown of it looks current until it answers again.
    connect(&s_.link, &LinkOwner::MeterSilent, this, &TFMain::ShowMeterSilent);
    // The logger chart's vertical scale follows the settings window's bars.
    connect(&s_.options, &TFOptions::ChartValueMaximumChange, this, [this](int maximum) {
        loggerScaleMax_ = maximum;
        logger_->SetLoggerScale(loggerScaleMin_, loggerScaleMax_);
    });
    connect(&s_.options, &TFOptions::ChartValueMinimumChange, this, [this](int minimum) {
        loggerScaleMin_ = minimum;
        logger_->SetLoggerScale(loggerScaleMin_, loggerScaleMax_);
    });

    auto timer = [this](int intervalMs, const char* name) {
        auto* t = new QTimer(this);
        t->setInterval(intervalMs);
        t->setObjectName(QString::fromLatin1(name));
        t->start();
        return t;
    };
    TimerDetekt = timer(3000, "TimerDetekt");
    TimerLogo = timer(1000, "TimerLogo");
    // Ticks that come during an exchange run once when it has ended, and only if their timer still runs.
    gate_->Connect(TimerDetekt, &QTimer::timeout, [this] {
        if (TimerDetekt->isActive())
            TimerDetektTimer();
    });
    gate_->Connect(TimerLogo, &QTimer::timeout, [this] {
        if (TimerLogo->isActive())
            TimerLogoTimer();
    });
    setUpMenu();
    connect(TabSet, &QTabBar::currentChanged, this, &TFMain::TabSetChange);
    connect(ui_->PageControl, &QTabWidget::currentChanged, this, &TFMain::PageControlChange);
    // Tab: the settings button by the menu, the page tabs (the strip itself, not the page widget that
    // would hand its focus on to it and so jump over the button), the page's controls in reading order (the
    // charts row by row, then the table when it is shown), and the chart/table switch last.
    ui_->PageControl->setFocusPolicy(Qt::NoFocus);
    ui_->PageControl->setFocusProxy(nullptr);
    ui_->PageControl->TabStrip()->setFocusPolicy(Qt::TabFocus);
    ChainFocus({ButtonSettings,
                ui_->PageControl->TabStrip(),
                ui_->ButtonStartStop,
                ui_->Chart4,
                ui_->Chart5,
                ui_->Chart6,
                ui_->Chart2,
                ui_->Chart1,
                ui_->Chart3,
                ui_->StringGridD,
                ui_->CSpinEditChas,
                ui_->CSpinEditMin,
                ui_->CSpinEditDen,
                ui_->CSpinEditMes,
                ui_->CSpinEditGod,
                ui_->ButtonSave,
                ui_->ComboBoxZ,
                ui_->ChartValue,
                ui_->ButtonZagruzit,
                ui_->StringGridL,
                TabSet});
    // The point and height the readings are credited to, in sight at all times without a control of its
    // own: the window's title names them after the caption.
    connect(&s_.run, &MeasurementRun::CurrentPointChanged, this, &TFMain::showPointInForce);
    showPointInForce();
    FormCreate();
}

void TFMain::showPointInForce() {
    setWindowTitle(Caption + QStringLiteral(" — ") + s_.run.points().at(s_.run.CurrentPoint()).text());
}

TFMain::~TFMain() = default;

void TFMain::closeEvent(QCloseEvent* event) {
    // Closing this window ends the run: the secondary windows close with it, so that no window is left
    // to keep the application (and monitoring) going. The exchange in progress ends with the run.
    for (QWidget* window :
         {static_cast<QWidget*>(&s_.options), s_.stat, s_.logo, s_.help, s_.assess, s_.journal, s_.info})
        if (window)
            window->close();
    QMainWindow::closeEvent(event);
}

void TFMain::setUpWindow() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    status_ = new StatusPanels(this);
    status_->setObjectName(QStringLiteral("StatusBar"));
    status_->setPanels(
        {{55, Qt::AlignHCenter}, {70, Qt::AlignHCenter}, {50, Qt::AlignHCenter}, {50, Qt::AlignLeft}});
    status_->setFixedHeight(StatusBarHeight);
    setStatusBar(status_);

    // The client area is measured below the menu bar, so the window is taller by the bar's height.
    int menuHeight = ui_->MainMenu->heightForWidth(ClientWidth);
    if (menuHeight < 0)
        menuHeight = ui_->MainMenu->sizeHint().height();
    setFixedSize(ClientWidth, menuHeight + ClientHeight);
    setUpSettingsButton(menuHeight);

    TabSet = new CompactTabBar(this, 17);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->setShape(QTabBar::RoundedSouth);
    TabSet->setDrawBase(false);
    TabSet->addTab(QStringLiteral("Графики"));
    TabSet->addTab(QStringLiteral("Данные"));
    TabSet->setCurrentIndex(0);
    TabSet->setGeometry(544, menuHeight + 524, 112, 17);
    TabSet->raise();
    ButtonSettings->raise();

    // The first pair of each value panel is red, the second lime; the captions beside them are black,
    // whatever colours the desktop gives text.
    const QColor red(0xFF, 0x00, 0x00), lime(0x00, 0xFF, 0x00);
    for (QLabel* label : {ui_->Label25, ui_->Label23, ui_->Label21, ui_->Label27, ui_->Label29, ui_->Label30})
        styleValueLabel(label, red);
    for (QLabel* label : {ui_->Label26, ui_->Label22, ui_->Label28})
        styleValueLabel(label, lime);
    for (QLabel* label : {ui_->Label12, ui_->Label13, ui_->Label14, ui_->Label15, ui_->Label16, ui_->Label17,
                          ui_->Label18, ui_->Label19, ui_->Label20}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
    for (QTableView* view : {ui_->StringGridD, ui_->StringGridL}) {
        view->horizontalHeader()->setFixedHeight(18);
        view->horizontalHeader()->setHighlightSections(false);
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The menu bar holds only the items of the program's menu; the settings window is opened from a button at
// the bar's right end, where it is in sight without taking an item's place. The button lies over the bar
// as a control of the window's own rather than as the bar's corner widget, which assistive technology
// does not see: so a screen reader finds it by its name and Tab reaches it.
void TFMain::setUpSettingsButton(int menuHeight) {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("ButtonSettings"));
    button->setText(QStringLiteral("Настройки"));
    button->setAccessibleName(button->text());
    button->setAccessibleDescription(QStringLiteral("Открывает и закрывает окно настроек"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    connect(button, &QToolButton::clicked, this, &TFMain::N6Click);
    const int width = button->sizeHint().width();
    button->setGeometry(ClientWidth - width, 0, width, menuHeight);
    button->raise();
    ButtonSettings = button;
}

void TFMain::setUpMenu() {
    // The export reads the stores: it waits for an exchange in progress, as a timer does.
    gate_->Connect(ui_->N1, &QAction::triggered, [this] { N1Click(); });
    connect(ui_->N5, &QAction::triggered, this, &TFMain::N5Click);
    connect(ui_->NAssess, &QAction::triggered, this, &TFMain::NAssessClick);
    connect(ui_->NJournal, &QAction::triggered, this, &TFMain::NJournalClick);
    connect(ui_->NInfo, &QAction::triggered, this, &TFMain::NInfoClick);
    connect(ui_->N7, &QAction::triggered, this, &TFMain::N7Click);
    connect(ui_->N8, &QAction::triggered, this, &TFMain::N8Click);
    connect(ui_->N9, &QAction::triggered, this, &TFMain::N9Click);
}

void TFMain::FormCreate() {
    ChartPoints = 100;
    for (int column = 0; column < QuantityTableHeaders.size(); ++column) {
        live_->Table().setHeader(column, QuantityTableHeaders[column]);
        logger_->Table().setHeader(column, QuantityTableHeaders[column]);
    }
    QPointer<HeldMessage> messages = messages_;
    s_.search.Resume(
        [messages](const QString& text) {
            if (messages)
                messages->showBackground(text);
        },
        [messages](const QString& text) {
            if (messages)
                messages->showHeld(text);
        },
        [self = QPointer<TFMain>(this)] {
            if (self)
                self->MeterFoundAgain();
        });
}

void TFMain::SetTimeSource(const TimeSource* time) {
    if (!time)
        time = systemTime_.get();
    live_->SetTimeSource(time);
    logger_->SetTimeSource(time);
}

void TFMain::SetBeeper(Beeper* beeper) {
    live_->SetTonePlayer(nullptr);
    tones_.reset();
    tones_ = std::make_unique<TonePlayer>(beeper ? *beeper : *systemBeeper_);
    live_->SetTonePlayer(tones_.get());
}

void TFMain::ShowNotice(const QString& text) {
    messages_->showHeld(text);
}

void TFMain::DownloadStateChange(bool running) {
    // While the download runs nothing else may start an exchange or export half of it; "Выход" stays
    // within reach (a download of a full memory takes up to 15 minutes) and ends it at its next byte,
    // keeping what was read.
    live_->SetDownloadRunning(running);
    ui_->PanelDataTime->setEnabled(!running);
    for (QAction* item : ui_->MainMenu->actions())
        if (item != ui_->N9)
            item->setEnabled(!running);
}

// --- menu

void TFMain::N1Click() {
    if (s_.exporter)
        s_.exporter->Run(ui_->PageControl->currentIndex(), s_.run);
}
void TFMain::N5Click() {
    toggle(s_.stat);
}
void TFMain::N6Click() {
    toggle(&s_.options);
}
void TFMain::NAssessClick() {
    toggle(s_.assess);
}
void TFMain::NJournalClick() {
    toggle(s_.journal);
}
void TFMain::NInfoClick() {
    toggle(s_.info);
}
void TFMain::N7Click() {
    toggle(s_.help);
}
void TFMain::N8Click() {
    toggle(s_.logo);
}
void TFMain::N9Click() {
    close();
}

void TFMain::TimerLogoTimer() {
    // The about window shows 1 s after start and goes 10 s later, whatever was done with it meanwhile.
    if (s_.logo)
        s_.logo->show();
    if (TimerLogo->interval() != 10000) {
        TimerLogo->setInterval(10000);
        return;
    }
    TimerLogo->stop();
    if (s_.logo)
        s_.logo->close();
}

// --- identification

void TFMain::TimerDetektTimer() {
    if (!s_.link.IsDeviceFound()) {
        if (!messages_->heldShown())
            status_->setPanelText(PanelMessage, TextNotFound);
        return;
    }
    s_.search.Suspend();
    messages_->endHold(); // a search text held back lands before the identification's
    status_->setPanelText(PanelMessage, QStringLiteral("Определение конфигурации"));
    status_->setPanelText(PanelPort, s_.link.PortDisplayName());
    status_->panel(PanelPort)->setToolTip(s_.link.PortSystemName());
    TimerDetekt->stop(); // identified once for the whole run
    s_.link.Run<Identification>(this, &Identification::Run,
                                [this](const Identification& id) { Identified(id); });
}

void TFMain::ShowMeterSilent() {
    live_->ShowSilence();
    for (const int panel : {PanelPort, PanelModel, PanelConfig}) {
        status_->panel(panel)->setEnabled(false);
        status_->panel(panel)->setToolTip(live_->Silence());
    }
}

void TFMain::MeterFoundAgain() {
    foundAgain_ = true;
    TimerDetekt->start();
    TimerDetektTimer();
}

void TFMain::Identified(const Identification& id) {
    IdentByte = id.IdentByte;
    // What the window shows of the meter goes into the run, which keeps it for the journal and the report.
    MeterIdentity meter = s_.run.meter();
    if (id.ConfigByte) {
        ConfigByte = *id.ConfigByte;
        if (const auto label = Identification::ConfigLabel(ConfigByte)) {
            status_->setPanelText(PanelConfig, *label);
            meter.config = *label;
        }
    }
    if (id.result != ExchangeResult::Done) {
        // The meter answered the search and then fell silent (switched off, cable pulled): the next tick
        // asks again, as before the first attempt. Meanwhile monitoring stays off; the rest works.
        status_->setPanelText(PanelMessage, TextIdentificationLost);
        TimerDetekt->start();
        return;
    }
    live_->NoteAnswer();
    for (const int panel : {PanelPort, PanelModel, PanelConfig}) {
        status_->panel(panel)->setEnabled(true);
        status_->panel(panel)->setToolTip(panel == PanelPort ? s_.link.PortSystemName() : QString());
    }
    bool resumed = false;
    if (IdentByte == Identification::SupportedMeter) {
        meter.model = QStringLiteral("ЛРГ/24");
        status_->setPanelText(PanelModel, meter.model);
        live_->EnableStart();
        s_.options.EnableCriticalLevels();
        // Monitoring that was on when the meter fell silent, or asked for since, goes on by itself.
        resumed = foundAgain_ && live_->MeterFoundAgain(s_.link.PortDisplayName());
    }
    if (!resumed)
        status_->setPanelText(PanelMessage, std::exchange(foundAgain_, false)
                                                ? TextFoundAgain.arg(s_.link.PortDisplayName())
                                                : QStringLiteral("Для начала работы нажмите старт"));
    foundAgain_ = false;
    meter.port = s_.link.PortDisplayName();
    s_.run.SetMeter(meter);
}

// --- pages and the chart/table switch

void TFMain::TabSetChange(int index) {
    QTableView* table = ui_->PageControl->currentIndex() == 0 ? ui_->StringGridD : ui_->StringGridL;
    if (index == 1) {
        table->resize(646, 468);
        table->raise();
        table->show();
    } else if (index == 0) {
        table->hide();
    }
}

void TFMain::PageControlChange(int page) {
    logger_->RefillClock();
    // The strip mirrors the page now shown; each page keeps its own chart or table.
    const QTableView* table = page == 0 ? ui_->StringGridD : ui_->StringGridL;
    const QSignalBlocker block(TabSet);
    TabSet->setCurrentIndex(table->isVisible() ? 1 : 0);
    // A download in progress keeps its count in the panel.
    if (page == 1 && !logger_->Downloading())
        status_->setPanelText(PanelMessage, QStringLiteral(" "));
}
