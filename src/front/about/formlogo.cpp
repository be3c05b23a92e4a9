#include "about/formlogo.h"
#include "platform/faces.h"
#include "platform/resources.h"
#include "toolkit/windowlook.h"
#include "ui_formlogo.h"
#include <QMouseEvent>
#include <QScreen>
#include <QTextCursor>
#include <cmath>

namespace {
const QColor SkyBlue(166, 202, 240);

// The panel was drawn for Times New Roman; it is drawn in a face made to its widths.
QFont memoFont(int pixelSize, bool italic) {
    QFont font = SerifFont(pixelSize);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

void paintBackground(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The memos are exactly as high as their lines in Times New Roman, whose line is 1.107 of its character
// height (ascent 0.891, descent 0.216). The lines keep that pitch whatever face draws them: a taller line
// would cut off the last line of a memo.
int timesLinePitch(int pixelSize) {
    return static_cast<int>(std::ceil(pixelSize * 1.107));
}

// Read-only, borderless, every line centred, black on the panel's sky blue (a desktop theme's text colour
// could be white, which cannot be read there).
void styleMemo(QTextEdit* memo, const QFont& font) {
    memo->setFont(font);
    paintBackground(memo, QPalette::Base, SkyBlue);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, Qt::black);
    memo->setPalette(palette);
    memo->document()->setDocumentMargin(0);
    QTextCursor all(memo->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    format.setLineHeight(timesLinePitch(font.pixelSize()), QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(format);
}
} // namespace

TFLogo::TFLogo(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::TFLogo>()) {
    initEmbeddedResources();
    ui_->setupUi(this);
    setFixedSize(size());
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    const QColor buttonFace = palette().color(QPalette::Button);
    paintBackground(this, QPalette::Window, buttonFace);
    paintBackground(ui_->PanelLogo, QPalette::Window, buttonFace);
    paintBackground(ui_->PanelAtributi, QPalette::Window, SkyBlue);
    ui_->ImageZELT->setPixmap(QPixmap(QStringLiteral(":/pictures/logo.png")));
    styleMemo(ui_->Memo1, memoFont(17, false));
    styleMemo(ui_->Memo2, memoFont(16, true));
    styleMemo(ui_->Memo3, memoFont(13, false));
    styleMemo(ui_->Memo4, memoFont(13, false));
    ChainFocus({ui_->Memo1, ui_->Memo2, ui_->Memo3, ui_->Memo4}); // top to bottom, as they are read

    watchClicks(ui_->PanelLogo, &TFLogo::PanelLogoClick);
    watchClicks(ui_->ImageZELT, &TFLogo::ImageZELTClick);
    watchClicks(ui_->PanelAtributi, &TFLogo::PanelAtributiClick);
    const std::pair<QTextEdit*, void (TFLogo::*)()> memos[] = {{ui_->Memo1, &TFLogo::Memo1Click},
                                                               {ui_->Memo2, &TFLogo::Memo2Click},
                                                               {ui_->Memo3, &TFLogo::Memo3Click},
                                                               {ui_->Memo4, &TFLogo::Memo4Click}};
    // A memo's mouse events go to its viewport, not to the memo itself.
    for (const auto& [memo, handler] : memos) {
        watchClicks(memo, handler);
        watchClicks(memo->viewport(), handler);
    }
}

TFLogo::~TFLogo() = default;

void TFLogo::watchClicks(QWidget* widget, void (TFLogo::*handler)()) {
    clickHandlers_.emplace_back(widget, handler);
    widget->installEventFilter(this);
}

// A click is a left-button release over the control that was pressed.
bool TFLogo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (const auto& [widget, handler] : clickHandlers_) {
            if (widget != watched)
                continue;
            if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
                (this->*handler)();
                return true;
            }
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFLogo::PanelLogoClick() {
    close();
}
void TFLogo::ImageZELTClick() {
    close();
}
void TFLogo::PanelAtributiClick() {
    close();
}
void TFLogo::Memo1Click() {
    close();
}
void TFLogo::Memo2Click() {
    close();
}
void TFLogo::Memo3Click() {
    close();
}
void TFLogo::Memo4Click() {
    close();
}
