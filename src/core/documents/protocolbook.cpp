#include "documents/protocolbook.h"
#include <QSettings>
#include <algorithm>

namespace {
ProtocolBook* program = nullptr;
} // namespace

ProtocolBook* ProtocolBook::Program() {
    return program;
}
void ProtocolBook::SetProgram(ProtocolBook* book) {
    program = book;
}

void ProtocolBook::SetDetails(const ProtocolDetails& details) {
    if (details == details_)
        return;
    details_ = details;
    emit Changed();
}

InstrumentSpec ProtocolBook::Instrument(const QString& serial) const {
    const auto found = instruments_.find(InstrumentKey(serial));
    return found == instruments_.end() ? InstrumentSpec{} : found->second;
}

void ProtocolBook::SetInstrument(const QString& serial, const InstrumentSpec& spec) {
    if (Instrument(serial) == spec)
        return;
    instruments_[InstrumentKey(serial)] = spec;
    emit Changed();
}

QString ProtocolBook::NextNumber(const QDate& day) {
    if (!details_.number.trimmed().isEmpty())
        return details_.number.trimmed();
    int last = 0;
    if (numbers_)
        last = numbers_->LastSequence(day.year(), nullptr).value_or(0);
    if (const auto mine = YearAndSequence(lastGiven_); mine && mine->first == day.year())
        last = std::max(last, mine->second);
    return SequenceNumber(day.year(), last + 1);
}

bool ProtocolBook::Take(ProtocolIssue& issue, QString* refusal, QString* warning) {
    const bool typed = !details_.number.trimmed().isEmpty() && details_.number.trimmed() == issue.number;
    if (numbers_) {
        // A proposed number that another program gave meanwhile: the next one, a few times at most.
        for (int tries = 0;; ++tries) {
            QString why;
            bool drawn = false;
            if (!typed) {
                const auto ys = YearAndSequence(issue.number);
                if (const auto given = numbers_->Draw(ys ? ys->first : issue.issued.date().year(), &why)) {
                    issue.number = *given;
                    drawn = true;
                } else if (!why.isEmpty()) {
                    if (refusal)
                        *refusal = why;
                    return false;
                }
            }
            const ProtocolNumbers::Claim claim = numbers_->Record(issue, &why);
            if (claim == ProtocolNumbers::Claim::Recorded)
                break;
            if (claim == ProtocolNumbers::Claim::NotRecorded) {
                if (warning)
                    *warning = why;
                break;
            }
            const auto ys = YearAndSequence(issue.number);
            if (typed || !ys || tries >= 100) {
                if (refusal)
                    *refusal = why;
                return false;
            }
            if (!drawn) // a drawn number given before here: the next pass draws another
                issue.number = SequenceNumber(ys->first, ys->second + 1);
        }
    } else if (issue.number == lastGiven_) {
        if (refusal)
            *refusal = QStringLiteral("Протокол № %1 уже выдан").arg(issue.number);
        return false;
    }
    taken_ = {issue.number, lastGiven_, details_.number};
    lastGiven_ = issue.number;
    if (details_.number.trimmed() == issue.number)
        details_.number.clear(); // the next protocol gets the next number
    emit Changed();
    return true;
}

void ProtocolBook::Complete(const ProtocolIssue& issue, QString* warning) {
    QString why;
    if (numbers_ && !numbers_->Complete(issue.number, issue.file, issue.document, &why)) {
        if (warning)
            *warning = why;
        return;
    }
    emit Completed(issue.number);
}

void ProtocolBook::GiveBack(const QString& number) {
    if (number != taken_.number)
        return;
    if (numbers_)
        numbers_->Release(number);
    lastGiven_ = taken_.lastGiven;
    details_.number = taken_.typed;
    taken_ = {};
    emit Changed();
}

void ProtocolBook::save(QSettings& settings) const {
    details_.save(settings);
    settings.setValue(QStringLiteral("protocol/lastGiven"), lastGiven_);
    for (const auto& [serial, spec] : instruments_)
        spec.save(settings, serial);
}

void ProtocolBook::restore(QSettings& settings) {
    details_ = ProtocolDetails::restore(settings);
    lastGiven_ = settings.value(QStringLiteral("protocol/lastGiven")).toString();
    settings.beginGroup(QStringLiteral("instruments"));
    const QStringList serials = settings.childGroups();
    settings.endGroup();
    instruments_.clear();
    for (const QString& serial : serials)
        instruments_[serial] = InstrumentSpec::restore(settings, serial);
}
