#pragma once
#include <QDateTime>
#include <QString>

// Where the program puts what it writes for the user (spreadsheet protocols, assessment reports):
// "Протоколы" in the user's documents folder. Without a home folder it is in the system's temporary
// folder, a place the user can still find, and every file written there should be reported with its path.
QString ProtocolFolder();
// The system knows no home folder for the user.
bool HomeFolderUnknown();
// A new file's path in folder: "stem yyyy-MM-dd HH-mm-ss.suffix", numbered " (2)", " (3)", ... when a file
// of that name is there already, so that nothing written before is overwritten.
QString NewFilePath(const QString& folder, const QString& stem, const QDateTime& made, const QString& suffix);
// "stem.suffix" in folder, numbered " (2)", " (3)", ... when a file of that name is there already.
QString FreeFilePath(const QString& folder, const QString& stem, const QString& suffix);
