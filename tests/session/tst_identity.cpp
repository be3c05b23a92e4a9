// A session's facts without a window: the verification warning, the report's file name, the period
// proposed, the facts kept between runs and as a protocol's register keeps them, and what a correction
// names.
#include "session/sessionfacts.h"
#include "session/valuetext.h"
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

class TestIdentity : public QObject {
    Q_OBJECT
private slots:
    void verificationWarning_data() {
        QTest::addColumn<int>("daysLeft"); // from today to the last valid day
        QTest::addColumn<QString>("warning");
        QTest::newRow("ended yesterday") << -1 << "Срок поверки истёк";
        QTest::newRow("ends today") << 0 << "Срок поверки истекает 13.12.2026";
        QTest::newRow("ends in 30 days") << 30 << "Срок поверки истекает 12.01.2027";
        QTest::newRow("ends in 31 days") << 31 << "";
    }
    void verificationWarning() {
        QFETCH(int, daysLeft);
        QFETCH(QString, warning);
        const QDate today(2026, 12, 13);
        QCOMPARE(VerificationWarning(today.addDays(daysLeft), today), warning);
        QCOMPARE(VerificationWarning(QDate(), today), QString()); // not given: nothing to warn of
    }

    void reportFileName_data() {
        QTest::addColumn<QString>("workplace");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("workplace and number") << "Цех 3"
                                              << "12"
                                              << "Оценка ТНС Цех 3 РМ 12 2026-12-13.pdf";
        QTest::newRow("refused characters") << "Цех 3/4: \"горячий\" <A|B>"
                                            << "1\\2*?"
                                            << "Оценка ТНС Цех 3_4_ _горячий_ _A_B_ РМ 1_2__ 2026-12-13.pdf";
        QTest::newRow("no workplace") << ""
                                      << ""
                                      << "Оценка ТНС 2026-12-13.pdf";
        QTest::newRow("a tab") << "Цех\t3"
                               << ""
                               << "Оценка ТНС Цех_3 2026-12-13.pdf";
    }
    void reportFileName() {
        QFETCH(QString, workplace);
        QFETCH(QString, number);
        QFETCH(QString, name);
        SessionFacts identity;
        identity.workplace = workplace;
        identity.workplaceNumber = number;
        QCOMPARE(ReportFileName(identity, QDate(2026, 12, 13)), name);
    }

    // The outside air temperature: a number from -60 to +60 with a comma or a point; anything else is
    // none, never a number read half-way.
    void outsideTemperature_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value"); // NaN: refused
        const double no = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("comma") << "-12,5" << -12.5;
        QTest::newRow("point") << "12.5" << 12.5;
        QTest::newRow("typographic minus") << "−8" << -8.0;
        QTest::newRow("plus, blanks") << " +3 " << 3.0;
        QTest::newRow("lowest") << "-60" << -60.0;
        QTest::newRow("highest") << "60,0" << 60.0;
        QTest::newRow("below") << "-60,1" << no;
        QTest::newRow("above") << "75" << no;
        QTest::newRow("words and a number") << "abc 45" << no;
        QTest::newRow("a number and words") << "45 abc" << no;
        QTest::newRow("exponent") << "1e1" << no;
        QTest::newRow("two separators") << "1,2,3" << no;
        QTest::newRow("not a number") << "nan" << no;
    }
    void outsideTemperature() {
        QFETCH(QString, typed);
        QFETCH(double, value);
        const std::optional<double> read = OutsideTemperature(typed);
        QCOMPARE(read.has_value(), !std::isnan(value));
        if (read)
            QCOMPARE(*read, value);
    }

    void proposedPeriod_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("outside"); // empty: not given
        QTest::addColumn<QString>("period");
        QTest::newRow("December") << QDate(2026, 12, 14) << "" << "холодный";
        QTest::newRow("April") << QDate(2026, 4, 30) << "" << "холодный";
        QTest::newRow("May") << QDate(2026, 5, 1) << "" << "тёплый";
        QTest::newRow("September") << QDate(2026, 9, 30) << "" << "тёплый";
        QTest::newRow("October") << QDate(2026, 10, 1) << "" << "холодный";
        QTest::newRow("warm day in October") << QDate(2026, 10, 1) << "10,1" << "тёплый";
        QTest::newRow("+10 is cold") << QDate(2026, 7, 1) << "10" << "холодный";
    }
    void proposedPeriod() {
        QFETCH(QDate, day);
        QFETCH(QString, outside);
        QFETCH(QString, period);
        const auto v = OutsideTemperature(outside);
        QCOMPARE(PeriodName(ProposedPeriod(day, v ? std::optional(Tenths(*v)) : std::nullopt)), period);
    }

    // The facts come back as they were: from the settings (what the next measurement starts from) and from
    // a protocol's register; an earlier version's kept texts are taken only when whole.
    void keptBetweenRunsAndInTheRegister() {
        QTemporaryDir dir;
        const QString file = dir.filePath("zevadav.conf");
        SessionFacts first;
        {
            QSettings settings(file, QSettings::IniFormat);
            QCOMPARE(SessionFacts::restore(settings), first); // nothing kept: the defaults
            QCOMPARE(first.method, QStringLiteral("МУК 4.3.2756-10"));
            first.organisation = "ООО «Литейщик», г. Тверь";
            first.category = 2;
            first.period = Period::Cold;
            first.outsideTenths = -125;
            first.outsideOn = QDate(2026, 12, 12);
            first.verifiedTo = QDate(2027, 3, 1);
            first.data = DataKind::Logger;
            first.range = TimeOfDayRange{8 * 3600, 17 * 3600 + 59};
            first.save(settings);
        }
        QSettings again(file, QSettings::IniFormat);
        QCOMPARE(SessionFacts::restore(again), first);
        QCOMPARE(SessionFacts::fromJson(first.toJson()), first);
        QCOMPARE(first.outsideText(QDate(2026, 12, 14), QDate(2026, 12, 14)), QStringLiteral("-12,5 °С (12.12.2026)"));
        QCOMPARE(first.outsideText(QDate(2026, 12, 11), QDate(2026, 12, 12)), QStringLiteral("-12,5 °С"));
        // What an earlier version kept: a temperature as typed (taken only when whole), the category by its
        // name in the assessment's group.
        QSettings old(file, QSettings::IniFormat);
        old.setValue("identity/outsideTemperature", "abc 45");
        old.remove("identity/category");
        old.setValue("Assessment/Category", CategoryNames()[3]);
        const SessionFacts read = SessionFacts::restore(old);
        QVERIFY(!read.outsideTenths);
        QCOMPARE(read.category, std::size_t{3});
    }

    // A correction names each fact it changed, with its value before and after.
    void differences() {
        SessionFacts before, after;
        after.workplace = "Цех 4";
        after.period = Period::Cold;
        const auto changes = SessionFacts::Differences(before, after);
        QCOMPARE(changes.size(), std::size_t{2});
        QCOMPARE(changes[0].key, QStringLiteral("workplace"));
        QCOMPARE(changes[0].after, QStringLiteral("Цех 4"));
        QCOMPARE(changes[1].before, QStringLiteral("тёплый"));
        QCOMPARE(changes[1].after, QStringLiteral("холодный"));
        QVERIFY(SessionFacts::Differences(after, after).empty());
    }
};

QTEST_GUILESS_MAIN(TestIdentity)
#include "tst_identity.moc"
