#pragma once
#include <QThread>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class Beeper;

struct Tone {
    int hz = 1000;
    int ms = 500;
};

// Plays alarm tones one after another on a thread of its own, so that the window never waits for a
// tone. The tones of one read cycle play in their order; a tone never overlaps the next, since the
// device plays one at a time and returns when it has played it. When cycles come faster than their tones
// play, only the latest cycle's tones wait: a new cycle replaces the tones that have not started yet,
// and the tone in hand plays to its end.
class TonePlayer {
public:
    // device: a tone device whose Beep returns when the tone has played (or has given up); it must
    // outlive the player.
    explicit TonePlayer(Beeper& device);
    // Drops the waiting tones and waits for the one in hand, which the device ends within its bound.
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // The tones of one cycle; an empty list changes nothing.
    void PlayCycle(const std::vector<Tone>& tones);
    // Tones not yet started.
    std::size_t Waiting() const;
    // Nothing waits and nothing plays.
    bool Idle() const;

private:
    void run();

    Beeper& device_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Tone> waiting_;
    bool playing_ = false;
    bool stopping_ = false;
    std::unique_ptr<QThread> worker_;
};
