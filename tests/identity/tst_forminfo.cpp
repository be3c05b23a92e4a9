// "Сведения о замере" as a user types into it: the point applies only when confirmed (or on closing), a
// temperature that is no number in range is refused and never kept, and the verification date is typed
// from the empty field or picked from a calendar in Russian that opens at today's month.
#include "session/timesource.h"
#include "faketimesource.h"
#include "identity/forminfo.h"
#include "named.h"
#include "toolkit/datefield.h"
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestFormInfo : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void thePointAppliesWhenConfirmed() {
        TFInfo info;
        QSignalSpy told(&info, &TFInfo::IdentityChange);
        info.show();
        QTest::keyClicks(named<QLineEdit>(&info, "EditPointNumber"), "2");
        named<QComboBox>(&info, "ComboBoxHeight")->setCurrentText("1,5 м");
        // Half-way: nothing is told, the point in force is still the one before, the button waits.
        QVERIFY(told.isEmpty());
        QCOMPARE(info.Identity().point(), (MeasurementPoint{"", "", "0,1 м"}));
        QVERIFY(named<QPushButton>(&info, "ButtonApplyPoint")->isEnabled());
        named<QLineEdit>(&info, "EditOrganisation")->insert("ООО");
        QCOMPARE(told.size(), 1); // other fields apply as typed, with the point in force
        QCOMPARE(info.Identity().organisation, QStringLiteral("ООО"));
        QTest::mouseClick(named<QPushButton>(&info, "ButtonApplyPoint"), Qt::LeftButton);
        QCOMPARE(told.size(), 2);
        QCOMPARE(info.Identity().point(), (MeasurementPoint{"2", "", "1,5 м"}));
        QCOMPARE(named<QLabel>(&info, "LabelPointInForceText")->text(), QStringLiteral("Точка 2, 1,5 м"));
        QVERIFY(!named<QPushButton>(&info, "ButtonApplyPoint")->isEnabled());
        // Closing the window confirms what was typed.
        named<QLineEdit>(&info, "EditPointDescription")->insert("у печи");
        QCOMPARE(told.size(), 2);
        info.close();
        QCOMPARE(told.size(), 3);
        QCOMPARE(info.Identity().point(), (MeasurementPoint{"2", "у печи", "1,5 м"}));
    }

    void aTemperatureThatIsNoNumberIsRefused() {
        TFInfo info;
        info.show();
        auto* edit = named<QLineEdit>(&info, "EditOutsideTemperature");
        QTest::keyClicks(edit, "-8,5");
        QCOMPARE(info.Identity().outsideTemperature, QStringLiteral("-8,5"));
        edit->selectAll();
        edit->insert("abc 45");
        QCOMPARE(info.Identity().outsideTemperature, QStringLiteral("-8,5")); // the last number stays
        QCOMPARE(named<QLabel>(&info, "LabelOutsideWarning")->text(), OutsideTemperatureRefusal);
        QVERIFY(named<QLabel>(&info, "LabelOutsideWarning")->isVisible());
        edit->clear();
        QCOMPARE(info.Identity().outsideTemperature, QString()); // emptied: none
        QVERIFY(!named<QLabel>(&info, "LabelOutsideWarning")->isVisible());
    }

    void theVerificationDateIsTypedFromEmpty() {
        TFInfo info;
        FakeTimeSource clock;
        clock.Set(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        info.SetTimeSource(&clock);
        info.show();
        auto* field = named<DateField>(&info, "DateEditVerifiedTo");
        QCOMPARE(field->edit()->placeholderText(), QStringLiteral("не указана"));
        QTest::keyClicks(field->edit(), "01.12.20");
        QVERIFY(!info.Identity().verifiedTo.isValid()); // half-typed: nothing yet
        QTest::keyClicks(field->edit(), "27");
        QCOMPARE(info.Identity().verifiedTo, QDate(2027, 12, 1));
        field->edit()->selectAll();
        QTest::keyClicks(field->edit(), "31022027");
        QCOMPARE(info.Identity().verifiedTo, QDate(2027, 12, 1)); // 31.02 is no date
        QVERIFY(
            named<QLabel>(&info, "LabelVerificationWarning")->text().startsWith(QStringLiteral("Не дата")));
        field->edit()->selectAll();
        QTest::keyClick(field->edit(), Qt::Key_Backspace); // emptied by the user: not given
        QVERIFY(!info.Identity().verifiedTo.isValid());

        // The calendar opens at today's month, in Russian whatever the locale, and gives a date.
        field->showCalendar();
        auto* calendar = field->findChild<QCalendarWidget*>("DateFieldCalendarPage");
        QVERIFY(calendar);
        QCOMPARE(calendar->yearShown(), 2026);
        QCOMPARE(calendar->monthShown(), 12);
        QCOMPARE(calendar->locale().language(), QLocale::Russian);
        QCOMPARE(calendar->locale().monthName(12, QLocale::LongFormat).left(3), QStringLiteral("дек"));
        emit calendar->clicked(QDate(2026, 12, 20));
        QCOMPARE(info.Identity().verifiedTo, QDate(2026, 12, 20));
        QCOMPARE(field->edit()->text(), QStringLiteral("20.12.2026"));
    }
};

QTEST_MAIN(TestFormInfo)
#include "tst_forminfo.moc"
