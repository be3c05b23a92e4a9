#include "labserver/shortagewarning.h"
#include "delivery/messages.h"
#include "documents/protocolbook.h"
#include <QTimer>

void ShortageWarning::Starting(const QDate& day) {
    const ProtocolBook* book = ProtocolBook::Program();
    if (!book || !book->Register())
        return;
    const QString text = book->Register()->Shortage(day);
    if (text.isEmpty() || told_.contains(text))
        return;
    told_ << text;
    // Shown once the press that started it has been handled: the first exchange is already on its way.
    QTimer::singleShot(0, this, [text] { Messages::show(QMessageBox::Warning, Caption, text); });
}
