#pragma once
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class TFLogo;
}

// Window TFLogo, the about window; created hidden at start-up and shown or hidden for the rest of the run.
// It has no title bar: a click anywhere on it hides it. Beside the picture its memos give, top to bottom,
// the legal form and name, the line of business, the products, and the address and contacts.
class TFLogo : public QWidget {
    Q_OBJECT
public:
    explicit TFLogo(QWidget* parent = nullptr);
    ~TFLogo() override;

public slots:
    void PanelLogoClick();
    void ImageZELTClick();
    void PanelAtributiClick();
    void Memo1Click();
    void Memo2Click();
    void Memo3Click();
    void Memo4Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchClicks(QWidget* widget, void (TFLogo::*handler)());

    std::unique_ptr<Ui::TFLogo> ui_;
    std::vector<std::pair<QWidget*, void (TFLogo::*)()>> clickHandlers_;
};
