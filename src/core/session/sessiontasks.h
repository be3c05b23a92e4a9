#pragma once
#include "session/sessionstore.h"
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

class MeasurementRun;

// Opening and deleting sessions of a store off the window's thread, so that a session of a million
// readings never holds the window: a thread of its own whose loop takes its tasks from a queue (as every
// worker of the program), each run on a store object of its own, in the order asked. Answers come on the
// thread that made this object; a task still running when it goes is cut short.
class SessionTasks : public QObject {
    Q_OBJECT
public:
    explicit SessionTasks(SessionStoreFactory store, QObject* parent = nullptr);
    ~SessionTasks() override;

    using Loaded = std::function<void(std::unique_ptr<MeasurementRun> run, const StoreResult& result)>;
    // Reads a session into a run of its own, which comes here whole. progress: the rows read so far, a
    // few times a second; prepare: what else is to be learnt of the run read, on the tasks' thread, before
    // it comes.
    void Load(std::int64_t session, std::function<void(std::size_t rows)> progress,
              std::function<void(const MeasurementRun& run)> prepare, Loaded done);
    // Deletes a session (deleted: how it went), then gives its pages back to the file system (reclaimed).
    void Delete(std::int64_t session, std::function<void(const StoreResult& result)> deleted,
                std::function<void()> reclaimed);
    // Lets a run go on the tasks' thread: a run of a million readings takes a while to free.
    void Dispose(std::unique_ptr<MeasurementRun> run);
    // A task is waiting or running.
    bool Busy() const;

    struct Shared;

private:
    void finished();

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QThread> thread_;
};
