#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::ads {

/// Answers that the simulated network sends after a delay. The main thread runs them when it
/// pumps, between frames. Two clocks:
/// - game clock (deterministic): an answer is due once the game time given to Pump reaches
///   it; no thread, so a seeded run repeats exactly;
/// - wall clock: a thread of its own waits out each delay and hands the answer over; Pump
///   runs what has been handed over. Game code never runs on that thread.
class CallbackQueue {
  public:
    enum class Clock { Game, Wall };

    explicit CallbackQueue(Clock clock);
    ~CallbackQueue();
    CallbackQueue(const CallbackQueue&) = delete;
    CallbackQueue& operator=(const CallbackQueue&) = delete;

    Clock GetClock() const { return clock_; }

    /// Runs `fn` on the main thread once `delaySeconds` have passed after `now` (the clock's
    /// current time as the caller last pumped it).
    void Post(double delaySeconds, std::function<void()> fn);
    /// Runs every answer that is due, in the order they fell due (ties in posting order).
    /// Answers posted while pumping wait for the next pump.
    int Pump(double gameTime);
    /// The time answers are measured from: the last pumped game time, or seconds of the
    /// steady clock since the queue was made.
    double Now() const;
    /// Answers not yet run.
    size_t Pending() const;

  private:
    struct Item {
        double due;
        uint64_t seq;
        std::function<void()> fn;
    };
    static bool Later(const Item& a, const Item& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
    double WallNow() const;
    void Worker();

    Clock clock_;
    double gameNow_ = 0.0;
    uint64_t nextSeq_ = 0;
    std::vector<Item> waiting_;  // a heap, earliest on top
    std::vector<Item> ready_;    // handed over by the worker
    std::vector<Item> running_;  // reused by Pump
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread worker_;
    std::chrono::steady_clock::time_point epoch_;
};

}  // namespace engine::ads
