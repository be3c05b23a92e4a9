#pragma once
#include <QString>

// A face installed for the current user only, as Windows 10 and later do it: the file in
// %LOCALAPPDATA%\Microsoft\Windows\Fonts, a value under the user's font key naming it, and
// AddFontResource for the running session. Administrator rights are never needed.
namespace WinFonts {

// Under HKEY_CURRENT_USER.
inline const QString UserFontsKey = QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");

// The per-user font folder below a local application data folder.
QString FolderIn(const QString& localAppData);
// The value name the font key lists a face under: "GOST type A (TrueType)".
QString ValueName(const QString& face);
// Lists the file under key (below HKEY_CURRENT_USER), adds it to the session's fonts and tells the
// running programs. The reason it could not, or an empty text.
QString Register(const QString& path, const QString& face, const QString& key = UserFontsKey);

} // namespace WinFonts
