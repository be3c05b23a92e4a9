#pragma once
#include "journal/sqlite.h"
#include "session/protocolnumbers.h"

// The register of the protocols given out, kept in the journal's file (the view `protocols`), on a
// connection of its own beside the writer's. Never creates a file: without a working journal nothing is
// recorded, and the caller is told why.
class JournalProtocolNumbers final : public ProtocolNumbers {
public:
    explicit JournalProtocolNumbers(const QString& path) : path_(path) {}

    std::optional<int> LastSequence(int year, QString* why) override;
    Claim Record(const ProtocolIssue& issue, QString* why) override;
    bool Complete(const QString& number, const QString& file, const QByteArray& document, QString* why) override;
    void Release(const QString& number) override;
    std::optional<std::vector<ProtocolIssue>> Issued(QString* why) override;
    std::optional<ProtocolIssue> Find(const QString& number, QString* why) override;

private:
    Sql::Result open();

    QString path_;
    Sql::Connection db_;
};
