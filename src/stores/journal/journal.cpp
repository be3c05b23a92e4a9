#include "journal/journal.h"
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

namespace {
// Rows given to the writer from the stores per pass of the event loop, and how much may wait in its queue
// before the next pass: the window stays free and the queue small.
constexpr std::size_t RefillRows = 2000;

// Offers up to steps rows of store from missed on; true while some are still missed.
template <class Store>
bool Refill(JournalWriter& writer, std::optional<std::size_t>& missed, const Store& store,
            std::size_t steps) {
    for (; missed && *missed < store.size() && steps > 0 && writer.Offer(store.at(*missed)); --steps)
        ++*missed;
    if (missed && *missed >= store.size())
        missed.reset();
    return missed.has_value();
}
} // namespace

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

Journal::Journal(const QString& path, const QDateTime& started, QObject* parent, JournalTiming timing)
    : SessionRecorder(parent), path_(path), heldItems_(timing.heldItems), link_(std::make_shared<Link>()) {
    steady_.start();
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
        timing);
}

Journal::~Journal() {
    {
        std::lock_guard lock(link_->mutex);
        link_->journal = nullptr;
    }
    writer_.reset(); // writes what is pending; the session stays unfinished unless Finish ran
}

void Journal::report(const JournalWriter::Event& event) {
    using Kind = JournalWriter::Event::Kind;
    switch (event.kind) {
    case Kind::Opened:
        session_ = event.session;
        interrupted_ = event.opening.interrupted;
        if (run_ && !run_->sessionId())
            run_->SetSessionId(session_);
        emit Opened(event.opening.unfinished, event.opening.setAside);
        break;
    case Kind::Began:
        session_ = event.session;
        if (run_ && !run_->sessionId())
            run_->SetSessionId(session_);
        emit SessionBegan(event.session);
        break;
    case Kind::Held:
        writerHeld_ = true;
        // Held again while what waited is still being written: the same hold, already told.
        if (!std::exchange(heldBy_, event.text).isEmpty())
            break;
        readingsBeforeHold_ = event.readings;
        recordsBeforeHold_ = event.records;
        emit Held(event.text);
        break;
    case Kind::Resumed:
        writerHeld_ = false;
        refill();
        break;
    case Kind::Written:
        // Written again only once what waited, in the writer and in the run's stores, is in the file.
        if (heldBy_.isEmpty() || writerHeld_ || !failure_.isEmpty() || missedReadings_ || missedRecords_)
            break;
        heldBy_.clear();
        emit Resumed(event.readings - readingsBeforeHold_, event.records - recordsBeforeHold_);
        break;
    case Kind::Failed:
        if (!failure_.isEmpty())
            break;
        heldBy_.clear();
        writerHeld_ = false;
        failure_ = event.text;
        emit Failed(event.text);
        break;
    }
}

void Journal::Follow(MeasurementRun& run) {
    run_ = &run;
    if (session_)
        run.SetSessionId(session_);
    for (std::size_t i = 0; i < run.points().size(); ++i)
        NamePoint(static_cast<std::uint16_t>(i), run.points().at(static_cast<std::uint16_t>(i)));
    SetFacts(run.facts(), std::nullopt);
    connect(&run, &MeasurementRun::PointNamed, this, &Journal::NamePoint);
    connect(&run.live(), &RowStore::Appended, this, &Journal::takeReading);
    connect(&run.logger(), &RowStore::Appended, this, &Journal::takeRecord);
    connect(&run, &MeasurementRun::FactsChanged, this, &Journal::SetFacts);
    connect(&run, &MeasurementRun::MeterChanged, this, &Journal::SetMeter);
    connect(&run, &MeasurementRun::CurrentPointChanged, this, &Journal::ChangePoint);
    connect(&run, &MeasurementRun::PointAssigned, this, &Journal::Assign);
    // A new measurement: what the writer did not take of the one so far goes first, then the new session
    // with the run's facts, meter and points.
    connect(&run, &MeasurementRun::Restarted, this, [this] { BeginSession(QDateTime::currentDateTime()); });
}

void Journal::BeginSession(const QDateTime& now) {
    // The stores were emptied: what the writer could not take of them is gone with them (the run keeps it
    // no more than the window does); the session so far ends with what it has.
    missedReadings_.reset();
    missedRecords_.reset();
    const Moment at = Moment::FromDateTime(now);
    writer_->Post(SessionBegin{at, steady_.elapsed() / 1000, at});
    steady_.restart();
    if (!run_)
        return;
    for (std::size_t i = 0; i < run_->points().size(); ++i)
        NamePoint(static_cast<std::uint16_t>(i), run_->points().at(static_cast<std::uint16_t>(i)));
    facts_ = {};
    SetFacts(run_->facts(), std::nullopt);
    SetMeter(run_->meter());
}

void Journal::ChangePoint(std::uint16_t index) {
    writer_->Post(PointChange{Moment::FromDateTime(QDateTime::currentDateTime()), index});
}

void Journal::Assign(const PointAssignment& assignment) {
    writer_->Post(assignment);
}

// Once one row was not taken, the later ones wait for it in the store: the session keeps the run's order.
void Journal::takeReading(std::size_t index) {
    if (!missedReadings_ && !writer_->Offer(run_->live().at(index)))
        missedReadings_ = index;
}

void Journal::takeRecord(std::size_t index) {
    if (!missedRecords_ && !writer_->Offer(run_->logger().at(index)))
        missedRecords_ = index;
}

void Journal::refill() {
    if (writerHeld_)
        return; // held again: the next Resumed goes on from here
    if (run_) {
        const bool readings =
            Refill(*writer_, missedReadings_, run_->live(), std::min(writer_->Room(), RefillRows));
        const bool records =
            Refill(*writer_, missedRecords_, run_->logger(), std::min(writer_->Room(), RefillRows));
        if (readings || records) { // the next step once the writer has room
            QTimer::singleShot(writer_->Room() > 0 ? 0 : 20, this, &Journal::refill);
            return;
        }
    }
    writer_->TellWhenWritten();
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

void Journal::SetFacts(const SessionFacts& facts, const std::optional<FactCorrection>& correction) {
    writer_->Post(FactsChange{facts, facts_, correction});
    facts_ = facts;
}

void Journal::SetMeter(const MeterIdentity& meter) {
    writer_->Post(meter);
}

bool Journal::Finish(const QDateTime& ended, int timeoutMs) {
    if (run_) { // everything the writer did not take yet, before the end
        for (; missedReadings_ && *missedReadings_ < run_->live().size(); ++*missedReadings_)
            writer_->Post(run_->live().at(*missedReadings_));
        for (; missedRecords_ && *missedRecords_ < run_->logger().size(); ++*missedRecords_)
            writer_->Post(run_->logger().at(*missedRecords_));
    }
    writer_->Post(SessionEnd{Moment::FromDateTime(ended), steady_.elapsed() / 1000});
    return writer_->Stop(timeoutMs);
}

bool Journal::WaitWritten(int timeoutMs) const {
    return writer_->WaitWritten(timeoutMs);
}
