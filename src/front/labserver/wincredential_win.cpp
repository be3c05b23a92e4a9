#include "labserver/wincredential.h"
#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

namespace {
// The system's words for code, in the user's language, with the code itself for a search.
std::wstring Describe(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring said = length ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    // The message ends in ".\r\n"; it is told inside a sentence.
    while (!said.empty() &&
           (said.back() == L'\r' || said.back() == L'\n' || said.back() == L' ' || said.back() == L'.'))
        said.pop_back();
    if (said.empty())
        said = L"Windows error";
    return said + L" (" + std::to_wstring(code) + L")";
}

bool Fail(std::wstring* error) {
    const DWORD code = GetLastError();
    if (error)
        *error = Describe(code);
    return false;
}
} // namespace

bool WinCredential::Write(const std::wstring& target, const std::wstring& userName,
                          const std::string& secretUtf8, std::wstring* error) {
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t*>(target.c_str());
    credential.UserName = const_cast<wchar_t*>(userName.c_str());
    // This computer only: a password to the laboratory's server does not roam with a domain profile.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    credential.CredentialBlobSize = static_cast<DWORD>(secretUtf8.size());
    credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(secretUtf8.data()));
    return CredWriteW(&credential, 0) || Fail(error);
}

std::optional<std::string> WinCredential::Read(const std::wstring& target, std::wstring* error) {
    CREDENTIALW* credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        if (GetLastError() != ERROR_NOT_FOUND)
            Fail(error);
        return std::nullopt;
    }
    std::string secret;
    if (credential->CredentialBlob && credential->CredentialBlobSize) {
        secret.assign(reinterpret_cast<const char*>(credential->CredentialBlob),
                      credential->CredentialBlobSize);
        // The system's copy of the password does not linger in freed memory.
        SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    }
    CredFree(credential);
    return secret;
}

bool WinCredential::Forget(const std::wstring& target, std::wstring* error) {
    return CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0) || GetLastError() == ERROR_NOT_FOUND ||
           Fail(error);
}
