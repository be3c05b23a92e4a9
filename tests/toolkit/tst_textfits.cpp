// Every text that a window shows fits the room its control gives it at the fixed sizes, drawn in one of
// the program's own faces that holds every character of it. The windows are laid out in pixels: a face
// wider than the one they were drawn for clips a caption, hides a tab or pushes a memo line out of sight.
// And they draw in their own colours: a dark desktop theme's palette changes no pixel of them.
#include "allwindows.h"
#include "monitor/livepage.h"
#include "session/timesource.h"
#include "faketimesource.h"
#include "platform/faces.h"
#include "platform/fonts.h"
#include "toolkit/statuspanels.h"
#include "toolkit/windowlook.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolTip>
#include <QtEndian>

namespace {
class Fits {
public:
    explicit Fits(QWidget* window) : window_(window) {
        labels();
        buttons();
        menusAndTabs();
        fields();
        memos();
    }
    QStringList misfits;
    void miss(const QObject* control, const QString& text, const QString& what) {
        if (const auto* widget = qobject_cast<const QWidget*>(control); widget && widget->window() != window_)
            return; // a window of its own (the window's child window) is looked at as itself
        misfits << QStringLiteral("%1 \"%2\": %3").arg(name(control), text, what);
    }
    // The face the text is really drawn in must be one of the program's, holding every character, so
    // that no fallback face of the machine's takes part in the picture.
    void face(const QObject* control, const QFont& font, const QString& text) {
        const QStringList own{Faces::WindowStandIn, Faces::SerifStandIn, DigitalReadoutFamily, GostFamily};
        const QString family = QFontInfo(font).family();
        if (!own.contains(family))
            miss(control, text, QStringLiteral("drawn in ") + family);
        // Two releases of Liberation share the names; only the second gives the same picture everywhere.
        const QByteArray head = QRawFont::fromFont(font).fontTable("head");
        if (family.startsWith(QLatin1String("Liberation")) && head.size() > 8 &&
            qFromBigEndian<quint16>(head.constData() + 4) < 2)
            miss(control, text, family + QStringLiteral(" is not from fonts-liberation2"));
        for (const char32_t c : text.toUcs4())
            if (!QChar::isSpace(c) && !QFontMetrics(font).inFontUcs4(c))
                miss(control, text, family + QStringLiteral(" lacks U+") + QString::number(c, 16));
    }
    // Each line of text against the room.
    void text(const QObject* control, const QFont& font, const QString& text, int room) {
        face(control, font, text);
        const QFontMetrics metrics(font);
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (const int need = metrics.horizontalAdvance(line); need > room)
                miss(control, line, QStringLiteral("needs %1 px, has %2").arg(need).arg(room));
    }
    // The ink of a one-line label, placed as the label places its line, within the label's height.
    void ink(const QLabel* label, const QRect& room) {
        const QFontMetricsF metrics(label->font());
        const Qt::Alignment align = label->alignment();
        const qreal top = align & Qt::AlignTop      ? 0
                          : align & Qt::AlignBottom ? room.height() - metrics.height()
                                                    : (room.height() - metrics.height()) / 2;
        const QRectF drawn = metrics.tightBoundingRect(label->text()).translated(0, top + metrics.ascent());
        const QString where =
            QStringLiteral("ink at y %1..%2, room 0..%3").arg(drawn.top()).arg(drawn.bottom());
        if (drawn.top() < -0.5 || drawn.bottom() > room.height() + 0.5)
            miss(label, label->text(), where.arg(room.height()));
    }
    void fully(const QObject* control, const QString& what, const QRect& part, const QRect& room) {
        const QString at = QStringLiteral("lies at x %1..%2, seen %3..%4").arg(part.left()).arg(part.right());
        if (!room.contains(part))
            miss(control, what, at.arg(room.left()).arg(room.right()));
    }

