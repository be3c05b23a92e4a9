#pragma once
#include "session/protocolnumbers.h"
#include "journal/sqlite.h"

// The numbers of the protocols given out, kept in the journal's file (the view `protocols`), on a
// connection of its own beside the writer's. Never creates a file: without a working journal nothing is
// recorded, and the caller is told why.
class JournalProtocolNumbers final : public ProtocolNumbers {
public:
    explicit JournalProtocolNumbers(const QString& path) : path_(path) {}

    std::optional<int> LastSequence(int year, QString* why) override;
    Claim Record(const ProtocolIssue& issue, QString* why) override;
    void Release(const QString& number) override;

private:
    Sql::Result open();

    QString path_;
    Sql::Connection db_;
};
