#pragma once
#include "journal/journalreader.h"
#include <QAbstractTableModel>
#include <optional>
#include <vector>

// The list of the journal's sessions, newest first: number, start, end, readings, records, the meter, and
// the place of the measurement (empty until sessions name one). A session that did not end normally says
// so in its end column; the run in progress says that it goes on.
class SessionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Start, End, Readings, Records, Meter, Place, Count };
    using QAbstractTableModel::QAbstractTableModel;

    void setSessions(std::vector<SessionSummary> sessions, std::optional<std::int64_t> current);
    const std::vector<SessionSummary>& sessions() const { return sessions_; }
    const SessionSummary* at(int row) const;
    bool isCurrent(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "13.12.2026 09:05:37" whatever the locale.
    static QString DateTimeText(const QDateTime& t);
    // "ЛРГ/24 гол.1, ttyUSB0"; empty before the meter was identified.
    static QString MeterText(const SessionSummary& s);
    static inline const QString TextGoesOn = QStringLiteral("идёт");
    static inline const QString TextCutShort = QStringLiteral("прерван");

private:
    QString text(const SessionSummary& s, int column, bool current) const;

    std::vector<SessionSummary> sessions_;
    std::optional<std::int64_t> current_;
};
