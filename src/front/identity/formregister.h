#pragma once
#include "session/workplaceregister.h"
#include <QDialog>
#include <vector>

class QTreeWidget;

// Window "Реестр рабочих мест": the workplaces of the laboratory's register, one a row (customer, workplace,
// number, category of work, last protocol); "Выбрать" or a double click takes the row chosen, "Отмена"
// nothing.
class TFRegister : public QDialog {
    Q_OBJECT
public:
    TFRegister(std::vector<RegisteredWorkplace> workplaces, QWidget* parent = nullptr);
    // "№ 2026-003 от 14.12.2025, класс 3.1"; "нет" without one.
    static QString LastProtocolText(const RegisteredWorkplace& workplace);
    void accept() override;

signals:
    void Chosen(const RegisteredWorkplace& workplace);

private:
    std::vector<RegisteredWorkplace> workplaces_;
    QTreeWidget* list_;
};
