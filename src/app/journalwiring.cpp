#include "journalwiring.h"
#include "data/loggerstore.h"
#include "data/readingstore.h"
#include "delivery/messages.h"
#include "journal/journal.h"
#include "link/linkowner.h"
#include "monitor/formmain.h"
#include <QDir>

JournalWiring::JournalWiring(Journal& journal, const ReadingStore& live, const LoggerStore& logger,
                             TFMain& main, const LinkOwner& link, QObject* parent)
    : QObject(parent) {
    connect(&live, &ReadingStore::Appended, this, [&journal, &live](std::size_t index) {
        journal.AddReading(live.at(index), live.Points().at(live.at(index).point));
    });
    connect(&logger, &LoggerStore::Appended, this, [&journal, &logger](std::size_t row) {
        journal.AddRecord(logger.at(row), logger.Points().at(logger.at(row).point));
    });
    connect(&main, &TFMain::MeterIdentified, this, [&journal, &main, &link] {
        journal.SetMeter(main.MeterModel(), main.MeterConfig(), link.PortDisplayName());
    });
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
