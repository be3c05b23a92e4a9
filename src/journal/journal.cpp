#include "journal/journal.h"
#include <QDir>
#include <QStandardPaths>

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
        path, Moment::FromDateTime(started),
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

void Journal::Follow(const MeasurementRun& run) {
    for (std::size_t i = 0; i < run.points().size(); ++i)
        NamePoint(static_cast<std::uint16_t>(i), run.points().at(static_cast<std::uint16_t>(i)));
    connect(&run, &MeasurementRun::PointNamed, this, &Journal::NamePoint);
    connect(&run.live(), &RowStore::Appended, this,
            [this, &run](std::size_t i) { AddReading(run.live().at(i)); });
    connect(&run.logger(), &RowStore::Appended, this,
            [this, &run](std::size_t i) { AddRecord(run.logger().at(i)); });
    connect(&run, &MeasurementRun::IdentityChanged, this, &Journal::SetIdentity);
    connect(&run, &MeasurementRun::MeterChanged, this, &Journal::SetMeter);
    connect(&run, &MeasurementRun::CurrentPointChanged, this, &Journal::ChangePoint);
    connect(&run, &MeasurementRun::PointAssigned, this, &Journal::Assign);
}

void Journal::ChangePoint(std::uint16_t index) {
    writer_->Post(PointChange{Moment::FromDateTime(QDateTime::currentDateTime()), index});
}

void Journal::Assign(const PointAssignment& assignment) {
    writer_->Post(assignment);
}

void Journal::NamePoint(std::uint16_t index, const MeasurementPoint& point) {
    writer_->Post(PointName{index, point});
}

void Journal::AddReading(const Reading& reading) {
    writer_->Post(reading);
}

void Journal::AddRecord(const LoggerEntry& record) {
    writer_->Post(record);
}

void Journal::SetIdentity(const MeasurementIdentity& identity) {
    writer_->Post(identity);
}

void Journal::SetMeter(const MeterIdentity& meter) {
    writer_->Post(meter);
}

bool Journal::Finish(const QDateTime& ended, int timeoutMs) {
    writer_->Post(SessionEnd{Moment::FromDateTime(ended)});
    return writer_->Stop(timeoutMs);
}

bool Journal::WaitWritten(int timeoutMs) const {
    return writer_->WaitWritten(timeoutMs);
}
