#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace engine::physics::detail {

/// The pairs that touch, as sorted keys, and what changed in the step being collected.
///
/// A step only measures the pairs that can have changed (those of bodies that moved); every other
/// pair carries over as it was, without being looked at, so a step costs what it measured and
/// not the size of a resting board. The buffers are kept between steps so that a steady state
/// allocates nothing.
class TouchSet {
  public:
    /// Room for this many touching pairs, so that a board waking bit by bit never grows the
    /// buffers in the middle of play.
    void Reserve(size_t pairs) {
        for (std::vector<uint64_t>* buffer :
             {&touching_, &bySecond_, &added_, &started_, &ended_}) {
            buffer->reserve(pairs);
        }
    }
    void BeginStep() {
        added_.clear();
        started_.clear();
        ended_.clear();
    }
    /// A pair measured as touching in this step; repeats are allowed.
    void Add(uint64_t key) { added_.push_back(key); }

    /// Appends the touching pairs whose key has `half` as its upper or lower 32 bits (a pair
    /// with `half` on both sides is appended twice).
    void AppendInvolving(uint32_t half, std::vector<uint64_t>& out) const {
        AppendRange(touching_, half, false, out);
        AppendRange(bySecond_, half, true, out);
    }

    /// Settles the step: `measured` are the touching pairs the step looked at (ascending, no
    /// repeats), which must include every touching pair it could have added again; those of
    /// them not added have ended, and every added pair not among them has started. After this
    /// WasTouching() still answers for the previous step.
    void Seal(std::span<const uint64_t> measured) {
        std::sort(added_.begin(), added_.end());
        added_.erase(std::unique(added_.begin(), added_.end()), added_.end());
        auto was = measured.begin();
        auto now = added_.begin();
        while (was != measured.end() || now != added_.end()) {
            if (now == added_.end() || (was != measured.end() && *was < *now)) {
                ended_.push_back(*was++);
            } else if (was == measured.end() || *now < *was) {
                started_.push_back(*now++);
            } else {
                ++was;
                ++now;
            }
        }
    }
    bool WasTouching(uint64_t key) const {
        return std::binary_search(touching_.begin(), touching_.end(), key);
    }
    /// Pairs that touch now and did not before, ascending; valid after Seal().
    const std::vector<uint64_t>& Started() const { return started_; }
    /// Pairs that touched before and no longer do, ascending; valid after Seal().
    const std::vector<uint64_t>& Ended() const { return ended_; }

    /// The sealed step's changes become the touching set.
    void EndStep() {
        for (const uint64_t key : ended_) {
            Erase(touching_, key);
            Erase(bySecond_, Swapped(key));
        }
        for (const uint64_t key : started_) {
            Insert(touching_, key);
            Insert(bySecond_, Swapped(key));
        }
    }

    template <class Predicate>
    void Forget(Predicate&& matches) {
        if (std::erase_if(touching_, matches) == 0) {
            return;
        }
        bySecond_.clear();
        for (const uint64_t key : touching_) {
            bySecond_.push_back(Swapped(key));
        }
        std::sort(bySecond_.begin(), bySecond_.end());
    }
    const std::vector<uint64_t>& Touching() const { return touching_; }

  private:
    static uint64_t Swapped(uint64_t key) { return key << 32 | key >> 32; }
    static void AppendRange(const std::vector<uint64_t>& keys, uint32_t upper, bool swapped,
                            std::vector<uint64_t>& out) {
        const uint64_t low = static_cast<uint64_t>(upper) << 32;
        for (auto it = std::lower_bound(keys.begin(), keys.end(), low);
             it != keys.end() && (*it >> 32) == upper; ++it) {
            out.push_back(swapped ? Swapped(*it) : *it);
        }
    }
    static void Erase(std::vector<uint64_t>& keys, uint64_t key) {
        const auto it = std::lower_bound(keys.begin(), keys.end(), key);
        if (it != keys.end() && *it == key) {
            keys.erase(it);
        }
    }
    static void Insert(std::vector<uint64_t>& keys, uint64_t key) {
        keys.insert(std::lower_bound(keys.begin(), keys.end(), key), key);
    }

    std::vector<uint64_t> touching_;
    std::vector<uint64_t> bySecond_;  ///< touching_ with the halves of each key swapped, sorted
    std::vector<uint64_t> added_;
    std::vector<uint64_t> started_;
    std::vector<uint64_t> ended_;
};

}  // namespace engine::physics::detail
