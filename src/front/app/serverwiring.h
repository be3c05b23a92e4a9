#pragma once
#include "journalview/formjournal.h"
#include "labserver/formserver.h"
#include "labserver/serversecret.h"
#include "labserver/shortagewarning.h"
#include "server/labnumbers.h"
#include "server/serversender.h"
#include <QLabel>
#include <QObject>
#include <QPointer>

class MeasurementRun;
class ProtocolBook;
class QSettings;
class TFMain;

// The laboratory's server in the program: the sender that copies the journal to it in the background,
// the protocol numbers drawn from it (else from this computer's block) in place of the journal's own, its
// window and the password in the system's secret store. The user sees how sending stands in the main
// window's status bar (before its messages' panel) and, in the journal window, which sessions the server has;
// before a measurement or a download, that its protocol could get no number now. Everything stays quiet until
// a server is set.
class ServerWiring : public QObject {
public:
    ServerWiring(const QString& journalPath, ProtocolNumbers& journalNumbers, QSettings& settings,
                 QObject* parent = nullptr);

    // The register the protocol book draws its numbers from.
    ProtocolNumbers& Numbers() { return numbers_; }
    TFServer& Window() { return window_; }
    // Hooks up the windows made after this, then reads the server and its password (the sender starts
    // sending once the password is known).
    void Attach(TFMain& main, TFJournal& journal, MeasurementRun& run, ProtocolBook& book);
    // Ends sending at its next statement: before the journal's session is ended.
    void Shutdown() { sender_.Shutdown(); }
    // Where the server is and the password, for the windows that read the register.
    ServerAccess Access() const { return sender_.Access(); }

    inline static const QString Caption = QStringLiteral("Сервер лаборатории");

private:
    void showState(const SenderState& state);

    KeychainSecret secret_;
    ServerSender sender_;
    LaboratoryNumbers numbers_;
    TFServer window_;
    ShortageWarning shortage_;
    // Windows made after this and gone before it: a state that arrives late finds them gone.
    QPointer<QLabel> state_; // in the main window's status bar, which owns it
    QPointer<TFJournal> journal_;
};
