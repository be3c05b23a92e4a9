// KeychainSecret's Windows side (serversecret_win.cpp) built on Linux over a stand-in Credential Manager:
// the target and login it files the password under, the password's bytes, answers that come later on the
// window's thread and never after the object has gone, and a store that refuses told once with the same
// words as on Linux while the password lives on in memory. The Credential Manager itself is proven under
// Wine by scripts/windows/wincred-probe.
#include "labserver/serversecret.h"
#include "labserver/wincredential.h"
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <memory>

namespace {
struct Kept {
    std::wstring user;
    std::string secret;
};
std::map<std::wstring, Kept> kept; // target: what the stand-in keeps
std::wstring refusal;              // when not empty, every call fails with these words

bool Refused(std::wstring* error) {
    if (refusal.empty())
        return false;
    if (error)
        *error = refusal;
    return true;
}
} // namespace

bool WinCredential::Write(const std::wstring& target, const std::wstring& userName,
                          const std::string& secretUtf8, std::wstring* error) {
    if (Refused(error))
        return false;
    kept[target] = {userName, secretUtf8};
    return true;
}

std::optional<std::string> WinCredential::Read(const std::wstring& target, std::wstring* error) {
    if (Refused(error))
        return std::nullopt;
    const auto found = kept.find(target);
    return found == kept.end() ? std::nullopt : std::optional(found->second.secret);
}

bool WinCredential::Forget(const std::wstring& target, std::wstring* error) {
    if (Refused(error))
        return false;
    kept.erase(target);
    return true;
}

namespace {
struct Answer {
    bool came = false;
    QString password;
    QString problem;
};

// Reads name with a fresh KeychainSecret, as the next run of the program would: answered later, not at once.
void ReadInNewRun(const QString& name, Answer& answer) {
    KeychainSecret secret;
    secret.Read(name, [&answer](const QString& password, const QString& problem) {
        answer = {true, password, problem};
    });
    QVERIFY(!answer.came);
    QTRY_VERIFY_WITH_TIMEOUT(answer.came, 1000);
}
} // namespace

class TestWinSecret : public QObject {
    Q_OBJECT
private slots:
    void init() {
        kept.clear();
        refusal.clear();
    }

    void keptForTheNextRun_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QStringLiteral("ivanov@lab-server:5432/zevadav") << QStringLiteral("ivanov")
                               << QStringLiteral("Qx7pZr2wKv");
        QTest::newRow("Cyrillic and beyond the BMP")
            << QStringLiteral("петрова@10.0.4.17:6543/лаборатория") << QStringLiteral("петрова")
            << QStringLiteral("пароль-🔑");
        QTest::newRow("an @ in the login") << QStringLiteral("lab@ivanov@lab-server:5432/zevadav")
                                           << QStringLiteral("lab@ivanov") << QStringLiteral("a@b");
    }
    void keptForTheNextRun() {
        QFETCH(QString, name);
        QFETCH(QString, login);
        QFETCH(QString, password);
        {
            KeychainSecret secret;
            QSignalSpy told(&secret, &KeychainSecret::Unavailable);
            bool written = false;
            QString problem = QStringLiteral("not answered");
            secret.Write(name, password, [&](const QString& p) {
                written = true;
                problem = p;
            });
            QVERIFY(!written);
            QTRY_VERIFY_WITH_TIMEOUT(written, 1000);
            QCOMPARE(problem, QString());
            QCOMPARE(told.size(), 0);
        }
        const std::wstring target = (QStringLiteral("zevadav/") + name).toStdWString();
        QCOMPARE(kept.size(), size_t(1));
        QVERIFY(kept.count(target));
        QCOMPARE(QString::fromStdWString(kept[target].user), login);
        QCOMPARE(QByteArray::fromStdString(kept[target].secret), password.toUtf8());

        Answer answer;
        ReadInNewRun(name, answer);
        QVERIFY(answer.came);
        QCOMPARE(answer.password, password);
        QCOMPARE(answer.problem, QString());
    }

    void noneKept() {
        Answer answer;
        ReadInNewRun(QStringLiteral("ivanov@lab-server:5432/zevadav"), answer);
        QVERIFY(answer.came);
        QCOMPARE(answer.password, QString());
        QCOMPARE(answer.problem, QString());
    }

    void forgotten() {
        const QString name = QStringLiteral("ivanov@lab-server:5432/zevadav");
        KeychainSecret secret;
        secret.Write(name, QStringLiteral("Qx7pZr2wKv"));
        secret.Forget(name);
        QVERIFY(kept.empty());
        Answer next;
        ReadInNewRun(name, next);
        QVERIFY(next.came);
        QCOMPARE(next.password, QString());
        // Nor does this run still have it.
        Answer answer;
        secret.Read(name, [&answer](const QString& p, const QString& why) { answer = {true, p, why}; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.came, 1000);
        QCOMPARE(answer.password, QString());
    }

    void refusingStoreToldOnce() {
        refusal = L"Access is denied (5)";
        const QString name = QStringLiteral("ivanov@lab-server:5432/zevadav");
        const QString told = KeychainSecret::UnavailableText(QStringLiteral("Access is denied (5)"));
        KeychainSecret secret;
        QSignalSpy unavailable(&secret, &KeychainSecret::Unavailable);
        QStringList problems;
        for (const QString& password : {QStringLiteral("first"), QStringLiteral("second")})
            secret.Write(name, password, [&problems](const QString& p) { problems << p; });
        QTRY_COMPARE_WITH_TIMEOUT(problems.size(), 2, 1000);
        QCOMPARE(problems, QStringList({QStringLiteral("Access is denied (5)"),
                                        QStringLiteral("Access is denied (5)")}));
        QCOMPARE(unavailable.size(), 1);
        QCOMPARE(unavailable.at(0).at(0).toString(), told);
        // This run keeps what it was given.
        Answer answer;
        secret.Read(name, [&answer](const QString& p, const QString& why) { answer = {true, p, why}; });
        QVERIFY(answer.came);
        QCOMPARE(answer.password, QStringLiteral("second"));

        // The next run has no password, and says why.
        KeychainSecret next;
        QSignalSpy nextUnavailable(&next, &KeychainSecret::Unavailable);
        Answer nextAnswer;
        next.Read(name, [&nextAnswer](const QString& p, const QString& why) { nextAnswer = {true, p, why}; });
        QTRY_VERIFY_WITH_TIMEOUT(nextAnswer.came, 1000);
        QCOMPARE(nextAnswer.password, QString());
        QCOMPARE(nextAnswer.problem, QStringLiteral("Access is denied (5)"));
        QCOMPARE(nextUnavailable.size(), 1);
        QCOMPARE(nextUnavailable.at(0).at(0).toString(), told);
    }

    void noAnswerAfterGone() {
        kept[L"zevadav/ivanov@lab-server:5432/zevadav"] = {L"ivanov", "Qx7pZr2wKv"};
        int answers = 0;
        {
            auto secret = std::make_unique<KeychainSecret>();
            secret->Read(QStringLiteral("ivanov@lab-server:5432/zevadav"),
                         [&answers](const QString&, const QString&) { ++answers; });
            secret->Write(QStringLiteral("petrova@lab-server:5432/zevadav"), QStringLiteral("x"),
                          [&answers](const QString&) { ++answers; });
        }
        QTest::qWait(100);
        QCOMPARE(answers, 0);
        // The write itself was made at once: the password is kept though nobody hears of it.
        QVERIFY(kept.count(L"zevadav/petrova@lab-server:5432/zevadav"));
    }
};

QTEST_GUILESS_MAIN(TestWinSecret)
#include "tst_winsecret.moc"
