#pragma once
// The keys of the saved progress and the rules that form the numbered ones. Every key reads
// 0 when absent, so an absent key and a stored 0 mean the same thing.
#include <optional>
#include <string>
#include <string_view>

namespace qx {

class Prefs;

namespace keys {
inline constexpr std::string_view QuorlexScene = "QuorlexScene";  // + level number: level flag
inline constexpr std::string_view QuorlexWin = "QuorlexWin";      // + scene name: level-won flag
inline constexpr std::string_view QuorlexWealthStatus = "QuorlexWealthStatus";
inline constexpr std::string_view Quorlex_Shielding = "Quorlex_Shielding";
inline constexpr std::string_view Quorlex_GunPower = "Quorlex_GunPower";
inline constexpr std::string_view Quorlex_ForceField = "Quorlex_ForceField";
inline constexpr std::string_view difficultyLevelQuorlex = "difficultyLevelQuorlex";
inline constexpr std::string_view qualityLevelQuorlex = "qualityLevelQuorlex";  // the one float key
inline constexpr std::string_view AdTimesShown = "AdTimesShown";
inline constexpr std::string_view QuorlexContentHolderPosition = "QuorlexContentHolderPosition";  // float
inline constexpr std::string_view Quorlex_Introductions = "Quorlex_Introductions";
// The difficulty code of the level result keys; the game reads it and never writes it.
inline constexpr std::string_view QX2_DL = "QX2_DL";
}  // namespace keys

// The levels whose flags the progress reset clears.
inline constexpr int first_reset_level = 1;
inline constexpr int last_reset_level = 20;

// "QuorlexScene7": the level number in decimal, no leading zeros.
std::string level_flag_key(int level);
// "QuorlexWinScene7".
std::string level_won_key(std::string_view scene_name);
// "QX2_DL02_L07" from the stored difficulty code and the running scene's build index; no key
// for a code outside 0..4 or an index outside 1..20.
std::optional<std::string> level_result_key(int stored_difficulty_code, int build_index);

// Clears the level flags 1 to 20; level 0, the won flags, coins, upgrades and settings stay.
void reset_level_flags(Prefs& prefs);
// Clears the level-won flags of the levels "Scene0" to "Scene19", whose stars the level select
// shows.
void reset_level_won_flags(Prefs& prefs);
// Removes every key.
void erase_all_progress(Prefs& prefs);

}  // namespace qx
