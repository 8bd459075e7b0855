#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace engine::physics::detail {

/// The pairs that touched in the last step, as sorted keys, and the pairs of the step being
/// collected. The buffers are kept between steps so that a steady state allocates nothing.
class TouchSet {
  public:
    /// Room for this many touching pairs, so that a board waking bit by bit never grows the
    /// buffers in the middle of play.
    void Reserve(size_t pairs) {
        for (std::vector<uint64_t>* buffer : {&touching_, &next_, &carried_, &added_}) {
            buffer->reserve(pairs);
        }
    }
    void BeginStep() {
        carried_.clear();
        added_.clear();
    }
    /// A pair that still touches because nothing about it could change; in ascending key order.
    void Carry(uint64_t key) { carried_.push_back(key); }
    void Add(uint64_t key) { added_.push_back(key); }

    /// Merges what was carried and added; after this, WasTouching() still answers for the
    /// previous step.
    void Seal() {
        std::sort(added_.begin(), added_.end());
        next_.clear();
        std::merge(carried_.begin(), carried_.end(), added_.begin(), added_.end(),
                   std::back_inserter(next_));
        next_.erase(std::unique(next_.begin(), next_.end()), next_.end());
    }
    bool WasTouching(uint64_t key) const {
        return std::binary_search(touching_.begin(), touching_.end(), key);
    }
    const std::vector<uint64_t>& Sealed() const { return next_; }

    /// Calls `ended(key)` for every previous pair that is not in the sealed set.
    template <class Ended>
    void ForEachEnded(Ended&& ended) const {
        auto current = next_.begin();
        for (const uint64_t key : touching_) {
            current = std::lower_bound(current, next_.end(), key);
            if (current == next_.end() || *current != key) {
                ended(key);
            }
        }
    }

    /// The sealed set becomes the previous one.
    void EndStep() { touching_.swap(next_); }

    template <class Predicate>
    void Forget(Predicate&& matches) {
        std::erase_if(touching_, matches);
    }
    const std::vector<uint64_t>& Touching() const { return touching_; }

  private:
    std::vector<uint64_t> touching_;
    std::vector<uint64_t> next_;
    std::vector<uint64_t> carried_;
    std::vector<uint64_t> added_;
};

}  // namespace engine::physics::detail
