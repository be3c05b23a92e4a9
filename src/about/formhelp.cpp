#include "formhelp.h"
#include "toolkit/windowlook.h"
#include "ui_formhelp.h"
#include <QToolTip>

TFHelp::TFHelp(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TFHelp>()) {
    ui_->setupUi(this);
    setFont(WindowFont());
    FixAndCentre(this);

    // The lines were broken by hand to fill the memo's width; its text starts a dot from the frame, as an
    // edit control's does, so that the longest of them keeps to one line also beside the wider scroll bar
    // of Windows' own style.
    ui_->MemoHelp->document()->setDocumentMargin(1);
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
