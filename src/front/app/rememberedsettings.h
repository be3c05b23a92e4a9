#pragma once
#include <QObject>

class QSettings;
class TFAssess;
class TFInfo;
class TFOptions;

// The settings kept between runs (the facts typed for the next measurement among them): restored through the windows'
// controls when the run begins (so their handlers act as on a user's change), written back whenever one of
// them changes. Without a kept value a control keeps the form's and runs nothing, so a first run starts as it
// always did.
class RememberedSettings : public QObject {
public:
    RememberedSettings(QSettings& settings, TFOptions& options, TFAssess& assess, TFInfo& info,
                       QObject* parent = nullptr);
};
