#pragma once
#include "about/formhelp.h"
#include "about/formlogo.h"
#include "assess/formassess.h"
#include "session/measurementrun.h"
#include "identity/forminfo.h"
#include "journalview/formjournal.h"
#include "link/linkowner.h"
#include "link/nullport.h"
#include "link/unitcomport.h"
#include "monitor/formmain.h"
#include "protocol/formprotocol.h"
#include "settings/formoptions.h"
#include "stats/formstat.h"
#include "toolkit/windowlook.h"

// Every window of the program as main.cpp makes them, over a link without any port: for drawing the
// windows and walking through them. Members go in the reverse order of what they point at.
struct AllWindows {
    AllWindows() : link(std::make_unique<NullPortBackend>(), PortTable::fromList({})), owner(link) {
        main.TimerLogo->stop(); // the about window stays where the test puts it
        OwnedBy(&main, {&options, &stat, &logo, &help, &assess, &journal, &info});
    }
    // "main", "settings", "statistics", "about", "help", "assessment", "journal", "info", "protocol"
    QWidget* byName(const QString& name) {
        const std::pair<const char*, QWidget*> windows[] = {
            {"main", &main},       {"settings", &options}, {"statistics", &stat},
            {"about", &logo},      {"help", &help},        {"assessment", &assess},
            {"journal", &journal}, {"info", &info},        {"protocol", &protocol},
            {"pointfacts", info.findChild<QWidget*>(QStringLiteral("FPointFacts"))}};
        for (const auto& [n, w] : windows)
            if (name == QLatin1String(n))
                return w;
        return nullptr;
    }

    LinkState link;
    LinkOwner owner;
    NullSearch search;
    MeasurementRun run;
    ProtocolBook book;
    TFOptions options;
    TFStat stat{&run.live()};
    TFLogo logo;
    TFHelp help;
    TFAssess assess{&run};
    TFJournal journal{JournalAccess{}};
    TFInfo info;
    TFProtocol protocol{book};
    TFMain main{{owner, search, run, options, &stat, &logo, &help, &assess, nullptr, &journal, &info}};
};
