#pragma once
#include <QString>
#include <functional>

class QObject;

// What the user is told about one kind of file the program writes for them, and where it goes.
struct Delivery {
    // The kind's own words: "Нет программы, которая открыла бы отчёт. Он записан в файл ...". The noun
    // stands in sentences made for a masculine one ("протокол", "отчёт").
    QString noun{};
    // The caption of the boxes that say the file was not made.
    QString failureCaption{};
    // What a failed write says: %1 the file, %2 the reason.
    QString writeFailed{};
    // The folder the file goes into; the protocol folder when empty.
    QString folder{};
    // What opens the written file (false: nothing could); the desktop's application for its type when empty.
    std::function<bool(const QString& path)> opener{};
    // While the desktop is asked, the answer waits on this object and is dropped if it goes first; the
    // application when null.
    QObject* context = nullptr;
    // Tells the user the file is there, in place of the boxes above: whether an application opened it,
    // and whether it went outside the user's home (no home folder). None: only what went wrong is told.
    std::function<void(const QString& path, bool opened, bool outsideHome)> announce{};
};

// Writes the whole file at path, or returns false with the reason and leaves no file.
using FileWriter = std::function<bool(const QString& path, QString* reason)>;
// A new file's path in the folder.
using FileNamer = std::function<QString(const QString& folder)>;

// Makes the folder, writes a new file in it, opens it in the desktop's application and tells the user what
// they need to know: why nothing was written, that nothing opened the file, or that it went to the folder
// outside their home. Returns the written file, empty when there is none.
QString Deliver(const Delivery& delivery, const FileNamer& name, const FileWriter& write);
