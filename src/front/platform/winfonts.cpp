#include "platform/winfonts.h"
#include "platform/fonts.h"
#include <QDir>
#include <QStandardPaths>
#include <windows.h>

namespace {
LPCWSTR Wide(const QString& text) {
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

QString SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString message =
        n ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("код %1").arg(code);
    ::LocalFree(text);
    return message;
}
} // namespace

QString WinFonts::FolderIn(const QString& localAppData) {
    return QDir::fromNativeSeparators(localAppData) + QStringLiteral("/Microsoft/Windows/Fonts");
}

QString WinFonts::ValueName(const QString& face) {
    return face + QStringLiteral(" (TrueType)");
}

QString WinFonts::Register(const QString& path, const QString& face, const QString& key) {
    const QString file = QDir::toNativeSeparators(QDir(path).absolutePath());
    HKEY fonts = nullptr;
    LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                       &fonts, nullptr);
    if (status == ERROR_SUCCESS) {
        const auto bytes = static_cast<DWORD>((file.size() + 1) * sizeof(wchar_t));
        status = ::RegSetValueExW(fonts, Wide(ValueName(face)), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(file.utf16()), bytes);
        ::RegCloseKey(fonts);
    }
    if (status != ERROR_SUCCESS)
        return QStringLiteral("не записан в реестр (%1)").arg(SystemMessage(DWORD(status)));
    if (::AddFontResourceW(Wide(file)) == 0)
        return QStringLiteral("файл %1 не принят системой как шрифт").arg(file);
    // Posted, not sent: a program that does not answer must not hold up the start.
    ::PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    return {};
}

QString userFontFolder() {
    QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (local.isEmpty()) // the known folder itself
        local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (local.isEmpty())
        return QDir(QDir::tempPath()).filePath(QStringLiteral("zevadav-fonts"));
    return WinFonts::FolderIn(local);
}

QString registerUserFont(const QString& path, const QString& face) {
    return WinFonts::Register(path, face);
}
