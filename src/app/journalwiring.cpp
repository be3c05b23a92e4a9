#include "journalwiring.h"
#include "delivery/messages.h"
#include "journal/journal.h"
#include "monitor/formmain.h"
#include <QDir>

JournalWiring::JournalWiring(Journal& journal, TFMain& main, QObject* parent) : QObject(parent) {
    connect(&journal, &Journal::Opened, this, [&main](int unfinished, const QString& setAside) {
        if (!setAside.isEmpty()) {
            main.ShowNotice(QStringLiteral("Повреждённый журнал отложен, начат новый"));
            Messages::show(QMessageBox::Warning, Caption,
                           QStringLiteral("Файл журнала был повреждён. Он сохранён под именем\n%1\n"
                                          "и начат новый журнал.")
                               .arg(QDir::toNativeSeparators(setAside)));
        } else if (unfinished > 0) {
            main.ShowNotice(TextKept);
        }
    });
    connect(&journal, &Journal::Failed, this, [&main](const QString& text) {
        main.ShowNotice(TextOff);
        Messages::show(QMessageBox::Warning, Caption,
                       text + QStringLiteral("\nПрограмма работает дальше, но показания и записи в журнал "
                                             "больше не сохраняются."));
    });
}
