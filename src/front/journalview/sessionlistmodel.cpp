/*
 * Presents the journal's session summaries as a read-only table of eight columns, answering the
 * display, colour, tooltip and alignment roles. setSessions replaces the whole list and the id of
 * this run's session in one model reset; every cell is then derived from these two when a view
 * asks. The static helpers format dates, ends, lengths and meters from a summary alone and keep no
 * state. Rows outside the list have no summary and give empty data.
 */
#include "journalview/sessionlistmodel.h"
#include <QBrush>
#include <QColor>
#include <cstdlib>

namespace {
// In the order of the Column enum: headerData indexes it by section.
const QString Headers[] = {QStringLiteral("№"),
                           QStringLiteral("Начало"),
                           QStringLiteral("Конец"),
                           QStringLiteral("Показаний"),
                           QStringLiteral("Записей"),
                           QStringLiteral("Сервер"),
                           QStringLiteral("Прибор"),
                           QStringLiteral("Место измерений")};
}

void SessionListModel::setSessions(std::vector<SessionSummary> sessions,
                                   std::optional<std::int64_t> current) {
    // A reset makes attached views drop their rows and selection and read everything again.
    beginResetModel();
    sessions_ = std::move(sessions);
    current_ = current;
    endResetModel();
}

const SessionSummary* SessionListModel::at(int row) const {
    // Negative rows and rows past the end give null, which every caller below checks.
    return row >= 0 && static_cast<std::size_t>(row) < sessions_.size()
               ? &sessions_[static_cast<std::size_t>(row)]
               : nullptr;
}

bool SessionListModel::isCurrent(int row) const {
    const SessionSummary* s = at(row);
    return s && current_ && s->id == *current_;
}

bool SessionListModel::isLive(int row) const {
    const SessionSummary* s = at(row);
    return s && (isCurrent(row) || s->live);
}

std::optional<QDateTime> SessionListModel::EndShown(const SessionSummary& s) {
    if (!s.ended)
        return std::nullopt;
    // A clock set back can put the end before the start; then the start plus the length is shown:
    // started 10:00, ended 09:50 by the clock, 1200 s long, shows 10:20.
    if (s.lengthSeconds && *s.ended < s.started)
        return s.started.addSecs(*s.lengthSeconds);
    return s.ended;
}

bool SessionListModel::ClockWasSet(const SessionSummary& s) {
    // Started 10:00, ended 10:30 by the clock and 1200 s long differ by 600 s: the clock was set.
    return s.ended && s.lengthSeconds && std::abs(s.started.secsTo(*s.ended) - *s.lengthSeconds) > 60;
}

QString SessionListModel::LengthText(std::int64_t seconds) {
    // 7503 s gives h 2, m 5, sec 3, shown as "2 ч 5 мин"; seconds show only below an hour.
    const std::int64_t h = seconds / 3600, m = seconds / 60 % 60, sec = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1 ч %2 мин").arg(h).arg(m);
    if (m > 0)
        return QStringLiteral("%1 мин %2 с").arg(m).arg(sec);
    return QStringLiteral("%1 с").arg(sec);
}

int SessionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(sessions_.size());
}

int SessionListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count;
}

QString SessionListModel::DateTimeText(const QDateTime& t) {
    return t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString SessionListModel::MeterText(const SessionSummary& s) {
    QString text = s.model;
    if (!s.config.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + s.config;
    if (!s.port.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + s.port;
    return text;
}

// The time alone when the run ended the day it began.
QString SessionListModel::EndText(const SessionSummary& s, const QDateTime& end) {
    return end.date() == s.started.date() ? end.toString(QStringLiteral("HH:mm:ss")) : DateTimeText(end);
}

QString SessionListModel::text(const SessionSummary& s, int column, bool current) const {
    switch (column) {
    case Number:
        return QString::number(s.id);
    case Start:
        return DateTimeText(s.started);
    case End:
        // Checked in order: this run, then another program writing, then a normal end, then the
        // last value kept marked as cut short.
        if (current)
            return TextGoesOn;
        if (s.live)
            return TextWriting;
        if (const auto end = EndShown(s))
            return EndText(s, *end);
        // Cut short: where it ends as far as the journal knows, and that it was cut short.
        if (const auto last = s.lastKept())
            return EndText(s, *last) + QStringLiteral(" (") + TextCutShort + QLatin1Char(')');
        // Nothing is kept and no end is known: empty only for a session marked clean, else just
        // "прерван".
        return s.clean == true ? QString() : TextCutShort;
    case Readings:
        return QString::number(s.readings);
    case Records:
        return QString::number(s.records);
    case Server:
        if (!s.onServer)
            return QString();
        return *s.onServer ? TextOnServer : TextToSend;
    case Meter:
        return MeterText(s);
    default:
        // The remaining column is Place.
        return s.workplace;
    }
}

QVariant SessionListModel::data(const QModelIndex& index, int role) const {
    const SessionSummary* s = at(index.row());
    if (!s || index.column() < 0 || index.column() >= Count)
        return {};
    const bool current = isCurrent(index.row());
    // Without an end and without its program: cut short, whether or not a later start has marked it yet.
    const bool cutShort = !isLive(index.row()) && !s->ended && s->clean != true;
    switch (role) {
    case Qt::DisplayRole:
        return text(*s, index.column(), current);
    case Qt::ForegroundRole:
        if (cutShort && index.column() == End)
            return QBrush(QColor(0xC0, 0x00, 0x00));
        return {};
    case Qt::ToolTipRole: {
        QString note;
        // When a value was kept, the note gives its time and a lower bound on the length, 0 when
        // no length is known.
        if (cutShort && s->lastKept())
            note = QStringLiteral("Программа закрылась не через «Выход»: сеанс прерван; последнее сохранённое "
                                  "значение — %1, сеанс длился не меньше %2; его данные сохранены")
                       .arg(DateTimeText(*s->lastKept()), LengthText(s->length().value_or(0)));
        else if (cutShort)
            note =
                QStringLiteral("Программа закрылась не через «Выход»: сеанс прерван, его данные сохранены");
        else if (s->live && !current)
            note = QStringLiteral("Сеанс записывает другая программа, которая сейчас работает; удалить его "
                                  "нельзя");
        else if (ClockWasSet(*s))
            note = QStringLiteral("Часы компьютера переводились во время сеанса: при его завершении они "
                                  "показывали %1; сеанс длился %2")
                       .arg(DateTimeText(*s->ended), LengthText(*s->lengthSeconds));
        // The end (with its date and "прерван"), the meter and the place may be cut to their columns' width:
        // whole here.
        if (index.column() == End || index.column() == Meter || index.column() == Place) {
            // The full cell text goes first, the note after it on a new line.
            const QString whole = text(*s, index.column(), current);
            if (!whole.isEmpty())
                return note.isEmpty() ? whole : whole + QLatin1Char('\n') + note;
        }
        return note.isEmpty() ? QVariant() : QVariant(note);
    }
    case Qt::TextAlignmentRole:
        // The numeric columns are right-aligned so their digits line up.
        if (index.column() == Number || index.column() == Readings || index.column() == Records)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant SessionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < Count)
        return Headers[section];
    // Vertical headers and other roles are left to the base model.
    return QAbstractTableModel::headerData(section, orientation, role);
}
