#pragma once
#include <QObject>
#include <QString>

class QTimer;
class StatusPanels;

// A message panel in which a refusal stays readable: for holdMs after it is shown, the background
// texts (a search's progress, a periodic "not found") wait; the last of them lands when the hold ends,
// unless something else has taken the panel meanwhile.
class HeldMessage : public QObject {
public:
    HeldMessage(StatusPanels* panels, int panel, int holdMs, QObject* parent);
    void showRefusal(const QString& text);
    // The refusal is still held and still the panel's text.
    bool refusalShown() const;
    // A background text: shown now, or held back until the refusal's time is up.
    void showBackground(const QString& text);
    // Ends the hold at once; a held-back text lands if the refusal is still shown.
    void endHold();

private:
    StatusPanels* panels_;
    int panel_;
    QTimer* hold_;
    QString refusal_;
    QString held_;
};
