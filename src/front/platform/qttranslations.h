#pragma once
#include <QLibraryInfo>
#include <QString>

// Qt's own texts (an edit field's context menu, the standard buttons of message boxes and dialogs) in
// the windows' language, Russian, whatever the system's language: the qtbase catalogue from Qt's
// translations folder (on Debian, the package qt6-translations-l10n). Call once, after the application
// object is made. Returns whether the catalogue was found; without it those texts stay in English.
bool InstallQtTranslations(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
