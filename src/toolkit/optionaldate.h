#pragma once
#include <QDate>

class QDateEdit;

// A date edit whose lowest date stands for none: it shows "не указана" there, and Tab moves on from it
// (showing that text, the edit would keep Tab for date sections that are not there).
void MakeDateOptional(QDateEdit* edit, const QDate& none);
// The edit's date, invalid where it shows none.
QDate OptionalDate(const QDateEdit* edit);
// Shows the date, or none for an invalid one.
void SetOptionalDate(QDateEdit* edit, const QDate& date);