    // What is seen of a control's room: inside every ancestor, and not under a widget drawn after it,
    // that is a later sibling of it or of an ancestor (the tab strip over the last status panel, a
    // track bar over the end of its read-out). Labels draw no background and hide nothing.
    QRect uncovered(const QWidget* control, QRect room) const {
        for (const QWidget* w = control; w != window_; w = w->parentWidget()) {
            const QWidget* parent = w->parentWidget();
            room &= QRect(control->mapFrom(parent, QPoint(0, 0)), parent->size());
            for (qsizetype i = parent->children().indexOf(w) + 1; i < parent->children().size(); ++i) {
                const auto* over = qobject_cast<const QWidget*>(parent->children()[i]);
                if (!over || over->isWindow() || !over->isVisibleTo(window_) || over->inherits("QLabel"))
                    continue;
                const QRect r(control->mapFrom(parent, over->pos()), over->size());
                if (r.intersects(room))
                    r.left() > room.left() ? room.setRight(r.left() - 1) : room.setLeft(r.right() + 1);
            }
        }
        return room;
    }
    void labels() {
        for (QLabel* label : window_->findChildren<QLabel*>()) {
            // A framed label indents its text by half an x, on the side it is aligned to.
            const int x =
                label->frameWidth() ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
            const int in = label->indent() >= 0 ? label->indent() : x, m = label->margin();
            const Qt::Alignment a = label->alignment();
            const QRect room =
                uncovered(label, label->contentsRect().adjusted(m + (a & Qt::AlignLeft ? in : 0), m,
                                                                -m - (a & Qt::AlignRight ? in : 0), -m));
            // A label laid out beyond the window's edge (the statistics window's duct group) is never seen.
            if (label->text().isEmpty() || room.isEmpty())
                continue;
            if (label->wordWrap()) { // its lines are broken where the room ends: all of them in sight
                face(label, label->font(), label->text());
                const QRect needs = label->fontMetrics().boundingRect(
                    QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | int(label->alignment()),
                    label->text());
                if (needs.height() > room.height() || needs.width() > room.width())
                    miss(label, label->text(),
                         QStringLiteral("needs %1 x %2 px, has %3 x %4")
                             .arg(needs.width())
                             .arg(needs.height())
                             .arg(room.width())
                             .arg(room.height()));
                continue;
            }
            text(label, label->font(), label->text(), room.width());
            if (!label->text().contains(QLatin1Char('\n')))
                ink(label, room);
        }
    }
    void buttons() {
        for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
            if (button->text().isEmpty())
                continue;
            const auto pm = [button](QStyle::PixelMetric m) { return button->style()->pixelMetric(m); };
            int used = 6; // a tool button's padding
            if (button->inherits("QCheckBox"))
                used = pm(QStyle::PM_IndicatorWidth) + pm(QStyle::PM_CheckBoxLabelSpacing);
            else if (button->inherits("QRadioButton"))
                used = pm(QStyle::PM_ExclusiveIndicatorWidth) + pm(QStyle::PM_RadioButtonLabelSpacing);
            else if (button->inherits("QPushButton"))
                used = pm(QStyle::PM_ButtonMargin) + 2 * pm(QStyle::PM_DefaultFrameWidth);
            text(button, button->font(), button->text(), button->width() - used);
        }
        for (QGroupBox* box : window_->findChildren<QGroupBox*>()) // the title, clear of the frame's ends
            text(box, box->font(), box->title(), box->width() - 16);
    }
    // Menu items and tabs are as wide as their texts: they fit when the whole of each is in sight.
    void menusAndTabs() {
        for (QMenuBar* bar : window_->findChildren<QMenuBar*>()) {
            QRect room = bar->rect();
            if (const QWidget* corner = bar->cornerWidget(Qt::TopRightCorner))
                room.setRight(corner->x() - 1);
            for (QAction* item : bar->actions()) {
                face(bar, bar->font(), item->text());
                const QRect at = bar->actionGeometry(item);
                fully(bar, item->text(), at.isEmpty() ? QRect(room.right() + 1, 0, 1, 1) : at, room);
            }
        }
        for (QTabBar* bar : window_->findChildren<QTabBar*>()) {
            const QRect seen = bar->rect() & QRect(bar->mapFrom(window_, QPoint(0, 0)), window_->size());
            for (int i = 0; i < bar->count(); ++i) {
                text(bar, bar->font(), bar->tabText(i), bar->tabRect(i).width());
                fully(bar, bar->tabText(i), bar->tabRect(i), seen);
            }
        }
    }
    void fields() {
        for (QComboBox* box : window_->findChildren<QComboBox*>()) {
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = box->isEditable();
            const QRect field =
                box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            for (int i = 0; i < box->count(); ++i)
                text(box, box->font(), box->itemText(i), field.width() - 4);
        }
        for (QGraphicsView* view : window_->findChildren<QGraphicsView*>())
            for (QGraphicsItem* item : view->scene()->items()) {
                if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item))
                    face(view, simple->font(), simple->text());
                else if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item))
                    face(view, rich->font(), rich->toPlainText());
            }
    }
    // Every line of a memo is one line of the window's layout: it fits the viewport without wrapping
    // (the help text's lines were broken by hand for its width and scroll vertically), and a memo that
    // does not scroll shows all its lines.
    void memos() {
        for (QAbstractScrollArea* memo : window_->findChildren<QAbstractScrollArea*>()) {
            auto* rich = qobject_cast<QTextEdit*>(memo);
            auto* plain = qobject_cast<QPlainTextEdit*>(memo);
            QTextDocument* doc = rich ? rich->document() : plain ? plain->document() : nullptr;
            if (!doc)
                continue;
            const int room = memo->viewport()->width() - static_cast<int>(2 * doc->documentMargin());
            for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next())
                text(memo, memo->font(), b.text(), room); // a trailing blank too takes room in the line
            const QString height = QStringLiteral("%1 px of lines in %2 px").arg(doc->size().height());
            if (rich && memo->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                doc->size().height() > memo->viewport()->height())
                miss(memo, doc->toPlainText(), height.arg(memo->viewport()->height()));
        }
    }

