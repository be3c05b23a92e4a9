#pragma once
#include <QString>

// Whether a written .xlsx file is whole: a zip whose closing record and central directory agree, every
// part of which inflates to the size and checksum the directory gives, and every XML part of which ends
// by closing its root element. The library writes each part through a temporary file without looking at
// the writes, and reports success when only the last bytes of the zip failed to reach the disk; this is
// what tells a protocol cut short by a full disk from a whole one. why says what is wrong.
bool XlsxIsWhole(const QString& path, QString* why = nullptr);
