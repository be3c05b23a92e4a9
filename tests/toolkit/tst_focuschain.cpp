// Every control of every window within reach: Tab walks the whole focus chain of a window and must come
// upon every enabled, visible control that takes focus from Tab; and assistive technology finds the
// settings button, the charts and the value labels by what they are.
#include "allwindows.h"
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

class TestFocusChain : public QObject {
    Q_OBJECT

    // What Tab must reach: the window's own controls that take focus from the keyboard.
    static QList<QWidget*> controls(QWidget* window) {
        QList<QWidget*> found;
        for (QWidget* w : window->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() &&
                !w->focusProxy() && w->window() == window)
                found << w;
        return found;
    }
    static QString names(const QList<QWidget*>& widgets) {
        QStringList n;
        for (const QWidget* w : widgets)
            n << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                            : w->objectName());
        return n.join(QStringLiteral(", "));
    }

private slots:
    void tabReachesEveryControl_data() {
        QTest::addColumn<QString>("window");
        for (const char* w : {"main", "main logger page", "settings", "statistics", "about", "help",
                              "assessment", "journal", "info", "protocol"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void tabReachesEveryControl() {
        QFETCH(QString, window);
        AllWindows all;
        if (window == "main logger page")
            all.main.findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(1);
        QWidget* w = all.byName(window.startsWith("main") ? QStringLiteral("main") : window);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QList<QWidget*> expected = controls(w);
        QList<QWidget*> visited;
        for (int i = 0; i < 2 * expected.size() + 4; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Tab);
            if (QWidget* f = QApplication::focusWidget(); f && !visited.contains(f))
                visited << f;
        }
        // Radio buttons of one group are one stop of Tab; the arrow keys move between them.
        auto reached = [&](QWidget* c) {
            if (visited.contains(c))
                return true;
            const auto* radio = qobject_cast<QRadioButton*>(c);
            if (!radio || !radio->autoExclusive())
                return false;
            for (QWidget* v : visited)
                if (qobject_cast<QRadioButton*>(v) && v->parentWidget() == c->parentWidget())
                    return true;
            return false;
        };
        QList<QWidget*> missed;
        for (QWidget* c : expected)
            if (!reached(c))
                missed << c;
        QVERIFY2(missed.isEmpty(),
                 qPrintable("not reached: " + names(missed) + "; order: " + names(visited)));
    }

    void assistiveTechnologySeesWhatEachControlIs() {
        AllWindows all;
        TFMain& main = all.main;
        TFOptions& options = all.options;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Everything the accessibility tree holds under the main window, by role.
        QMultiMap<QAccessible::Role, QAccessibleInterface*> tree;
        QList<QAccessibleInterface*> open{QAccessible::queryAccessibleInterface(&main)};
        while (!open.isEmpty()) {
            QAccessibleInterface* node = open.takeFirst();
            tree.insert(node->role(), node);
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface* child = node->child(i))
                    open << child;
        }
        QAccessibleInterface* settings = nullptr;
        for (QAccessibleInterface* button : tree.values(QAccessible::Button))
            if (button->text(QAccessible::Name) == QStringLiteral("Настройки"))
                settings = button;
        QVERIFY(settings);
        QVERIFY(settings->actionInterface());
        settings->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(options.isVisible());

        // A value label reads its value and is described by its caption; a chart by its quantities.
        auto* thc = main.findChild<QLabel*>(QStringLiteral("Label25"));
        thc->setText(QStringLiteral("24.8"));
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(thc);
        QCOMPARE(label->text(QAccessible::Name), QStringLiteral("24.8"));
        QCOMPARE(label->text(QAccessible::Description), QStringLiteral("ТНС, *С"));
        QStringList charts;
        for (QAccessibleInterface* node : tree)
            if (node->text(QAccessible::Name)
                    .contains(QRegularExpression(QStringLiteral("^График( логгера)?: "))))
                charts << node->text(QAccessible::Name);
        QVERIFY2(charts.contains(QStringLiteral("График: ТНС, *С; WBGT, *C")),
                 qPrintable(charts.join(" | ")));
        charts.removeDuplicates();
        QCOMPARE(charts.size(), 6 + 1); // the six live charts and the logger chart
    }
};

QTEST_MAIN(TestFocusChain)
#include "tst_focuschain.moc"
