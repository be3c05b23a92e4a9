#include "app/serverwiring.h"
#include "delivery/messages.h"
#include "documents/protocolbook.h"
#include "journalview/formjournal.h"
#include "monitor/formmain.h"
#include "monitor/livepage.h"
#include "monitor/loggerpage.h"
#include "session/measurementrun.h"
#include "toolkit/statuspanels.h"
#include <QLabel>
#include <QTimer>

namespace {
// The status bar's panel says it in a word or two; its tooltip says the whole.
QString ShortText(SenderState::Kind kind) {
    switch (kind) {
    case SenderState::Kind::Sending:
        return QStringLiteral("Сервер: отправка");
    case SenderState::Kind::Sent:
        return QStringLiteral("Сервер: отправлено");
    case SenderState::Kind::Waiting:
        return QStringLiteral("Сервер: ждёт");
    case SenderState::Kind::Down:
        return QStringLiteral("Сервер недоступен");
    default:
        return QString();
    }
}
} // namespace

ServerWiring::ServerWiring(const QString& journalPath, ProtocolNumbers& journalNumbers, QSettings& settings,
                           QObject* parent)
    : QObject(parent), sender_(journalPath),
      numbers_(
          journalNumbers, journalPath, [this] { return sender_.Access(); }, [this] { sender_.NoteDown(); }),
      window_(settings, secret_) {
    // Told once in a run, over the window the user works in, after what made it has been handled.
    connect(&secret_, &KeychainSecret::Unavailable, this, [this](const QString& text) {
        QTimer::singleShot(0, this, [text] { Messages::show(QMessageBox::Warning, Caption, text); });
    });
    connect(&window_, &TFServer::Changed, this, [this](const ServerSettings& s, const QString& password) {
        sender_.SetServer({s, password, false});
        if (journal_)
            journal_->ShowServerColumn(s.Configured());
    });
    connect(&sender_, &ServerSender::StateChanged, this, &ServerWiring::showState);
}

void ServerWiring::Attach(TFMain& main, TFJournal& journal, MeasurementRun& run, ProtocolBook& book) {
    journal_ = &journal;
    state_ = new QLabel(&main.StatusBar());
    state_->setObjectName(QStringLiteral("LabelServer"));
    state_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    int width = 0;
    for (const auto kind : {SenderState::Kind::Sending, SenderState::Kind::Sent, SenderState::Kind::Waiting,
                            SenderState::Kind::Down})
        width = std::max(width, state_->fontMetrics().horizontalAdvance(ShortText(kind)));
    state_->setFixedWidth(width + 8);
    state_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    state_->hide();
    // Before the messages' panel: the page tabs lie over the bar's right end.
    main.StatusBar().insertWidget(TFMain::PanelMessage, state_);
    // And before it for assistive technology too, which reads the panels in the order they were made.
    state_->stackUnder(main.StatusBar().panel(TFMain::PanelMessage));
    // What is sent soonest is what was just finished: a protocol written, a measurement ended.
    connect(&book, &ProtocolBook::Completed, &sender_, &ServerSender::SendNow);
    // The journal ends the session on its own thread: sent once that is written, a moment later.
    connect(&run, &MeasurementRun::Restarted, this,
            [this] { QTimer::singleShot(3000, &sender_, &ServerSender::SendNow); });
    connect(&main.Live(), &LivePage::MonitoringStarts, this,
            [this] { shortage_.Starting(QDate::currentDate()); });
    connect(&main.Logger(), &LoggerPage::DownloadRunning, this, [this](bool running) {
        if (running)
            shortage_.Starting(QDate::currentDate());
    });
    window_.RestoreSettings();
}

void ServerWiring::showState(const SenderState& state) {
    if (!state_)
        return;
    state_->setVisible(state.kind != SenderState::Kind::Off);
    state_->setText(ShortText(state.kind));
    state_->setToolTip(state.text);
    state_->setAccessibleName(state.text);
    const bool bad = state.kind == SenderState::Kind::Down;
    state_->setStyleSheet(bad ? QStringLiteral("color: #C00000") : QString());
    // The marks of the journal's sessions follow what was sent.
    if (journal_ && journal_->isVisible() && !journal_->Busy() &&
        (state.kind == SenderState::Kind::Sent || state.kind == SenderState::Kind::Waiting))
        journal_->Refresh();
}
