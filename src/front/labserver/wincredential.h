#pragma once
#include <optional>
#include <string>

// The Windows Credential Manager (wincred, advapi32) for one secret under a target name: a generic
// credential kept on this computer for this Windows user, its secret the UTF-8 bytes given. Plain C++ and
// Win32, no Qt, so that a small program can prove it on Windows (scripts/windows/wincred-probe).
// error: the system's words when a call fails (left untouched when it succeeds); may be null.
namespace WinCredential {
// Keeps secretUtf8 under target, over whatever was kept there; userName is shown beside it in the
// Credential Manager.
bool Write(const std::wstring& target, const std::wstring& userName, const std::string& secretUtf8,
           std::wstring* error);
// The secret kept under target; nullopt with error left empty when none is kept there.
std::optional<std::string> Read(const std::wstring& target, std::wstring* error);
// Removes what is kept under target; nothing kept there is no failure.
bool Forget(const std::wstring& target, std::wstring* error);
} // namespace WinCredential
