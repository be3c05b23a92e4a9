#pragma once
#include "norms/normtables.h"
#include <QByteArray>
#include <QString>
#include <optional>

// A norms file: UTF-8 text, a line at a time. "# ..." lines are comments. "название = ..." names the file.
// A table begins with its name in brackets ("[ТНС-индекс]") and the lines "документ = ", "таблица = " and
// "действует с = ДД.ММ.ГГГГ"; "действует по = ДД.ММ.ГГГГ", "примечание = " and "сверено = нет" (its
// values were not checked against the printed document) may follow. A table may stand more than once, each
// time for other days (a document replaced by another from a day on); its days may not overlap. Its rows
// are numbers separated by blanks (a decimal comma or point, one decimal at most; "22,0-24,0" without blanks
// is read as two numbers), with a period of the year ("тёплый", "холодный") and a category (Iа Iб IIа IIб
// III) where the table has them, and "-" where a time-of-stay table gives no time. The first six tables
// must be there; the others are taken where the file gives them. The shipped file
// (resources/norms/microclimate-norms.txt) shows every table.
//
// A file is taken whole or not at all: the first fault refuses it, with a text that names its line
// ("строка 12: ...").
std::optional<NormBook> ReadNorms(const QByteArray& text, QString* error = nullptr);

// The tables' names in brackets, as the file writes them.
QString TableName(NormTables::Table table);
