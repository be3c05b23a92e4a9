// "Сведения о замере" as a user types into it, over the measurement in progress: the point applies only when
// confirmed (or on closing) and a number naming another place is refused; the facts apply as typed until
// the measurement holds values, then only as a correction or as a new measurement; a temperature that is no
// number in range is never kept, not even a prefix of it; the period follows the outside temperature until
// it is chosen; the verification date is taken whether typed or set as assistive technology sets text.
#include "faketimesource.h"
#include "identity/forminfo.h"
#include "identity/formregister.h"
#include "listedworkplaces.h"
#include "named.h"
#include "readings.h"
#include "recordingmessages.h"
#include "session/measurementrun.h"
#include "toolkit/datefield.h"
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

class TestFormInfo : public QObject {
    Q_OBJECT

    struct Rig {
        FakeTimeSource clock{QDateTime(QDate(2026, 12, 13), QTime(9, 0))};
        MeasurementRun run;
        TFInfo info;
        Rig() {
            info.SetTimeSource(&clock);
            info.SetRun(&run);
            info.show();
        }
        // Typed key by key where the test's keyboard has the keys (ASCII), else pasted whole.
        void type(const char* field, const QString& text) {
            auto* edit = named<QLineEdit>(&info, field);
            edit->selectAll();
            edit->del();
            bool ascii = true;
            for (const QChar c : text)
                ascii = ascii && c.unicode() < 128;
            if (ascii)
                QTest::keyClicks(edit, text);
            else
                edit->insert(text);
        }
        void press(const char* button) { QTest::mouseClick(named<QPushButton>(&info, button), Qt::LeftButton); }
    };

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void thePointAppliesWhenConfirmed() {
        Rig rig;
        QTest::keyClicks(named<QLineEdit>(&rig.info, "EditPointNumber"), "2");
        named<QComboBox>(&rig.info, "ComboBoxHeight")->setCurrentText("1,5 м");
        // Half-way: the point in force is still the one before, the button waits.
        QCOMPARE(rig.run.PointInForce(), (MeasurementPoint{"", "", "0,1 м"}));
        QVERIFY(named<QPushButton>(&rig.info, "ButtonApplyPoint")->isEnabled());
        rig.press("ButtonApplyPoint");
        QCOMPARE(rig.run.PointInForce(), (MeasurementPoint{"2", "", "1,5 м"}));
        QCOMPARE(named<QLabel>(&rig.info, "LabelPointInForceText")->text(), QStringLiteral("Точка 2, 1,5 м"));
        // Closing the window confirms what was typed.
        named<QLineEdit>(&rig.info, "EditPointDescription")->insert("у печи");
        rig.info.close();
        QCOMPARE(rig.run.PointInForce(), (MeasurementPoint{"2", "у печи", "1,5 м"}));
        // The same number for another place of this measurement is refused, naming the place it names.
        rig.run.AddReading(readingOfTenths(0, {}));
        rig.info.show();
        rig.type("EditPointDescription", "у окна");
        rig.press("ButtonApplyPoint");
        QCOMPARE(rig.run.PointInForce().description, QStringLiteral("у печи"));
        QVERIFY(named<QLabel>(&rig.info, "LabelPending")->text().contains(QStringLiteral("«у печи»")));
        rig.info.close();
        QVERIFY(rig.info.isVisible()); // the refused point keeps it open
    }

