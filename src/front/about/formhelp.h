#pragma once
#include <QWidget>
#include <memory>

namespace Ui {
class TFHelp;
}

// Window TFHelp, the user instructions; created hidden at start-up and shown or hidden for the rest of the
// run. The user may edit the text; the edit lasts until the program ends, as hiding keeps it.
class TFHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFHelp(QWidget* parent = nullptr);
    ~TFHelp() override;

public slots:
    void ButtonCloseHelpClick();

private:
    std::unique_ptr<Ui::TFHelp> ui_;
};
