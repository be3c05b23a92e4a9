#include "app/rememberedsettings.h"
#include "assess/formassess.h"
#include "identity/forminfo.h"
#include "settings/formoptions.h"
#include <QSettings>

RememberedSettings::RememberedSettings(QSettings& settings, TFOptions& options, TFAssess& assess,
                                       TFInfo& info, QObject* parent)
    : QObject(parent) {
    options.RestoreSettings(settings);
    assess.RestoreSettings(settings);
    info.RestoreSettings(settings);
    connect(&info, &TFInfo::FactsTyped, this, [&settings, &info] { info.SaveSettings(settings); });
    // QSettings writes its file from the event loop shortly after a change, and when it goes.
    connect(&options, &TFOptions::SettingsChanged, this,
            [&settings, &options] { options.SaveSettings(settings); });
    connect(&assess, &TFAssess::SettingsChanged, this,
            [&settings, &assess] { assess.SaveSettings(settings); });
}
