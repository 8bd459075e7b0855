/*
 * Runs posted callbacks once their delay has passed, on whichever thread calls Pump. Post puts
 * each item in a heap under the mutex. With the wall clock, a worker thread moves due items to a
 * ready list that Pump takes whole; with the game clock there is no worker, and Pump advances the
 * time and pops due items itself.
 */
#include "engine/ads/CallbackQueue.h"

#include <algorithm>

namespace engine::ads {

CallbackQueue::CallbackQueue(Clock clock)
    : clock_(clock), epoch_(std::chrono::steady_clock::now()) {
    if (clock_ == Clock::Wall) {
        worker_ = std::thread([this] { Worker(); });
    }
}

// Callbacks still waiting or ready are dropped without being run.
CallbackQueue::~CallbackQueue() {
    if (worker_.joinable()) {
        {
            // Set under the lock, so the worker cannot miss it between testing stop_ and going to
            // sleep.
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
}

double CallbackQueue::WallNow() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

double CallbackQueue::Now() const {
    if (clock_ == Clock::Wall) {
        return WallNow();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return gameNow_;
}

void CallbackQueue::Post(double delaySeconds, std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const double base = clock_ == Clock::Wall ? WallNow() : gameNow_;
        waiting_.push_back(Item{base + std::max(0.0, delaySeconds), nextSeq_++, std::move(fn)});
        std::push_heap(waiting_.begin(), waiting_.end(), Later);
    }
    wake_.notify_all();
}

size_t CallbackQueue::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_.size() + ready_.size();
}

void CallbackQueue::Worker() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (waiting_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const double due = waiting_.front().due;
        const double now = WallNow();
        if (due > now) {
            // A Post may end this wait early; the loop then looks at the front again, as the new
            // item may be due sooner.
            wake_.wait_for(lock, std::chrono::duration<double>(due - now));
            continue;
        }
        std::pop_heap(waiting_.begin(), waiting_.end(), Later);
        ready_.push_back(std::move(waiting_.back()));
        waiting_.pop_back();
    }
}

int CallbackQueue::Pump(double gameTime) {
    running_.clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (clock_ == Clock::Game) {
            // Game time never runs backwards here, even if the caller's does.
            gameNow_ = std::max(gameNow_, gameTime);
            // The margin absorbs rounding: 0.2 posted at 0.1 is due at 0.30000000000000004, yet
            // runs at 0.3.
            while (!waiting_.empty() && waiting_.front().due <= gameNow_ + 1e-9) {
                std::pop_heap(waiting_.begin(), waiting_.end(), Later);
                running_.push_back(std::move(waiting_.back()));
                waiting_.pop_back();
            }
        } else {
            running_.swap(ready_);
        }
    }
    // The worker hands items over in due order already; the game clock pops them in order.
    int ran = 0;
    // The lock is released by now, so a callback may call Post; what it posts waits for a later
    // Pump, even with zero delay.
    for (Item& item : running_) {
        item.fn();
        ++ran;
    }
    running_.clear();
    return ran;
}

}  // namespace engine::ads
