#pragma once
#include <QObject>

class Journal;
class TFMain;

// What the journal has to say goes to the user: a damaged file set aside, an earlier run that had not
// ended, a fault that stops it (one message box, then the status bar), a fault that holds it for now (one
// message box in the run, then the status bar) and its passing.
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

private:
    bool toldHeld_ = false;
};
