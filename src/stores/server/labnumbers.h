#pragma once
#include "server/serverlink.h"
#include "session/protocolnumbers.h"
#include <functional>

// How to reach the laboratory's server now: where it is, the password, and whether the sender found it
// unreachable lately (then a number is taken from this computer's block at once, without waiting).
struct ServerAccess {
    ServerSettings settings;
    QString password;
    bool knownDown = false;
};

// The protocol numbers of a laboratory with a server: each taken from the server's register in a
// transaction, or, with the server unreachable, from the block of numbers the server gave this computer in
// advance, so that no two computers give the same number. Everything else is the journal's register.
class LaboratoryNumbers final : public ProtocolNumbers {
public:
    // unreachable: told when a number could not be drawn because the server could not be reached, so that
    // the next ones are taken from the block at once.
    LaboratoryNumbers(ProtocolNumbers& local, const QString& journalPath,
                      std::function<ServerAccess()> access, std::function<void()> unreachable = {})
        : local_(local), path_(journalPath), access_(std::move(access)),
          unreachable_(std::move(unreachable)) {}

    std::optional<int> LastSequence(int year, QString* why) override {
        return local_.LastSequence(year, why);
    }
    Claim Record(const ProtocolIssue& issue, QString* why) override { return local_.Record(issue, why); }
    bool Complete(const QString& number, const QString& file, const QByteArray& document,
                  QString* why) override {
        return local_.Complete(number, file, document, why);
    }
    void Release(const QString& number) override { local_.Release(number); }
    // This computer's protocols, and after them in time those the server told of for the laboratory's
    // workplaces (number, date, workplace, class, engineer and computer, without their documents).
    std::optional<std::vector<ProtocolIssue>> Issued(QString* why) override;
    std::optional<ProtocolIssue> Find(const QString& number, QString* why) override {
        return local_.Find(number, why);
    }
    std::optional<QString> Draw(int year, QString* why) override;
    QString Shortage(const QDate& day) override;

    // How many numbers of a year this computer has in hand for a time offline.
    int InHand(int year);

private:
    std::optional<int> fromBlock(int year, const QString& serverWhy, QString* why);

    ProtocolNumbers& local_;
    QString path_;
    std::function<ServerAccess()> access_;
    std::function<void()> unreachable_;
};

// The laboratory's protocols as the server's register has them, read only: for the register window and
// the command line. Record and its kin refuse: protocols reach the server from the journals that issued
// them.
class ServerProtocols final : public ProtocolNumbers {
public:
    explicit ServerProtocols(ServerAccess access) : access_(std::move(access)) {}

    std::optional<int> LastSequence(int year, QString* why) override;
    Claim Record(const ProtocolIssue& issue, QString* why) override;
    bool Complete(const QString& number, const QString& file, const QByteArray& document,
                  QString* why) override;
    void Release(const QString&) override {}
    std::optional<std::vector<ProtocolIssue>> Issued(QString* why) override;
    std::optional<ProtocolIssue> Find(const QString& number, QString* why) override;

private:
    bool connect(QString* why);

    ServerAccess access_;
    ServerConnection server_;
};
