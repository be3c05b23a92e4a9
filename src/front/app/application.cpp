#include "app/application.h"
#include <QMessageBox>
#include <QThread>
#include <exception>

ZevadavApplication::ZevadavApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The application name, not the display name: Qt appends a display name to every window title.
    setApplicationName(Title);
}

bool ZevadavApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showException(QString::fromUtf8(e.what()));
    } catch (...) {
        showException(QString());
    }
    return false;
}

void ZevadavApplication::showException(const QString& message) {
    // A box belongs to the window's thread; from any other it is shown there, without waiting for it.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [message] { QMessageBox::critical(nullptr, Title, message); },
            Qt::QueuedConnection);
        return;
    }
    QMessageBox::critical(nullptr, Title, message);
}
