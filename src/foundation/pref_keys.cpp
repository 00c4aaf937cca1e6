/*
 * Builds the keys under which progress is stored and resets progress through those same builders,
 * so the spelling used for clearing is the spelling used for lookup. Building a key touches no
 * store; just the reset functions need one. The two flag resets write 0 instead of erasing.
 */
#include "foundation/pref_keys.hpp"

#include "foundation/literals.hpp"
#include "platform/prefs.hpp"

namespace qx {

std::string level_flag_key(int level) { return std::string(keys::QuorlexScene) + std::to_string(level); }

std::string level_won_key(std::string_view scene_name) {
    std::string key(keys::QuorlexWin);
    key += scene_name;
    return key;
}

std::optional<std::string> level_result_key(int stored_difficulty_code, int build_index) {
    const char* group = nullptr;
    switch (stored_difficulty_code) {
        case 1: group = "01"; break;
        case 0:  // a fresh store reads 0 and shares the group of level 2
        case 2: group = "02"; break;
        case 3: group = "03"; break;
        case 4: group = "04"; break;
        default: return std::nullopt;
    }
    if (build_index < 1 || build_index > 20) return std::nullopt;
    std::string key(keys::QX2_DL);
    key += group;
    key += "_L";
    // One-digit indexes get a zero in front: code 3 with index 7 gives "QX2_DL03_L07", with index
    // 12 "QX2_DL03_L12". The range check above keeps the number within two digits.
    if (build_index < 10) key += '0';
    key += std::to_string(build_index);
    return key;
}

void reset_level_flags(Prefs& prefs) {
    for (int level = first_reset_level; level <= last_reset_level; ++level) prefs.set_int(level_flag_key(level), 0);
}

void reset_level_won_flags(Prefs& prefs) {
    // Counts from 0, unlike the level flags, which start at 1.
    for (int level = 0; level < 20; ++level) {
        prefs.set_int(level_won_key(std::string(scenes::LevelPrefix) + std::to_string(level)), 0);
    }
}

void erase_all_progress(Prefs& prefs) { prefs.erase_all(); }

}  // namespace qx
