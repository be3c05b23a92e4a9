#include "about/formhelp.h"
#include "toolkit/windowlook.h"
#include "ui_formhelp.h"
#include <QProxyStyle>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace {
// The instructions' lines were broken by hand for the room beside a scroll bar of 14 pixels, the width
// the Linux program's style gives it; Windows' own style gives 17, and the longest line ("... увеличению
// масштаба ") would break before its last word. The memo's scroll bar keeps the platform's drawing at
// that width.
class HelpScrollBarStyle final : public QProxyStyle {
public:
    static constexpr int Extent = 14;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_ScrollBarExtent ? std::min(value, Extent) : value;
    }
};
} // namespace

TFHelp::TFHelp(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TFHelp>()) {
    ui_->setupUi(this);
    setFont(WindowFont());
    FixAndCentre(this);

    // The lines were broken by hand to fill the memo's width; its text starts a dot from the frame, as an
    // edit control's does, beside a scroll bar no wider than the Linux style's.
    ui_->MemoHelp->document()->setDocumentMargin(1);
    auto* narrow = new HelpScrollBarStyle;
    narrow->setParent(ui_->MemoHelp);
    ui_->MemoHelp->verticalScrollBar()->setStyle(narrow);
    QPalette palette = ui_->MemoHelp->palette();
    palette.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
    ui_->MemoHelp->setPalette(palette);

    connect(ui_->ButtonCloseHelp, &QPushButton::clicked, this, &TFHelp::ButtonCloseHelpClick);
    // Tab goes on to the button instead of writing a tab into the instructions.
    ui_->MemoHelp->setTabChangesFocus(true);
    ChainFocus({ui_->MemoHelp, ui_->ButtonCloseHelp});
}

TFHelp::~TFHelp() = default;

void TFHelp::ButtonCloseHelpClick() {
    close();
}
