#pragma once
#include "session/protocolnumbers.h"
#include <QStringList>
#include <algorithm>

// Protocol numbers kept in memory, as the journal keeps them; or, when broken, none recorded at all.
class RecordingNumbers final : public ProtocolNumbers {
public:
    QStringList given;
    std::vector<ProtocolIssue> issued; // with their documents once complete
    bool broken = false;

    std::optional<int> LastSequence(int year, QString* why) override {
        if (broken) {
            if (why)
                *why = QStringLiteral("журнал недоступен");
            return std::nullopt;
        }
        int last = 0;
        for (const QString& n : given)
            if (n.startsWith(QString::number(year) + QLatin1Char('-')))
                last = std::max(last, n.mid(5).toInt());
        return last;
    }
    Claim Record(const ProtocolIssue& issue, QString* why) override {
        if (broken) {
            if (why)
                *why = QStringLiteral("Журнал недоступен, номер протокола не сверен с выданными");
            return Claim::NotRecorded;
        }
        if (given.contains(issue.number)) {
            if (why)
                *why = QStringLiteral("Протокол № %1 уже выдан").arg(issue.number);
            return Claim::GivenBefore;
        }
        given << issue.number;
        issued.push_back(issue);
        return Claim::Recorded;
    }
    bool Complete(const QString& number, const QString& file, const QByteArray& document, QString*) override {
        for (ProtocolIssue& p : issued)
            if (p.number == number) {
                p.file = file;
                p.document = document;
            }
        return !broken;
    }
    void Release(const QString& number) override {
        given.removeAll(number);
        std::erase_if(issued, [&](const ProtocolIssue& p) { return p.number == number; });
    }
    std::optional<std::vector<ProtocolIssue>> Issued(QString*) override {
        if (broken)
            return std::nullopt;
        return issued;
    }
    std::optional<ProtocolIssue> Find(const QString& number, QString* why) override {
        for (const ProtocolIssue& p : issued)
            if (p.number == number)
                return p;
        if (why)
            *why = QStringLiteral("нет такого протокола");
        return std::nullopt;
    }
};
