#pragma once
#include "journal/journalreader.h"

// A session of another computer is looked at, never changed: its journal is the one that measured it.
class FetchedStore final : public SessionStore {
public:
    explicit FetchedStore(const QString& path) : reader_(path) {}
    std::vector<SessionSummary> Sessions(StoreResult* result) override { return reader_.Sessions(result); }
    StoreResult Load(std::int64_t session, MeasurementRun& run, const Progress& progress) override {
        return reader_.Load(session, run, progress);
    }
    StoreResult Delete(std::int64_t) override { return refused(); }
    StoreResult ReclaimSpace() override { return {}; }
    StoreResult AddCorrection(std::int64_t, const PointAssignment&, const MeasurementPoint&) override {
        return refused();
    }
    StoreResult CorrectFacts(std::int64_t, const SessionFacts&, const SessionFacts&,
                             const FactCorrection&) override {
        return refused();
    }
    bool ReadOnly() const override { return true; }
    void CancelWhen(const std::atomic<bool>* flag) override { reader_.CancelWhen(flag); }

private:
    static StoreResult refused() {
        return {StoreResult::Kind::ReadOnly,
                QStringLiteral("Замер с сервера лаборатории только просматривается: "
                               "исправляют его в журнале компьютера, где он снят")};
    }
    JournalReader reader_;
};
