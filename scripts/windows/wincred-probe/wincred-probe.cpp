// Proves src/front/labserver/wincredential_win.cpp against the Credential Manager, in two runs:
//   wincred-probe keep: nothing kept at first; a password with Cyrillic and a character beyond the BMP
//     written and read back byte for byte, kept as a generic credential of this computer under the
//     login's name; overwritten by a shorter one, which reads back without the first one's tail; an
//     target too long refused with the system's words. The shorter one is left for the next run.
//   wincred-probe find: a new process reads what the first left, forgets it, and finds none kept.
// Prints each step; exits 0 only when every step held.
#include "labserver/wincredential.h"
#include <cstdio>
#include <string>
#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

namespace {
const std::wstring Target = L"zevadav/петрова-проба@10.0.4.17:6543/лаборатория";
const std::wstring Login = L"петрова-проба";
const std::string First = "пароль-🔑";
const std::string Second = "ключ🔑"; // shorter than First: an overwrite must not keep First's tail

int failures = 0;

std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char two[4];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out;
}

void Check(bool held, const std::string& what) {
    std::printf("%s %s\n", held ? "ok  " : "FAIL", what.c_str());
    if (!held)
        ++failures;
}

void ExpectNone(const char* when) {
    std::wstring error;
    const auto got = WinCredential::Read(Target, &error);
    Check(!got && error.empty(), std::string(when) + ": none kept" +
                                     (got ? ", but read \"" + *got + "\"" : "") +
                                     (error.empty() ? "" : ", but: " + Utf8(error)));
}

void ExpectRead(const std::string& want, const char* when) {
    std::wstring error;
    const auto got = WinCredential::Read(Target, &error);
    Check(got && *got == want, std::string(when) + ": read \"" + (got ? *got : "(none)") + "\", " +
                                   std::to_string(got ? got->size() : 0) + " bytes " +
                                   (got ? Hex(*got) : "") + (error.empty() ? "" : "; " + Utf8(error)));
}

void ExpectWrite(const std::string& secret) {
    std::wstring error;
    const bool written = WinCredential::Write(Target, Login, secret, &error);
    Check(written && error.empty(), "written \"" + secret + "\", " + std::to_string(secret.size()) +
                                        " bytes" + (error.empty() ? "" : ": " + Utf8(error)));
}

void ExpectForget(const char* when) {
    std::wstring error;
    const bool forgotten = WinCredential::Forget(Target, &error);
    Check(forgotten && error.empty(), std::string(when) + (error.empty() ? "" : ": " + Utf8(error)));
}

// As the Credential Manager shows it: the kind, where it is kept and whose it is.
void ExpectKeptAsGeneric() {
    CREDENTIALW* raw = nullptr;
    if (!CredReadW(Target.c_str(), CRED_TYPE_GENERIC, 0, &raw)) {
        Check(false, "kept as a generic credential");
        return;
    }
    const std::wstring user = raw->UserName ? raw->UserName : L"";
    Check(raw->Type == CRED_TYPE_GENERIC && raw->Persist == CRED_PERSIST_LOCAL_MACHINE && user == Login,
          "kept as a generic credential of this computer, user \"" + Utf8(user) + "\", target \"" +
              Utf8(raw->TargetName) + "\"");
    CredFree(raw);
}

void Keep() {
    ExpectForget("nothing left from an earlier run");
    ExpectNone("at first");
    ExpectForget("forgetting what is not kept is no failure");
    ExpectWrite(First);
    ExpectRead(First, "read back");
    ExpectKeptAsGeneric();
    ExpectWrite(Second);
    ExpectRead(Second, "overwritten, read back");

    // Longer than any target the system takes (CRED_MAX_GENERIC_TARGET_NAME_LENGTH): refused, in its words.
    const std::wstring tooLong(CRED_MAX_GENERIC_TARGET_NAME_LENGTH + 10, L'x');
    std::wstring error;
    const bool written = WinCredential::Write(tooLong, Login, First, &error);
    Check(!written && !error.empty(), "a target too long refused: " + Utf8(error));
}

void Find() {
    ExpectRead(Second, "found in a new process");
    ExpectForget("forgotten");
    ExpectNone("after forgetting");
}
} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode == "keep")
        Keep();
    else if (mode == "find")
        Find();
    else {
        std::fputs("usage: wincred-probe keep|find\n", stderr);
        return 2;
    }
    std::fflush(stdout);
    return failures ? 1 : 0;
}
