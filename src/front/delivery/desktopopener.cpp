#include "delivery/desktopopener.h"
#include <QDesktopServices>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {
constexpr int AnswerWaitMs = 5000;

void openNow(const QString& path, QObject* context, const std::function<void(bool)>& done) {
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    const QPointer<QObject> guard(context);
    // Always afterwards, never inside the call: the caller's state is the same either way.
    QTimer::singleShot(0, context, [guard, done, opened] {
        if (guard)
            done(opened);
    });
}
} // namespace

void OpenWithDesktop(const QString& path, QObject* context, std::function<void(bool opened)> done) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // On freedesktop systems the opener only starts a launcher and reports that it started, not whether an
    // application took the file; the desktop's table of default applications is asked first.
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!query.isEmpty()) {
        auto* process = new QProcess(context);
        auto answered = std::make_shared<bool>(false);
        // hasApplication: the table names one, or there was no telling (leave it to the opener then).
        auto answer = [process, path, done, answered](bool hasApplication) {
            if (std::exchange(*answered, true))
                return;
            process->disconnect();
            if (process->state() != QProcess::NotRunning)
                process->kill();
            process->deleteLater();
            done(hasApplication && QDesktopServices::openUrl(QUrl::fromLocalFile(path)));
        };
        QObject::connect(process, &QProcess::finished, process,
                         [process, answer](int code, QProcess::ExitStatus status) {
                             answer(status == QProcess::NormalExit && code == 0 &&
                                    !process->readAllStandardOutput().trimmed().isEmpty());
                         });
        QObject::connect(process, &QProcess::errorOccurred, process, [answer](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                answer(true);
        });
        QTimer::singleShot(AnswerWaitMs, process, [answer] { answer(true); });
        process->start(query, {QStringLiteral("query"), QStringLiteral("default"),
                               QMimeDatabase().mimeTypeForFile(path).name()});
        return;
    }
#endif
    openNow(path, context, done);
}
