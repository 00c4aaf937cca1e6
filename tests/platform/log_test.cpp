/*
 * Checks that a log keeps entries in the order written with their levels, counts them by level and
 * finds given text.
 */
#include "platform/log.hpp"

#include <gtest/gtest.h>

TEST(Log, KeepsLinesInOrderWithLevels) {
    qx::Log log;
    log.info("a");
    log.warning("b");
    log.error("c");
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[1].text, "b");
    EXPECT_EQ(log.lines()[2].level, qx::LogLevel::error);
    EXPECT_EQ(log.count(qx::LogLevel::warning), 1u);
    EXPECT_TRUE(log.contains("c"));
    EXPECT_FALSE(log.contains("d"));
}