    // A refused value is never kept: typing "75" stores nothing, not the "7" typed on the way.
    void aTemperatureThatIsNoNumberIsNeverKept_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("tenths"); // -10000: none
        QTest::newRow("in range") << "-8,5" << -85;
        QTest::newRow("out of range") << "75" << -10000;
        QTest::newRow("words") << "abc 45" << -10000;
        QTest::newRow("emptied") << "" << -10000;
    }
    void aTemperatureThatIsNoNumberIsNeverKept() {
        QFETCH(QString, typed);
        QFETCH(int, tenths);
        Rig rig;
        rig.type("EditOutsideTemperature", typed);
        const auto kept = rig.run.facts().outsideTenths;
        QCOMPARE(kept.value_or(-10000), tenths);
        QCOMPARE(rig.run.facts().outsideOn, kept ? QDate(2026, 12, 13) : QDate());
        QCOMPARE(named<QLabel>(&rig.info, "LabelOutsideWarning")->isVisible(), !typed.isEmpty() && !kept);
    }

    // The period follows the outside temperature until the user chooses it.
    void thePeriodIsProposed() {
        Rig rig;
        rig.info.SetFacts({}, {}); // a new measurement on 13.12: the cold period
        QCOMPARE(rig.run.facts().period, Period::Cold);
        rig.type("EditOutsideTemperature", "18");
        QCOMPARE(rig.run.facts().period, Period::Warm);
        named<QComboBox>(&rig.info, "ComboBoxPeriod")->setCurrentText(QStringLiteral("холодный"));
        rig.type("EditOutsideTemperature", "19");
        QCOMPARE(rig.run.facts().period, Period::Cold);
    }

    // Once the measurement holds values its facts change only by the user's choice: a correction (kept
    // with who and when) or a new measurement, which leaves the one so far as it was.
    void factsOfAMeasurementWithValues() {
        Rig rig;
        rig.type("EditWorkplace", "Цех 3");
        named<QComboBox>(&rig.info, "ComboBoxCategory")->setCurrentIndex(2);
        QCOMPARE(rig.run.facts().workplace, QStringLiteral("Цех 3")); // no values yet: as typed
        QCOMPARE(rig.run.facts().category, std::size_t{2});
        rig.run.AddReading(readingOfTenths(0, {}));
        QSignalSpy changed(&rig.run, &MeasurementRun::FactsChanged);
        rig.type("EditWorkplace", "Цех 4");
        QVERIFY(changed.isEmpty());
        QCOMPARE(rig.run.facts().workplace, QStringLiteral("Цех 3"));
        QVERIFY(named<QPushButton>(&rig.info, "ButtonCorrect")->isEnabled());
        rig.press("ButtonCorrect");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(rig.run.facts().workplace, QStringLiteral("Цех 4"));
        const auto correction = changed.front().at(1).value<std::optional<FactCorrection>>();
        QVERIFY(correction);
        QCOMPARE(correction->made, Moment::FromCivil(2026, 12, 13, 9, 0));

        rig.type("EditWorkplace", "Цех 5");
        rig.press("ButtonNewMeasurement");
        QVERIFY(!rig.run.holdsValues());
        QCOMPARE(rig.run.facts().workplace, QStringLiteral("Цех 5"));
        // Closing with a change not applied asks; "No" leaves the facts as they are.
        rig.run.AddReading(readingOfTenths(0, {}));
        rig.type("EditWorkplace", "Цех 6");
        RecordingMessages boxes;
        boxes.answer = QMessageBox::No;
        rig.info.close();
        QCOMPARE(boxes.boxes.size(), std::size_t{1});
        QCOMPARE(rig.run.facts().workplace, QStringLiteral("Цех 5"));
        QCOMPARE(named<QLineEdit>(&rig.info, "EditWorkplace")->text(), QStringLiteral("Цех 5"));
    }

    // A workplace chosen from the register is typed into the fields as the user would type it: its facts
    // apply at once while the measurement holds no values, else they wait for a correction; its first point
    // waits to be applied, and its other points are offered with their descriptions and heights.
    void aWorkplaceFromTheRegister_data() {
        QTest::addColumn<bool>("values");
        QTest::newRow("no values yet") << false;
        QTest::newRow("the measurement holds values") << true;
    }
    void aWorkplaceFromTheRegister() {
        QFETCH(bool, values);
        Rig rig;
        ListedWorkplaces workplaces;
        RegisteredWorkplace w;
        w.customer = QStringLiteral("АО «Завод»"), w.address = QStringLiteral("г. Тула, ул. Литейная, 1");
        w.name = QStringLiteral("Цех 3"), w.number = QStringLiteral("12"),
        w.profession = QStringLiteral("Сталевар");
        w.category = 3, w.posture = WorkingPosture::Sitting;
        w.points = {{"1", "у печи", "0,1 м"}, {"2", "у пульта", "1,0 м"}};
        RegisteredWorkplace store;
        store.customer = QStringLiteral("ООО «Литейщик»"), store.name = QStringLiteral("Склад");
        workplaces.workplaces = {store, w};
        rig.info.SetWorkplaces(&workplaces);
        rig.type("EditMeasuredBy", "Иванов");
        if (values)
            rig.run.AddReading(readingOfTenths(0, {}));
        const SessionFacts before = rig.run.facts();
        rig.press("ButtonFromRegister");
        auto* chooser = rig.info.findChild<TFRegister*>();
        QVERIFY(chooser && chooser->isVisible());
        auto* list = named<QTreeWidget>(chooser, "ListWorkplaces");
        QCOMPARE(list->topLevelItemCount(), 2);
        list->setCurrentItem(list->topLevelItem(1));
        QTest::mouseClick(named<QPushButton>(chooser, "ButtonChoose"), Qt::LeftButton);
        SessionFacts expected = before;
        expected.organisation = w.customer, expected.address = w.address, expected.workplace = w.name;
        expected.workplaceNumber = w.number, expected.profession = w.profession, expected.category = 3;
        expected.posture = WorkingPosture::Sitting;
        QCOMPARE(rig.info.Typed(), expected);
        QCOMPARE(rig.run.facts() == expected, !values);
        if (values) {
            rig.press("ButtonCorrect");
            QCOMPARE(rig.run.facts(), expected);
        }
        rig.press("ButtonApplyPoint");
        QCOMPARE(rig.run.PointInForce(), w.points[0]);
        named<QComboBox>(&rig.info, "ComboBoxRegisterPoint")->setCurrentIndex(1);
        rig.press("ButtonApplyPoint");
        QCOMPARE(rig.run.PointInForce(), w.points[1]);
    }

    void theVerificationDateIsTypedOrSet() {
        Rig rig;
        auto* field = named<DateField>(&rig.info, "DateEditVerifiedTo");
        QCOMPARE(field->edit()->placeholderText(), QStringLiteral("не указана"));
        QTest::keyClicks(field->edit(), "01.12.20");
        QVERIFY(!rig.run.facts().verifiedTo.isValid()); // half-typed: nothing yet
        QTest::keyClicks(field->edit(), "27");
        QCOMPARE(rig.run.facts().verifiedTo, QDate(2027, 12, 1));
        field->edit()->selectAll();
        QTest::keyClicks(field->edit(), "31022027");
        QCOMPARE(rig.run.facts().verifiedTo, QDate(2027, 12, 1)); // 31.02 is no date
        QVERIFY(named<QLabel>(&rig.info, "LabelVerificationWarning")->text().startsWith(QStringLiteral("Не дата")));
        // Set whole, as assistive technology sets an edit's text.
        field->edit()->setText("05.01.2027");
        QCOMPARE(rig.run.facts().verifiedTo, QDate(2027, 1, 5));
        field->edit()->setText(QString()); // emptied: not given
        QVERIFY(!rig.run.facts().verifiedTo.isValid());

        // The calendar opens at today's month, in Russian whatever the locale, and gives a date.
        field->showCalendar();
        auto* calendar = field->findChild<QCalendarWidget*>("DateFieldCalendarPage");
        QVERIFY(calendar);
        QCOMPARE(calendar->yearShown(), 2026);
        QCOMPARE(calendar->monthShown(), 12);
        QCOMPARE(calendar->locale().language(), QLocale::Russian);
        emit calendar->clicked(QDate(2026, 12, 20));
        QCOMPARE(rig.run.facts().verifiedTo, QDate(2026, 12, 20));
        QCOMPARE(field->edit()->text(), QStringLiteral("20.12.2026"));
    }
};

QTEST_MAIN(TestFormInfo)
#include "tst_forminfo.moc"
