#include "about/formhelp.h"
#include "about/formlogo.h"
#include "app/application.h"
#include "assess/formassess.h"
#include "session/measurementrun.h"
#include "delivery/messages.h"
#include "export/uxls.h"
#include "identity/forminfo.h"
#include "journal/journal.h"
#include "journal/journalreader.h"
#include "journal/protocolregister.h"
#include "journal/journalworkplaces.h"
#include "journalview/formjournal.h"
#include "app/journalwiring.h"
#include "app/serverwiring.h"
#include "register/formlabregister.h"
#include "link/linkowner.h"
#include "link/systemport.h"
#include "link/unitcomport.h"
#include "monitor/formmain.h"
#include "platform/faces.h"
#include "platform/fonts.h"
#include "platform/qttranslations.h"
#include "documents/protocolbook.h"
#include "link/rcpthread.h"
#include "app/rememberedsettings.h"
#include "settings/formoptions.h"
#include "stats/formstat.h"
#include "toolkit/windowlook.h"
#include <QFontDatabase>
#include <QSettings>
#include <QTimer>
#include <exception>

namespace {
// The value labels' face and the GOST face: written into the user's font folder when the system lacks
// them (the faces carried beside the program count as there). A failure, or a carried face that the
// system did not take, is told once, over the shown main window.
void InstallFonts() {
    const auto tell = [](const QString& text) {
        Messages::show(QMessageBox::Warning, QCoreApplication::applicationName(), text);
    };
    if (const QString problem = Faces::ProgramFacesProblem(); !problem.isEmpty())
        tell(problem);
    installMissingFonts(QFontDatabase::families(), userFontFolder(), embeddedFonts(), tell);
}
} // namespace

int main(int argc, char** argv) {
    const bool engineChosen = Faces::ChooseFontEngine();
    ZevadavApplication app(argc, argv);
    if (engineChosen)
        Faces::ForgetFontEngineChoice();
    Faces::Install();
    UseOwnColours();
    InstallQtTranslations();
    try {
        // Declared in the order in which each needs the ones before it, so that every object goes before
        // what it points at: the windows first, then the search, the link owner, the run.
        MeasurementRun run;
        // The run's session begins now; the journal's file is opened on its own thread meanwhile.
        Journal journal(Journal::DefaultPath(), QDateTime::currentDateTime());
        // The laboratory's details and the protocols' numbers, which the journal keeps so that none is
        // given twice; every assessment window writes its protocols by it.
        JournalProtocolNumbers protocolNumbers(journal.Path());
        JournalWorkplaces workplaces(journal.Path()); // the workplaces the protocols were issued for
        // ~/.config/zevadav/zevadav.conf; on Windows the registry,
        // HKEY_CURRENT_USER\Software\zevadav\zevadav.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zevadav"),
                           QStringLiteral("zevadav"));
        // The laboratory's server, once one is set: the journal sent to it, and the numbers drawn from it
        // (or from this computer's block) before the journal records them.
        ServerWiring server(journal.Path(), protocolNumbers, settings);
        ProtocolBook book;
        book.SetNumbers(&server.Numbers());
        book.SetWorkplaces(&workplaces);
        ProtocolBook::SetProgram(&book);
        LinkState link(MakeSystemPortBackend(), PortTable::fromEnvironment());
        LinkOwner owner(link);         // owns the link once the search has found the meter
        MyThread search(link, &owner); // created, not yet running: the main window starts it
        XlsProtocolExport exporter;

        TFStat FStat(&run.live());
        TFOptions FOptions;
        TFLogo FLogo;
        TFHelp FHelp;
        TFAssess FAssess(&run);
        const QString journalPath = journal.Path();
        TFJournal FJournal({[journalPath] { return std::make_unique<JournalReader>(journalPath); }, &journal, &run},
                           &exporter);
        TFInfo FInfo;
        TFLabRegister FRegister([&server] { return server.Access(); });
        TFMain FMain(
            {owner, search, run, FOptions, &FStat, &FLogo, &FHelp, &FAssess, &exporter, &FJournal, &FInfo});
        OwnedBy(&FMain, {&FStat, &FOptions, &FLogo, &FHelp, &FAssess, &FJournal, &FInfo, &server.Window(), &FRegister});
        // After the main window is made: the restored controls' handlers reach the pages as a user's would.
        // The facts typed for the next measurement become the run's, with the point its values are credited
        // to, before the journal records them.
        const RememberedSettings remembered(settings, FOptions, FAssess, FInfo);
        journal.Follow(run);
        FInfo.SetRun(&run);
        FInfo.SetWorkplaces(&workplaces);
        const JournalWiring journalWiring(journal, FMain);
        server.Attach(FMain, FJournal, run, book);
        FJournal.SetLaboratory(&server.Window(), &FRegister);
        FMain.show();
        QTimer::singleShot(0, &FMain, InstallFonts);
        const int rc = app.exec();
        // The exchange in progress ends at its next byte and nothing answers any more; then the windows go.
        owner.Shutdown();
        search.Shutdown();
        server.Shutdown(); // reads the journal: ends before its session does
        // Only a run that ended here, through "Выход" or the main window's close box, counts as ended.
        journal.Finish(QDateTime::currentDateTime());
        return rc;
    } catch (const std::exception& e) {
        ZevadavApplication::showException(QString::fromUtf8(e.what()));
    } catch (...) {
        ZevadavApplication::showException(QString());
    }
    return 0;
}
