#include "optionaldate.h"
#include <QDateEdit>
#include <QKeyEvent>

namespace {
class TabPastNone final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = static_cast<QDateEdit*>(watched);
        if (event->type() == QEvent::KeyPress && edit->date() == edit->minimumDate()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                const bool forward = key == Qt::Key_Tab;
                // The next control Tab stops at, as the window's own Tab would find it.
                QWidget* next = edit;
                do
                    next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
                while (next != edit && (edit->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) ||
                                        !next->isEnabled() || !next->isVisibleTo(edit->window())));
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return false;
    }
};
} // namespace

void MakeDateOptional(QDateEdit* edit, const QDate& none) {
    edit->setMinimumDate(none);
    edit->setSpecialValueText(QStringLiteral("не указана"));
    edit->installEventFilter(new TabPastNone(edit));
}

QDate OptionalDate(const QDateEdit* edit) {
    return edit->date() == edit->minimumDate() ? QDate() : edit->date();
}

void SetOptionalDate(QDateEdit* edit, const QDate& date) {
    edit->setDate(date.isValid() ? date : edit->minimumDate());
}
