// The main window as created: layout, captions and design state of its controls.
#include "mainrig.h"
#include "settings/chartpoints.h"
#include "toolkit/windowedchart.h"
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

namespace {
const QStringList Headers{"Время",  "THC,*C",  "WBGT,*C", "RH,%",     "tв.,*C",
                          "tш.,*C", "tвт.,*C", "tтр.,*C", "tрад.,*C", "W,Вт/м2"};

// Every control the tests reach must be there: a missing one fails the test, not the run.
template <class T = QWidget> T* need(const MainRig& rig, const QString& name) {
    T* child = rig.find<T>(name);
    if (!child)
        qFatal("no child %s", qPrintable(name));
    return child;
}
} // namespace

class TestFormMain : public QObject {
    Q_OBJECT
private slots:
    void geometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("PageControl") << "PageControl"
                                     << "centralwidget" << QRect(0, 0, 655, 523);
        QTest::newRow("Panel4") << "Panel4"
                                << "TabSheet1" << QRect(0, 0, 214, 176);
        QTest::newRow("Panel6") << "Panel6"
                                << "TabSheet1" << QRect(432, 0, 214, 176);
        QTest::newRow("Panel2") << "Panel2"
                                << "TabSheet1" << QRect(216, 235, 214, 176);
        QTest::newRow("Image1") << "Image1"
                                << "Panel1" << QRect(2, 2, 210, 172);
        QTest::newRow("Chart1 in Panel2") << "Chart1"
                                          << "Panel2" << QRect(14, 11, 186, 154);
        QTest::newRow("Chart2 in Panel1") << "Chart2"
                                          << "Panel1" << QRect(14, 11, 186, 154);
        QTest::newRow("Panel8") << "Panel8"
                                << "TabSheet1" << QRect(216, 174, 214, 59);
        QTest::newRow("Panel12") << "Panel12"
                                 << "TabSheet1" << QRect(432, 409, 214, 59);
        QTest::newRow("Label18") << "Label18"
                                 << "Panel10" << QRect(16, 40, 88, 13);
        QTest::newRow("ButtonStartStop") << "ButtonStartStop"
                                         << "TabSheet1" << QRect(0, 470, 646, 25);
        QTest::newRow("StringGridD") << "StringGridD"
                                     << "TabSheet1" << QRect(0, 0, 145, 129);
        QTest::newRow("PanelDataTime") << "PanelDataTime"
                                       << "TabSheet3" << QRect(0, 0, 298, 28);
        QTest::newRow("CSpinEditGod") << "CSpinEditGod"
                                      << "PanelDataTime" << QRect(168, 3, 49, 22);
        QTest::newRow("ButtonSave") << "ButtonSave"
                                    << "PanelDataTime" << QRect(220, 3, 75, 22);
        QTest::newRow("ComboBoxZ") << "ComboBoxZ"
                                   << "TabSheet3" << QRect(500, 3, 145, 21);
        QTest::newRow("ChartValue") << "ChartValue"
                                    << "TabSheet3" << QRect(0, 30, 646, 437);
        QTest::newRow("ButtonZagruzit") << "ButtonZagruzit"
                                        << "TabSheet3" << QRect(0, 470, 647, 25);
        QTest::newRow("StringGridL") << "StringGridL"
                                     << "TabSheet3" << QRect(0, 0, 129, 105);
    }
    void geometry() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        MainRig rig;
        QWidget* widget = need(rig, name);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), rect);
    }

    void windowIsFixedBelowItsMenu() {
        MainRig rig;
        TFMain& w = *rig.window;
        // The caption, then the point and height the readings are credited to, as it changes.
        QCOMPARE(w.windowTitle().toUtf8(), QByteArray("ЗЕЛТ ТНС Zevadav в. 2.0.7 — Точка не указана"));
        rig.run.SetPoint({QStringLiteral("2"), {}, QStringLiteral("1,5 м")});
        QCOMPARE(w.windowTitle(), QStringLiteral("ЗЕЛТ ТНС Zevadav в. 2.0.7 — Точка 2, 1,5 м"));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!w.windowIcon().isNull());
        QCOMPARE(need<QLabel>(rig, "Image3")->pixmap().size(), QSize(210, 172));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int menu = w.menuBar()->height();
        QCOMPARE(w.size(), QSize(655, menu + 542));
        QCOMPARE(w.centralWidget()->geometry(), QRect(0, menu, 655, 523));
        QCOMPARE(w.StatusBar().geometry(), QRect(0, menu + 523, 655, 19));
        // The tab strip lies over the right end of the status bar and is not hidden by it.
        auto* tabs = need<QTabBar>(rig, "TabSet");
        QCOMPARE(tabs->parentWidget(), &w);
        QCOMPARE(tabs->geometry(), QRect(544, menu + 524, 112, 17));
        QCOMPARE(w.childAt(tabs->geometry().center()), tabs);
    }

    void valueLabels_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("top");
        QTest::addColumn<QColor>("colour");
        const QColor red(255, 0, 0), lime(0, 255, 0);
        QTest::newRow("THC") << "Label12" << QByteArray("ТНС, *С") << "Label25" << 9 << red;
        QTest::newRow("WBGT") << "Label13" << QByteArray("WBGT, *C") << "Label26" << 33 << lime;
        QTest::newRow("RH") << "Label14" << QByteArray("RH, %") << "Label23" << 9 << red;
        QTest::newRow("tв") << "Label15" << QByteArray("tв., *C") << "Label21" << 9 << red;
        QTest::newRow("tш") << "Label16" << QByteArray("tсф., *C") << "Label22" << 33 << lime;
        QTest::newRow("tвт") << "Label17" << QByteArray("tвл.тер., *С") << "Label27" << 9 << red;
        QTest::newRow("tтр") << "Label18" << QByteArray("tточ.росы, *C") << "Label28" << 33 << lime;
        QTest::newRow("tрад") << "Label19" << QByteArray("tрад., *С") << "Label29" << 9 << red;
        QTest::newRow("W") << "Label20" << QByteArray("W, Вт/м2") << "Label30" << 9 << red;
    }
    void valueLabels() {
        QFETCH(QString, caption);
        QFETCH(QByteArray, text);
        QFETCH(QString, value);
        QFETCH(int, top);
        QFETCH(QColor, colour);
        // A dark desktop: light text. The captions stay black all the same.
        const QPalette desktop = QApplication::palette();
        QPalette dark = desktop;
        dark.setColor(QPalette::WindowText, Qt::white);
        QApplication::setPalette(dark);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(desktop); });
        MainRig rig;
        auto* captionLabel = need<QLabel>(rig, caption);
        auto* valueLabel = need<QLabel>(rig, value);
        QCOMPARE(captionLabel->text().toUtf8(), text);
        QVERIFY(captionLabel->font().bold());
        QCOMPARE(captionLabel->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(captionLabel->parentWidget(), valueLabel->parentWidget());
        QCOMPARE(valueLabel->text(), QStringLiteral("0.0"));
        QCOMPARE(valueLabel->palette().color(QPalette::WindowText), colour);
        QCOMPARE(valueLabel->y(), top);
        QCOMPARE(valueLabel->x() + valueLabel->width(), 196);
        QVERIFY(valueLabel->alignment() & Qt::AlignRight);
        // The face must really be there: a missing font would fall back silently.
        QCOMPARE(QFontInfo(valueLabel->font()).family(), QStringLiteral("Digital Readout Thick Upright"));
        QCOMPARE(valueLabel->font().pixelSize(), 24);
        QVERIFY(valueLabel->font().bold());
        // The text is drawn whole: red inside, none cut at the left edge.
        const QImage image = valueLabel->grab().toImage();
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool on = qAbs(c.red() - colour.red()) < 60 && qAbs(c.green() - colour.green()) < 60 &&
                                c.blue() < 60;
                QVERIFY2(!(on && x == 0), qPrintable(QString::number(y)));
                lit += on;
            }
        QVERIFY2(lit > 40, qPrintable(QString::number(lit)));
    }

    void grids() {
        MainRig rig;
        for (const char* name : {"StringGridD", "StringGridL"}) {
            auto* view = need<QTableView>(rig, name);
            QVERIFY(view->isHidden());
            const QAbstractItemModel* model = view->model();
            QVERIFY(model);
            QCOMPARE(model->columnCount(), 10);
            QCOMPARE(model->rowCount(), 1); // the one empty row under the headers
            QStringList headers;
            for (int column = 0; column < 10; ++column) {
                headers << model->headerData(column, Qt::Horizontal).toString();
                QCOMPARE(model->index(0, column).data().toString(), QString());
                QCOMPARE(view->columnWidth(column), 61);
            }
            QCOMPARE(headers, Headers);
            QCOMPARE(view->rowHeight(0), 18);
            QVERIFY(view->verticalHeader()->isHidden());
        }
    }

    void creationSetsChartPointsAndStartsTheSearch() {
        ChartPoints = 321;
        MainRig rig;
        QCOMPARE(ChartPoints, 100);
        QCOMPARE(rig.search.resumed, 1);
        QCOMPARE(rig.window->StatusBar().panelCount(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rig.panel(i), QString());
        rig.search.status(QStringLiteral("Поиск оборудования ..."));
        QCOMPARE(rig.panel(), QStringLiteral("Поиск оборудования ..."));
    }

    void menuAndPages() {
        MainRig rig;
        QStringList names, texts;
        for (QAction* action : need<QMenuBar>(rig, "MainMenu")->actions()) {
            QVERIFY(!action->menu());
            names << action->objectName();
            texts << action->text();
        }
        QCOMPARE(names, QStringList({"N1", "N5", "NAssess", "NJournal", "NInfo", "N8", "N7", "N9"}));
        QCOMPARE(texts, QStringList({"Передать данные в  Excel", "Статистика", "Оценка", "Журнал", "Сведения",
                                     "\"НТП \"ЗЕЛТ\"", "?", "Выход"}));
        auto* pages = need<QTabWidget>(rig, "PageControl");
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(pages->tabText(0), QStringLiteral("Текущие показания"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Дата логгер"));
        auto* tabs = need<QTabBar>(rig, "TabSet");
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Графики"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Данные"));
        QCOMPARE(tabs->currentIndex(), 0);
    }

    void controlsAsCreated() {
        MainRig rig;
        auto* start = need<QPushButton>(rig, "ButtonStartStop");
        QVERIFY(!start->isEnabled()); // until the meter is identified
        QCOMPARE(start->text(), QStringLiteral("Старт"));
        struct Timer {
            const char* name;
            int interval;
            bool active;
        };
        for (const Timer& t : {Timer{"TimerDetekt", 3000, true}, Timer{"TimerInterval", 3000, false},
                               Timer{"TimerPeriod", 20000, false}, Timer{"TimerLogo", 1000, true},
                               Timer{"TimerDataVremy", 60000, true}}) {
            const auto* timer = need<QTimer>(rig, t.name);
            QCOMPARE(timer->interval(), t.interval);
            QCOMPARE(timer->isActive(), t.active);
        }
        auto* box = need<QComboBox>(rig, "ComboBoxZ");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QCOMPARE(items, QStringList({"ТНС индекс, *С", "Влажность RH, %", "Температура tв, *С",
                                     "Температура tсф, *С"}));
        QCOMPARE(box->currentText(), items.first());
        QCOMPARE(need<QPushButton>(rig, "ButtonZagruzit")->text(), QStringLiteral("Загрузить"));
        QCOMPARE(need<QPushButton>(rig, "ButtonSave")->text(), QStringLiteral("Записать"));
        struct Spin {
            const char* name;
            int min, max, value;
        };
        for (const Spin& s : {Spin{"CSpinEditChas", 0, 23, 16}, Spin{"CSpinEditMin", 0, 59, 10},
                              Spin{"CSpinEditDen", 1, 31, 7}, Spin{"CSpinEditMes", 1, 12, 4},
                              Spin{"CSpinEditGod", 2009, 2100, 2009}}) {
            const auto* spin = need<QSpinBox>(rig, s.name);
            QCOMPARE(spin->minimum(), s.min);
            QCOMPARE(spin->maximum(), s.max);
            QCOMPARE(spin->value(), s.value);
        }
    }

    void chartSeries_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QStringList>("series");
        QTest::newRow("Chart4") << "Chart4" << QStringList{"Series11", "LineSeries3"};
        QTest::newRow("Chart6") << "Chart6" << QStringList{"LineSeries5", "Series13"};
        QTest::newRow("Chart2") << "Chart2" << QStringList{"Series12", "Series14"};
        QTest::newRow("Chart1") << "Chart1" << QStringList{"LineSeries1"};
        QTest::newRow("ChartValue") << "ChartValue"
                                    << QStringList{"Series1", "Series2", "Series3", "Series4", "Series5",
                                                   "Series6", "Series7", "Series8", "Series9", "Series10"};
    }
    void chartSeries() {
        QFETCH(QString, chart);
        QFETCH(QStringList, series);
        MainRig rig;
        QStringList names;
        for (QAbstractSeries* s : need<WindowedChartView>(rig, chart)->chart()->series()) {
            const auto* line = qobject_cast<QLineSeries*>(s);
            names << s->objectName();
            QCOMPARE(line->count(), 0);
            if (chart == "ChartValue") { // pointers of 2 x 2; THC is charted first
                QVERIFY(line->pointsVisible());
                QCOMPARE(line->markerSize(), 2.0);
                QCOMPARE(line->isVisible(), s->objectName() == "Series1");
            }
        }
        QCOMPARE(names, series);
    }
};

QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
