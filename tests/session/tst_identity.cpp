// The measurement's identity without its window: the verification warning, the report's file name, and
// the fields kept between runs.
#include "session/measurementidentity.h"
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
        MeasurementIdentity identity;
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

    void keptBetweenRuns() {
        QTemporaryDir dir;
        const QString file = dir.filePath("zevadav.conf");
        MeasurementIdentity first;
        {
            QSettings settings(file, QSettings::IniFormat);
            QCOMPARE(MeasurementIdentity::restore(settings), first); // nothing kept: the defaults
            QCOMPARE(first.method, QStringLiteral("МУК 4.3.2756-10"));
            first.organisation = "ООО «Литейщик», г. Тверь";
            first.height = "1,7 м";
            first.period = "холодный";
            first.outsideTemperature = "-12,5";
            first.verifiedTo = QDate(2027, 3, 1);
            first.save(settings);
        }
        QSettings again(file, QSettings::IniFormat);
        QCOMPARE(MeasurementIdentity::restore(again), first);
        QCOMPARE(*OutsideTemperature(first.outsideTemperature), -12.5);
        // A temperature an earlier version kept as typed comes back as none, never half-read.
        QSettings old(file, QSettings::IniFormat);
        old.setValue("identity/outsideTemperature", "abc 45");
        QCOMPARE(MeasurementIdentity::restore(old).outsideTemperature, QString());
    }
};

QTEST_GUILESS_MAIN(TestIdentity)
#include "tst_identity.moc"
