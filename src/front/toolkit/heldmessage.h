#pragma once
#include <QObject>
#include <QString>

class QTimer;
class StatusPanels;

// A message panel in which a message that must be read (a refusal, the result of an exchange the user
// asked for) stays readable: for holdMs after it is shown, the background texts (a search's progress, a
// periodic "not found", the read cycle's "reading") wait; the last of them lands when the hold ends,
// unless something else has taken the panel meanwhile.
class HeldMessage : public QObject {
public:
    HeldMessage(StatusPanels* panels, int panel, int holdMs, QObject* parent);
    // Shown now, whatever is held.
    void show(const QString& text);
    // whole: the whole of a message shown shortened (the panel's tooltip and description keep it).
    void showHeld(const QString& text, const QString& whole = {});
    // The held message is still held and still the panel's text.
    bool heldShown() const;
    // A background text: shown now, or held back until the held message's time is up.
    void showBackground(const QString& text);
    // Ends the hold at once; a held-back text lands if the held message is still shown.
    void endHold();

private:
    StatusPanels* panels_;
    int panel_;
    QTimer* hold_;
    QString shown_;
    QString held_;
};
