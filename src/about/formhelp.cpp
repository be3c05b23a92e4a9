#include "formhelp.h"
#include "toolkit/windowlook.h"
#include "ui_formhelp.h"
#include <QToolTip>

TFHelp::TFHelp(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    Ui::TFHelp ui;
    ui.setupUi(this);
    setFont(WindowFont());
    FixAndCentre(this);

    MemoHelp = ui.MemoHelp;
    ButtonCloseHelp = ui.ButtonCloseHelp;

    // The lines were broken by hand to fill the memo's width; its text starts close to the frame, as an
    // edit control's does, so that the longest of them keeps to one line.
    MemoHelp->document()->setDocumentMargin(2);
    QPalette palette = MemoHelp->palette();
    palette.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
    MemoHelp->setPalette(palette);

    connect(ButtonCloseHelp, &QPushButton::clicked, this, &TFHelp::ButtonCloseHelpClick);
    // Tab goes on to the button instead of writing a tab into the instructions.
    MemoHelp->setTabChangesFocus(true);
    ChainFocus({MemoHelp, ButtonCloseHelp});
}

void TFHelp::ButtonCloseHelpClick() {
    close();
}
