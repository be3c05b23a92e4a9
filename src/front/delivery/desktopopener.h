#pragma once
#include <QString>
#include <functional>

class QObject;

// Opens a file in the application the desktop uses for its type, without the window waiting on the
// desktop: where the desktop has to be asked first, a process of its own asks it. done(opened) runs on
// context's thread once it is known whether an application took the file (false when none could), and
// not at all if context is gone by then.
void OpenWithDesktop(const QString& path, QObject* context, std::function<void(bool opened)> done);
