#pragma once
#include <QObject>
#include <QString>
#include <cstdint>

class Journal;
class TFMain;

// What the journal has to say goes to the user: a damaged file set aside, an earlier run that had not
// ended, a fault that stops it (one message box, then the status bar: what is measured now is kept only in
// memory), a fault that holds it for now (one message box in the run, then the status bar: where what is
// measured waits, how much of it, and what loses it) and its passing (one message box in the run, once
// everything that waited is written, then the status bar).
class JournalWiring : public QObject {
public:
    JournalWiring(Journal& journal, TFMain& main, QObject* parent = nullptr);

    inline static const QString Caption = QStringLiteral("Журнал замеров");
    inline static const QString TextKept =
        QStringLiteral("Предыдущий сеанс не был завершён; его данные сохранены в журнале");
    inline static const QString TextOff = QStringLiteral("Журнал не ведётся");
    // The message that names each session kept from a run that did not end, and what it kept.
    static QString KeptText(const Journal& journal);
    inline static const QString TextHeld = QStringLiteral("Журнал временно не пишется");
    inline static const QString TextResumed = QStringLiteral("Журнал снова ведётся");
    // The message boxes' texts, after the journal's own words for the fault.
    static QString HeldText(const QString& fault, std::size_t heldItems);
    static QString ResumedText(const QString& path, std::int64_t readings, std::int64_t records);
    static QString FailedText(const QString& fault);

private:
    bool toldHeld_ = false, toldResumed_ = false;
    bool tellingHeld_ = false; // the box about the hold is open
    QString resumedMeanwhile_;
};
