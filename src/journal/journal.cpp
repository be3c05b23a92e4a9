#include "journal/journal.h"
#include <QDir>
#include <QStandardPaths>
#include <algorithm>

QString Journal::DefaultPath() {
    if (const QString path = qEnvironmentVariable("ZEVADAV_JOURNAL"); !path.isEmpty())
        return path;
        // GenericDataLocation is $XDG_DATA_HOME (~/.local/share) here and %LOCALAPPDATA% on Windows, where
        // folders are named as the program is.
#ifdef Q_OS_WIN
    const QString folder = QStringLiteral("Zevadav");
#else
    const QString folder = QStringLiteral("zevadav");
#endif
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(folder + QStringLiteral("/journal.sqlite"));
}

Journal::Journal(const QString& path, const QDateTime& started, QObject* parent, int pageLimit)
    : QObject(parent), path_(path), link_(std::make_shared<Link>()) {
    link_->journal = this;
    writer_ = std::make_unique<JournalWriter>(
        path, started,
        [link = link_](const JournalWriter::Event& event) {
            std::lock_guard lock(link->mutex);
            if (link->journal)
                QMetaObject::invokeMethod(
                    link->journal, [journal = link->journal, event] { journal->report(event); },
                    Qt::QueuedConnection);
        },
        pageLimit);
}

Journal::~Journal() {
    {
        std::lock_guard lock(link_->mutex);
        link_->journal = nullptr;
    }
    writer_.reset(); // writes what is pending; the session stays unfinished unless Finish ran
}

void Journal::report(const JournalWriter::Event& event) {
    if (event.kind == JournalWriter::Event::Kind::Opened) {
        session_ = event.session;
        emit Opened(event.opening.unfinished, event.opening.setAside);
    } else if (failure_.isEmpty()) {
        failure_ = event.text;
        emit Failed(event.text);
    }
}

std::uint16_t Journal::pointNumber(const MeasurementPoint& point) {
    const auto found = std::find(points_.begin(), points_.end(), point);
    if (found != points_.end())
        return static_cast<std::uint16_t>(found - points_.begin());
    if (points_.size() >= 0xFFFF)
        return 0xFFFE;
    points_.push_back(point);
    const auto n = static_cast<std::uint16_t>(points_.size() - 1);
    writer_->Post(PointName{n, point});
    return n;
}

void Journal::AddReading(const Reading& reading, const MeasurementPoint& point) {
    Reading r = reading;
    r.point = pointNumber(point);
    writer_->Post(r);
}

void Journal::AddRecord(const LoggerEntry& record, const MeasurementPoint& point) {
    LoggerEntry e = record;
    e.point = pointNumber(point);
    writer_->Post(e);
}

void Journal::SetIdentity(const MeasurementIdentity& identity) {
    writer_->Post(identity);
}

void Journal::SetMeter(const QString& model, const QString& config, const QString& port) {
    writer_->Post(MeterIdentity{model, config, port});
}

bool Journal::Finish(const QDateTime& ended, int timeoutMs) {
    writer_->Post(SessionEnd{ended});
    return writer_->Stop(timeoutMs);
}

bool Journal::WaitWritten(int timeoutMs) const {
    return writer_->WaitWritten(timeoutMs);
}
