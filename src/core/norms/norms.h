#pragma once
#include "norms/normtables.h"
#include <QString>

// The norms in force: a laboratory's own copy of the norms file in the settings folder where it is there
// and whole, else the tables shipped with the program (compiled in, so that they are always there).
struct Norms {
    NormBook book;   // every version of every table, each for its days
    QString file;    // the laboratory's file whose tables apply; empty when the shipped tables apply
    QString refused; // why the laboratory's file there was not taken, with its line; empty otherwise
    QByteArray text; // the text of the file whose tables apply (the shipped one's when they apply)
    // The tables in force on a day (today's when none is given).
    NormTables On(const QDate& day = QDate::currentDate()) const { return book.On(day); }
};

// The shipped norms file's name, and where a laboratory's copy of it goes: the program's settings folder
// (~/.config/zevadav on Linux, %LOCALAPPDATA%\zevadav on Windows).
inline const QString NormsFileName = QStringLiteral("microclimate-norms.txt");
QString LaboratoryNormsPath();
// The shipped file's text and tables, all of them and those in force on a day (today's when none is given).
QByteArray ShippedNormsText();
const NormBook& ShippedNorms();
NormTables ShippedTables(const QDate& day = QDate::currentDate());
// The norms in force with a laboratory's file at path (none there: the shipped ones, no refusal).
Norms LoadNorms(const QString& path = LaboratoryNormsPath());

// "Нормы, поставляемые с программой Zevadav" or "Нормы лаборатории ООО «Лаб» (файл /home/...)".
QString NormsOriginText(const Norms& norms);
// "Файл норм лаборатории /home/... не принят: строка 12: ... Действуют нормы, поставляемые с программой.";
// empty when nothing was refused.
QString NormsRefusalText(const Norms& norms, const QString& path = LaboratoryNormsPath());
