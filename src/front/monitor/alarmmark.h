#pragma once
#include "settings/alarms.h"
#include <QObject>
#include <QString>

class QLabel;

// Shows on a value label that its critical level is crossed, for as long as it stays crossed and
// whether or not the tone sounds (a noisy workshop, a laptop without speakers). The value is drawn on a
// black plate in an amber frame: the digits keep their own colour, red on black reads at 5.3:1 and lime
// at 15:1, and a plate that turns dark and framed is seen without telling colours apart. Which level is
// crossed is said in the label's tool tip and to assistive technology.
class AlarmMark : public QObject {
public:
    // caption: what the value is, as its panel names it ("tв., *C").
    AlarmMark(QLabel* label, const QString& caption);
    void Set(Crossing crossing);
    Crossing State() const { return state_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label_;
    QString caption_;
    Crossing state_ = Crossing::None;
};
