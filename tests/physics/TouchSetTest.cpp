#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/physics/PairKeys.h"
#include "engine/physics/TouchSet.h"

namespace {

using engine::physics::detail::SolidPairInvolves;
using engine::physics::detail::SolidPairKey;
using engine::physics::detail::TouchSet;

std::vector<uint64_t> Keys(std::initializer_list<std::pair<uint32_t, uint32_t>> pairs) {
    std::vector<uint64_t> keys;
    for (const auto& [a, b] : pairs) {
        keys.push_back(SolidPairKey(a, b));
    }
    return keys;
}

// One step in which only the pairs of `moved` bodies were measured; the others must carry over.
void Step(TouchSet& set, std::initializer_list<uint32_t> moved,
          const std::vector<uint64_t>& added) {
    std::vector<uint64_t> measured;
    for (const uint32_t slot : moved) {
        set.AppendInvolving(slot, measured);
    }
    std::sort(measured.begin(), measured.end());
    measured.erase(std::unique(measured.begin(), measured.end()), measured.end());
    set.BeginStep();
    for (const uint64_t key : added) {
        set.Add(key);
    }
    set.Seal(measured);
}

// A step only looks at the pairs of what moved: a pair it did not measure keeps touching, one it
// measured and did not find has ended, and the index by either side stays right as pairs come
// and go (body 5 is the lower side of some pairs and the upper side of others).
TEST(PhysicsTouchSet, OnlyMeasuredPairsEndAndTheSideIndexFollowsChanges) {
    TouchSet set;
    set.Reserve(16);
    Step(set, {}, Keys({{1, 2}, {1, 3}, {2, 5}, {4, 5}, {5, 7}}));
    EXPECT_EQ(set.Started(), Keys({{1, 2}, {1, 3}, {2, 5}, {4, 5}, {5, 7}}));
    set.EndStep();

    std::vector<uint64_t> involving;
    set.AppendInvolving(5, involving);
    std::sort(involving.begin(), involving.end());
    EXPECT_EQ(involving, Keys({{2, 5}, {4, 5}, {5, 7}}));

    // Body 5 moved: it kept 4-5 (found twice, through two manifolds), lost 2-5 and 5-7, met 6.
    Step(set, {5}, Keys({{5, 6}, {4, 5}, {4, 5}}));
    EXPECT_EQ(set.Started(), Keys({{5, 6}}));
    EXPECT_EQ(set.Ended(), Keys({{2, 5}, {5, 7}}));
    EXPECT_TRUE(set.WasTouching(SolidPairKey(2, 5)));  // the previous step until EndStep
    set.EndStep();
    EXPECT_EQ(set.Touching(), Keys({{1, 2}, {1, 3}, {4, 5}, {5, 6}}));

    involving.clear();
    set.AppendInvolving(5, involving);
    std::sort(involving.begin(), involving.end());
    EXPECT_EQ(involving, Keys({{4, 5}, {5, 6}}));

    // Forgetting a body's pairs rebuilds the index: nothing names it afterwards.
    set.Forget([](uint64_t key) { return SolidPairInvolves(key, 1); });
    EXPECT_EQ(set.Touching(), Keys({{4, 5}, {5, 6}}));
    for (const uint32_t slot : {1u, 2u, 3u}) {
        involving.clear();
        set.AppendInvolving(slot, involving);
        EXPECT_TRUE(involving.empty()) << "slot " << slot;
    }
    involving.clear();
    set.AppendInvolving(6, involving);
    EXPECT_EQ(involving, Keys({{5, 6}}));
}

}  // namespace
