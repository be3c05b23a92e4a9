#include "formregister.h"
#include "toolkit/windowlook.h"
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFRegister::TFRegister(std::vector<RegisteredWorkplace> workplaces, QWidget* parent)
    : QDialog(parent), workplaces_(std::move(workplaces)), list_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("FRegister"));
    setWindowTitle(QStringLiteral("Реестр рабочих мест"));
    setFont(WindowFont());
    list_->setObjectName(QStringLiteral("ListWorkplaces"));
    list_->setAccessibleName(QStringLiteral("Рабочие места реестра"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Заказчик"), QStringLiteral("Рабочее место"),
                            QStringLiteral("Номер"), QStringLiteral("Категория"),
                            QStringLiteral("Последний протокол")});
    for (const RegisteredWorkplace& w : workplaces_)
        list_->addTopLevelItem(new QTreeWidgetItem({w.customer, w.name, w.number,
                                                    CategoryKeys()[std::min(w.category, CategoryCount - 1)],
                                                    LastProtocolText(w)}));
    list_->header()->resizeSections(QHeaderView::ResizeToContents);
    list_->setCurrentItem(list_->topLevelItem(0));
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &TFRegister::accept);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Выбрать"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonChoose"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFRegister::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFRegister::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(720, 360);
}

QString TFRegister::LastProtocolText(const RegisteredWorkplace& w) {
    if (w.lastProtocol.isEmpty())
        return QStringLiteral("нет");
    QString text =
        QStringLiteral("№ %1 от %2").arg(w.lastProtocol, w.lastIssued.toString(QStringLiteral("dd.MM.yyyy")));
    if (!w.lastClass.isEmpty())
        text += QStringLiteral(", класс ") + w.lastClass;
    return text;
}

void TFRegister::accept() {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0)
        return;
    QDialog::accept();
    emit Chosen(workplaces_[std::size_t(row)]);
}