private:
    QString name(const QObject* control) const {
        QString path = QString::fromLatin1(control->metaObject()->className());
        for (const QObject* o = control; o && o != window_; o = o->parent())
            if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
                return o->objectName() + QLatin1Char('/') + path;
        return path;
    }
    QWidget* window_;
};
} // namespace

class TestTextFits : public QObject {
    Q_OBJECT
private slots:
    void everyTextFits_data() {
        QTest::addColumn<QString>("window");
        for (const char* window :
             {"main", "settings", "statistics", "about", "help", "assessment", "journal", "info", "protocol",
              "pointfacts"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void everyTextFits() {
        QFETCH(QString, window);
        AllWindows all;
        // The widest texts the status panels show: a port's name, the model, a configuration, a message
        // (the meter lost in its identification, or found again on a port of two digits, or silent while
        // monitoring, which waits for it and goes on).
        QStringList misfits;
        for (const QString& message : {TFMain::TextIdentificationLost, TFMain::TextFoundAgain.arg("COM11"),
                                       LivePage::TextWaiting.arg("23:59:59"), LivePage::TextResumed.arg("COM11")}) {
            const QStringList panels{QStringLiteral("ttyUSB0"), QStringLiteral("ЛРГ/24"),
                                     QStringLiteral("гол.2"), message};
            for (int i = 0; i < panels.size(); ++i)
                all.main.StatusBar().setPanelText(i, panels[i]);
            QWidget* w = all.byName(window);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            Fits fits(w);
            fits.face(w, QApplication::font(), QStringLiteral("Ошибка")); // what message boxes are drawn in
            for (const QString& misfit : fits.misfits)
                if (!misfits.contains(misfit))
                    misfits << misfit;
        }
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QLatin1Char('\n'))));
    }
    // What a desktop theme hands the application once the event loop runs gives way to the window face,
    // so that message boxes and context menus made later are drawn in it too.
    void aThemesFaceGivesWayToTheWindowFace() {
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        QTRY_COMPARE(QApplication::font().family(), Faces::WindowStandIn);
        QCOMPARE(QApplication::font().pixelSize(), Faces::WindowPixels);
        QCOMPARE(QFontInfo(QApplication::font()).family(), Faces::WindowStandIn);
    }

    void everyWindowDrawsTheSameOnADarkDesktop_data() { everyTextFits_data(); }
    void everyWindowDrawsTheSameOnADarkDesktop() {
        QFETCH(QString, window);
        const QPalette platform = QApplication::palette(), platformTips = QToolTip::palette();
        UseOwnColours();
        const QImage own = picture(window);
        // What a dark theme hands the application: light texts on dark faces, tooltips included.
        QPalette dark(QColor(0x53, 0x53, 0x55), QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::ToolTipBase, QColor(0x3f, 0x3f, 0x36));
        dark.setColor(QPalette::ToolTipText, Qt::white);
        QApplication::setPalette(dark);
        QToolTip::setPalette(dark);
        UseOwnColours();
        const QImage onDark = picture(window);
        QApplication::setPalette(platform);
        QToolTip::setPalette(platformTips);
        QVERIFY(!own.isNull());
        QVERIFY(onDark == own);
    }

private:
    static QImage picture(const QString& window) {
        AllWindows all;
        const FakeTimeSource clock(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
        all.main.SetTimeSource(&clock);
        QWidget* w = all.byName(window);
        w->show();
        QApplication::processEvents();
        if (QWidget* focus = w->focusWidget())
            focus->clearFocus(); // the text cursor blinks
        return w->grab().toImage();
    }
};

QTEST_MAIN(TestTextFits)
#include "tst_textfits.moc"
