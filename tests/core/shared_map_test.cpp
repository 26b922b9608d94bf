/*
 * Checks that a copy of a SharedMap or SharedList is a snapshot which later writes to the original
 * do not reach. Both tests fill a container, copy it, change the original and then compare the two
 * sides. The helpers walk a container with for_each into a plain vector, so the comparisons cover
 * order as well as content. A walk works on a fresh map copy, while a search by key comes only
 * after reindex().
 */
#include "core/shared_list.h"
#include "core/shared_map.h"
#include "platform/json_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <typename V>
std::vector<std::pair<std::string, V>> entries(const SharedMap<V>& map) {
    std::vector<std::pair<std::string, V>> out;
    map.for_each([&](const std::string& k, const V& v) { out.emplace_back(k, v); });
    return out;
}

std::vector<int> items(const SharedList<int>& list) {
    std::vector<int> out;
    list.for_each([&](int v) { out.push_back(v); });
    return out;
}

}  // namespace

TEST(SharedMapTest, ACopyKeepsWhatItHeldWhileTheOriginalChanges) {
    SharedMap<json::value> live;
    for (int i = 0; i < 2500; ++i) live.set("k" + std::to_string(i), i);
    const SharedMap<json::value> snapshot = live;
    // A write near the front, one to the last key and one new key: a change leaking into the
    // snapshot would show at index 5 or 2499, or as a size of 2501.
    live.set("k5", "changed");
    live.set("k2499", json::array{1});
    live.set("new", true);

    const auto before = entries(snapshot);
    ASSERT_EQ(before.size(), 2500u);
    EXPECT_EQ(before[5].second, json::value(5));
    EXPECT_EQ(before[2499].second, json::value(2499));
    const auto after = entries(live);
    ASSERT_EQ(after.size(), 2501u);
    EXPECT_EQ(after[5].second, json::value("changed"));
    EXPECT_EQ(after.back().first, "new");  // new keys go to the end, the others keep their place
    EXPECT_EQ(*live.find("k2499"), json::value(json::array{1}));

    // A copy made live again answers lookups after reindex, and its changes stay its own.
    SharedMap<json::value> restored = snapshot;
    restored.reindex();
    EXPECT_EQ(*restored.find("k5"), json::value(5));
    EXPECT_EQ(restored.find("new"), nullptr);
    restored.set("k6", "restored");
    EXPECT_EQ(*live.find("k6"), json::value(6));
    EXPECT_EQ(entries(snapshot)[6].second, json::value(6));
}

TEST(SharedListTest, CopiesAreIndependentThroughAppendsEditsAndTruncation) {
    struct Case {
        int size;
        int cut;
    };
    // Sizes around the leaf (32) and node (1024) boundaries.
    for (const Case c : {Case{0, 0}, Case{31, 5}, Case{32, 32}, Case{33, 1}, Case{1024, 1000}, Case{5000, 1025}}) {
        SharedList<int> live;
        for (int i = 0; i < c.size; ++i) live.append(i);
        const SharedList<int> snapshot = live;
        // For size 33 and cut 1, live goes from 0..32 to [0], then [0, -1], then [-2, -1], while
        // the snapshot must still read 0..32.
        live.truncate(c.cut);
        live.append(-1);
        // With a cut of 0 the appended -1 sits at index 0, so an edit there would overwrite the
        // value that last() is checked for.
        if (c.cut > 0) live.edit(0) = -2;

        std::vector<int> expected_snapshot(size_t(c.size));
        for (int i = 0; i < c.size; ++i) expected_snapshot[size_t(i)] = i;
        EXPECT_EQ(items(snapshot), expected_snapshot) << c.size;
        std::vector<int> expected_live(expected_snapshot.begin(), expected_snapshot.begin() + c.cut);
        expected_live.push_back(-1);
        if (c.cut > 0) expected_live[0] = -2;
        EXPECT_EQ(items(live), expected_live) << c.size;
        EXPECT_EQ(live.size(), c.cut + 1);
        EXPECT_EQ(live.last(), -1);
    }
}
