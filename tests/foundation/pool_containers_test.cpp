// The pool's queue keeps first-in-first-out order across wrap-around and growth; the recycling
// map hands values back intact and reuses what it took.
#include "foundation/pool_containers.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(RingQueue, KeepsOrderWhenGrowingWhileWrapped) {
    RingQueue<int> q;
    int next_in = 0, next_out = 0;
    // Interleave pushes and pops so the head wanders round the ring, then grow it while the
    // contents wrap past the end of the storage.
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 3 + round % 5; ++i) q.push(next_in++);
        for (int i = 0; i < 2 + round % 3 && !q.empty(); ++i) EXPECT_EQ(q.pop(), next_out++);
        ASSERT_EQ(q.size(), static_cast<std::size_t>(next_in - next_out));
        for (std::size_t i = 0; i < q.size(); ++i) ASSERT_EQ(q[i], next_out + static_cast<int>(i));
    }
    while (!q.empty()) EXPECT_EQ(q.pop(), next_out++);
    EXPECT_EQ(next_out, next_in);
}

TEST(RingQueue, PopReleasesTheSlot) {
    RingQueue<std::vector<int>> q;
    q.push(std::vector<int>(100, 7));
    EXPECT_EQ(q.pop(), std::vector<int>(100, 7));
    EXPECT_TRUE(q.empty());
}

TEST(RecyclingMap, TakeInsertAndReuse) {
    RecyclingMap<int, std::string> m;
    m.insert_or_assign(1, "one");
    m.insert_or_assign(2, "two");
    m.insert_or_assign(1, "uno");
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(*m.find(1), "uno");
    EXPECT_EQ(m.take(1), "uno");
    EXPECT_FALSE(m.contains(1));
    EXPECT_EQ(m.take(1), std::nullopt) << "taken once only";
    EXPECT_EQ(m.find(7), nullptr);
    // The spare node from key 1 serves the next key without carrying its old value.
    m.insert_or_assign(3, "three");
    EXPECT_EQ(*m.find(3), "three");
    EXPECT_EQ(*m.find(2), "two");
    EXPECT_EQ(m.size(), 2u);
}

}  // namespace
}  // namespace qx
