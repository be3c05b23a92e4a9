#pragma once
#include <QString>

class QSaveFile;

// Keeps what was written through a QSaveFile only when every write reached the disk: the buffer is
// flushed and the file's error looked at before the commit, since Qt 6.4's commit() reports success when
// the last buffered write failed (a full disk), which would keep a file cut short. On failure nothing is
// kept, the temporary file goes, and reason gets the system's words.
bool CommitWhole(QSaveFile& file, QString* reason = nullptr);
