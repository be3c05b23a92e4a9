#pragma once
#include "session/sessionstore.h"
#include <QAbstractTableModel>
#include <optional>
#include <vector>

// The list of the journal's sessions, newest first: number, start, end, readings, records, the meter, and
// the place of the measurement (empty until sessions name one), and whether the laboratory's server has it. A session that did not end normally says
// so in its end column, after the time of its last value kept; the run in progress says that it goes on, and
// a session that another program is writing now says so too.
class SessionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Start, End, Readings, Records, Server, Meter, Place, Count };
    using QAbstractTableModel::QAbstractTableModel;

    void setSessions(std::vector<SessionSummary> sessions, std::optional<std::int64_t> current);
    const std::vector<SessionSummary>& sessions() const { return sessions_; }
    const SessionSummary* at(int row) const;
    bool isCurrent(int row) const;
    // This run's session or one that another program is writing now: it cannot be deleted.
    bool isLive(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "13.12.2026 09:05:37" whatever the locale.
    static QString DateTimeText(const QDateTime& t);
    // "ЛРГ/24 гол.1, ttyUSB0"; empty before the meter was identified.
    static QString MeterText(const SessionSummary& s);
    // The end as the list shows it: the wall clock at the normal end, except that a clock set back never
    // makes a session end before it began (then its start and its length). Empty: it has no end.
    static std::optional<QDateTime> EndShown(const SessionSummary& s);
    // The wall clock was set during the session: its span on the clock differs from its length by more
    // than a minute.
    static bool ClockWasSet(const SessionSummary& s);
    // "36 с", "5 мин 3 с", "2 ч 5 мин".
    static QString LengthText(std::int64_t seconds);
    // An end in the list: "09:24:05" the day it began, else with its date.
    static QString EndText(const SessionSummary& s, const QDateTime& end);
    static inline const QString TextGoesOn = QStringLiteral("идёт");
    static inline const QString TextWriting = QStringLiteral("идёт запись");
    static inline const QString TextCutShort = QStringLiteral("прерван");
    // Whether the laboratory's server has the session whole, in the column "Сервер".
    static inline const QString TextOnServer = QStringLiteral("на сервере");
    static inline const QString TextToSend = QStringLiteral("ждёт отправки");

private:
    QString text(const SessionSummary& s, int column, bool current) const;

    std::vector<SessionSummary> sessions_;
    std::optional<std::int64_t> current_;
};
