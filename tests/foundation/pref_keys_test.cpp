// Forming the numbered keys, and the two ways progress is wiped.
#include "foundation/pref_keys.hpp"

#include <optional>
#include <string>

#include "platform/prefs.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Checks the text of the stored progress keys and which of them each kind of wipe removes. The key
// tests need no engine: they call the forming functions with ordinary, edge and out-of-range
// numbers and compare whole strings. ProgressWipe fills the preferences of a test world through
// those same functions, then wipes and reads back, mostly by literal names, so a wrongly formed
// key would show there too.
TEST(PrefKeys, LevelFlagAndWonKeys) {
    EXPECT_EQ(level_flag_key(0), "QuorlexScene0");
    EXPECT_EQ(level_flag_key(7), "QuorlexScene7");
    EXPECT_EQ(level_flag_key(12), "QuorlexScene12") << "no leading zeros";
    EXPECT_EQ(level_flag_key(20), "QuorlexScene20");
    EXPECT_EQ(level_won_key("Scene7"), "QuorlexWinScene7");
}

TEST(PrefKeys, LevelResultKeyForEveryStoredCodeAndEdgeIndex) {
    // The difficulty group each stored code gives; none for codes outside 0..4.
    const std::optional<std::string> group[] = {"02", "01", "02", "03", "04", std::nullopt};
    // Levels 1 to 20 have a key, with two digits; 0 and 21 lie just outside.
    const struct {
        int index;
        std::optional<std::string> level;
    } indices[] = {{0, std::nullopt}, {1, "01"}, {9, "09"}, {20, "20"}, {21, std::nullopt}};
    for (int code = 0; code <= 5; ++code) {
        for (const auto& [index, level] : indices) {
            // Stays empty unless both code and index are in range. Code 0 with index 9 gives
            // QX2_DL02_L09, the same key as code 2, since both codes share group 02.
            std::optional<std::string> want;
            if (group[code] && level) want = "QX2_DL" + *group[code] + "_L" + *level;
            EXPECT_EQ(level_result_key(code, index), want) << "stored " << code << ", index " << index;
        }
    }
    // Negative numbers are tried apart from the loop, because a code of -1 could not index the
    // group table.
    EXPECT_EQ(level_result_key(-1, 5), std::nullopt);
    EXPECT_EQ(level_result_key(2, -1), std::nullopt);
}

class ProgressWipe : public testing::TestWorld {
protected:
    // Stored values are all non-zero, since reading an absent key gives 0 and a stored 0 would
    // look the same as a wiped one.
    ProgressWipe() {
        Prefs& p = engine.prefs();
        for (int n = 0; n <= 20; ++n) p.set_int(level_flag_key(n), 1);
        p.set_int(level_won_key("Scene4"), 1);
        p.set_int(keys::QuorlexWealthStatus, 75);
        p.set_int(keys::Quorlex_GunPower, 3);
        p.set_int(keys::difficultyLevelQuorlex, 2);
        p.set_float(keys::qualityLevelQuorlex, 3.0f);
    }
};

TEST_F(ProgressWipe, ResetClearsLevelsOneToTwentyOnly) {
    reset_level_flags(engine.prefs());
    const Prefs& p = engine.prefs();
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(p.get_int(level_flag_key(n)), 0) << n;
    EXPECT_EQ(p.get_int("QuorlexScene0"), 1);
    EXPECT_EQ(p.get_int("QuorlexWinScene4"), 1);
    EXPECT_EQ(p.get_int("QuorlexWealthStatus"), 75);
    EXPECT_EQ(p.get_int("Quorlex_GunPower"), 3);
    EXPECT_EQ(p.get_int("difficultyLevelQuorlex"), 2);
    EXPECT_FLOAT_EQ(p.get_float("qualityLevelQuorlex"), 3.0f);
}

TEST_F(ProgressWipe, EraseAllLeavesEveryKeyAbsent) {
    erase_all_progress(engine.prefs());
    const Prefs& p = engine.prefs();
    // An empty entry list shows that the keys are gone and not merely set to zero, which the reads
    // below could not tell apart.
    EXPECT_TRUE(p.entries().empty());
    EXPECT_EQ(p.get_int("QuorlexScene0"), 0);
    EXPECT_EQ(p.get_int("QuorlexWinScene4"), 0);
    EXPECT_EQ(p.get_int("QuorlexWealthStatus"), 0);
    EXPECT_FLOAT_EQ(p.get_float("qualityLevelQuorlex"), 0.0f);
}

}  // namespace
}  // namespace qx
