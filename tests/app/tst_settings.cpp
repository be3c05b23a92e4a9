// The settings kept between runs: a first run (no file) starts as the program always did and runs no
// handler; every kept setting comes back in a new run through its control, with the handler's effect.
#include "app/rememberedsettings.h"
#include "assess/formassess.h"
#include "identity/forminfo.h"
#include "mainrig.h"
#include "named.h"
#include "settings/chartpoints.h"
#include "settings/maskedit.h"
#include "toolkit/windowedchart.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>

namespace {
// Every kept control's value, in the order of the windows' children.
QStringList Values(const QWidget& options, const QWidget& assess, const QWidget& info) {
    QStringList out;
    for (const QWidget* window : {&options, &assess, &info})
        for (const QWidget* w : window->findChildren<QWidget*>()) {
            if (const auto* box = qobject_cast<const QAbstractButton*>(w); box && box->isCheckable())
                out << w->objectName() + '=' + QString::number(box->isChecked());
            else if (const auto* mask = qobject_cast<const MaskEdit*>(w))
                out << w->objectName() + '=' + mask->text();
            else if (const auto* edit = qobject_cast<const QLineEdit*>(w); edit && !w->objectName().isEmpty())
                out << w->objectName() + '=' + edit->text();
            else if (const auto* bar = qobject_cast<const QSlider*>(w))
                out << w->objectName() + '=' + QString::number(bar->value());
            else if (const auto* combo = qobject_cast<const QComboBox*>(w))
                out << w->objectName() + '=' + combo->currentText();
        }
    return out;
}

// What the handlers set outside the settings window.
QString Effects(MainRig& rig) {
    const auto* chart = rig.find<WindowedChartView>("ChartValue");
    return QStringLiteral("points %1, interval %2, logger scale %3..%4")
        .arg(ChartPoints)
        .arg(rig.window->Live().TimerInterval->interval())
        .arg(chart->axisY()->min())
        .arg(chart->axisY()->max());
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void aFirstRunStartsAsAlways() {
        QTemporaryDir dir;
        QSettings settings(dir.filePath("zevadav.conf"), QSettings::IniFormat);
        MainRig fresh, rig;
        TFAssess freshAssess, assess;
        TFInfo freshInfo, info;
        const RememberedSettings remembered(settings, rig.options, assess, info);
        QCOMPARE(info.Typed().organisation, QString());
        QCOMPARE(Values(rig.options, assess, info), Values(fresh.options, freshAssess, freshInfo));
        QCOMPARE(Effects(rig), QStringLiteral("points 100, interval 3000, logger scale -30..100"));
        QVERIFY(settings.allKeys().isEmpty()); // nothing is written until something changes
    }

    void everySettingComesBackThroughItsControl() {
        QTemporaryDir dir;
        const QString file = dir.filePath("zevadav.conf");
        QStringList before;
        QString effects;
        {
            QSettings settings(file, QSettings::IniFormat);
            MainRig rig;
            TFAssess assess(&rig.run);
            TFInfo info;
            const RememberedSettings remembered(settings, rig.options, assess, info);
            info.SetRun(&rig.run);
            auto* organisation = named<QLineEdit>(&info, "EditOrganisation");
            organisation->setText(QStringLiteral("ООО «Литейщик»")); // as typed
            named<QComboBox>(&info, "ComboBoxHeight")->setCurrentIndex(3);
            named<QPushButton>(&info, "ButtonApplyPoint")->click(); // the height applies when confirmed
            for (const char* box : {"CheckBoxT", "CheckBoxV", "CheckBoxBeep", "CheckBoxTimer"})
                named<QCheckBox>(&rig.options, box)->setChecked(true);
            named<QLineEdit>(&rig.options, "EditTmax")->setText("31.5");
            named<QLineEdit>(&rig.options, "EditVmin")->setText("abc"); // kept as typed, number or not
            named<MaskEdit>(&rig.options, "MaskEditTimeN")->setText(" 8:30");
            named<MaskEdit>(&rig.options, "MaskEditTimeK")->setText("17:05");
            named<QSlider>(&rig.options, "TrackBarYMin")->setValue(20);
            named<QSlider>(&rig.options, "TrackBarYMax")->setValue(60);
            named<QSlider>(&rig.options, "TrackBarXKol")->setValue(250);
            named<QSlider>(&rig.options, "TrackBarInterv")->setValue(10);
            named<QComboBox>(&info, "ComboBoxCategory")->setCurrentIndex(2);
            assess.ButtonProtocolClick(); // the laboratory, as typed into the protocol's window
            named<QLineEdit>(&assess, "EditLabName")->setText(QStringLiteral("ИЛ ООО «Термолаб»"));
            named<QLineEdit>(&assess, "EditCheckTitle")->setText(QStringLiteral("Протокол утвердил"));
            named<QRadioButton>(&assess, "RadioButtonLogger")->setChecked(true);
            before = Values(rig.options, assess, info);
            effects = Effects(rig);
        }
        QCOMPARE(effects, QStringLiteral("points 250, interval 10000, logger scale 20..60"));
        ChartPoints = 100;
        QSettings settings(file, QSettings::IniFormat);
        MainRig rig;
        TFAssess assess(&rig.run);
        TFInfo info;
        const RememberedSettings remembered(settings, rig.options, assess, info);
        info.SetRun(&rig.run);
        assess.ButtonProtocolClick();
        QCOMPARE(Values(rig.options, assess, info), before);
        QCOMPARE(rig.run.facts().organisation, QStringLiteral("ООО «Литейщик»"));
        QCOMPARE(rig.run.facts().category, std::size_t{2});
        QCOMPARE(rig.run.facts().data, DataKind::Logger);
        QCOMPARE(rig.run.PointInForce().height, QStringLiteral("1,7 м"));
        QCOMPARE(assess.Book().Details().laboratory.name, QStringLiteral("ИЛ ООО «Термолаб»"));
        QCOMPARE(assess.Book().Details().checkTitle, QStringLiteral("Протокол утвердил"));
        QCOMPARE(Effects(rig), effects);
        ChartPoints = 100;
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
