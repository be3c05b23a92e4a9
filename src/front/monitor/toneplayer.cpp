#include "monitor/toneplayer.h"
#include "platform/beeper.h"

TonePlayer::TonePlayer(Beeper& device) : device_(device), worker_(QThread::create([this] { run(); })) {
    worker_->setObjectName(QStringLiteral("tones"));
    worker_->start();
}

TonePlayer::~TonePlayer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    worker_->wait();
}

void TonePlayer::PlayCycle(const std::vector<Tone>& tones) {
    if (tones.empty())
        return;
    {
        std::lock_guard lock(mutex_);
        waiting_.assign(tones.begin(), tones.end());
    }
    changed_.notify_all();
}

std::size_t TonePlayer::Waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

bool TonePlayer::Idle() const {
    std::lock_guard lock(mutex_);
    return waiting_.empty() && !playing_;
}

void TonePlayer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_)
            return;
        const Tone tone = waiting_.front();
        waiting_.pop_front();
        playing_ = true;
        lock.unlock();
        device_.Beep(tone.hz, tone.ms);
        lock.lock();
        playing_ = false;
    }
}
