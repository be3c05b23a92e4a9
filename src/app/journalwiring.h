#pragma once
#include <QObject>

class Journal;
class TFMain;

// What the journal has to say goes to the user: a damaged file set aside, an earlier run that had not
// ended, a fault that stops it (one message box, then the status bar).
class JournalWiring : public QObject {
public:
    JournalWiring(Journal& journal, TFMain& main, QObject* parent = nullptr);

    inline static const QString Caption = QStringLiteral("Журнал замеров");
    inline static const QString TextKept =
        QStringLiteral("Предыдущий сеанс не был завершён; его данные сохранены в журнале");
    inline static const QString TextOff = QStringLiteral("Журнал не ведётся");
};
