// The sound recipes: every clip the game names is made, short, soft and the same each time.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_clip.hpp"
#include "platform/media_testing.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Checks the sound recipes from two sides. Through the AudioLibrary it asks for clips by name and
// measures their samples: length, loudness, and how they begin and end. Directly, it passes JSON
// to parse_sound_recipe and the resulting recipe to synthesise, to test repeatability, layer
// timing and error messages. A clip's samples are made on the first call to samples(), so the test
// of that rule has to look at everything else before it.
class Sounds : public testing::TestWorld {
protected:
    AudioLibrary& library() { return engine.system<AudioLibrary>(); }
};

// Works in int because the size of the lowest sample, -32768, is 32768 and does not fit in 16
// bits. A clip with no samples gives 0.
int peak(const AudioClip& c) {
    int m = 0;
    for (std::int16_t s : c.samples()) m = std::max(m, std::abs(static_cast<int>(s)));
    return m;
}

TEST_F(Sounds, EveryNamedClipIsMadeShortAndSoft) {
    const char* wanted[] = {"engine_chuff", "whistle", "click", "coin", "star", "wagon_join", "gun_shot_0",
                            "gun_shot_1", "gun_shot_2", "gun_shot_3", "gun_shot_4", "missile_launch", "bomb_whistle",
                            "explosion", "crash", "applause_0", "applause_1", "applause_2", "tower_rise", "tower_sink",
                            "force_field_hum"};
    for (const char* name : wanted) {
        std::string error;
        const AudioClip* clip = library().find(name, &error);
        // Stops the test here, since the lines below use the clip.
        ASSERT_NE(clip, nullptr) << name << ": " << error;
        EXPECT_GT(clip->length(), 0.01f) << name;
        EXPECT_LE(clip->length(), 2.5f) << name << " should be short";
        // Never at full scale: the loudest sample stays at or below the recipe's soft peak.
        EXPECT_GT(peak(*clip), 3000) << name << " is nearly silent";
        // The bound is 0.9 * 32767 cut to a whole number, 29490, which leaves a tenth of the range
        // free.
        EXPECT_LE(peak(*clip), static_cast<int>(0.9f * 32767)) << name;
    }
}

TEST_F(Sounds, EveryRecipeEndsWithoutAClick) {
    for (const std::string& name : library().names()) {
        const AudioClip* clip = library().find(name);
        ASSERT_NE(clip, nullptr) << name;
        const auto& s = clip->samples();
        // front() and back() need at least one sample, so an empty clip has to end the test at
        // this point.
        ASSERT_GT(s.size(), 10u);
        const int p = peak(*clip);
        // Loops are picked out by name. A new looping sound has to be added to this list, or it is
        // held to the near-silent ends expected of the others.
        if (name == "engine_chuff" || name == "force_field_hum" || name == "missile_fly" || name == "plane_engine") {
            // A loop wraps round: its last sample leads smoothly into its first.
            EXPECT_LT(std::abs(s.back() - s.front()), p / 4) << name;
        } else {
            // The limit grows with the clip's own loudness: a peak of 20000 allows 402 here, where
            // a loop with that peak may jump by just under 5000 at its seam. The extra 2 leaves
            // room for rounding in quiet clips.
            EXPECT_LT(std::abs(static_cast<int>(s.front())), p / 50 + 2) << name;
            EXPECT_LT(std::abs(static_cast<int>(s.back())), p / 50 + 2) << name;
        }
    }
}

TEST_F(Sounds, ClipsAreMadeOnlyWhenTheirSamplesAreWanted) {
    // Loading a scene and running it headless never synthesise: nothing asks for samples.
    ASSERT_TRUE(engine.load_scene_now("Sandbox"));
    frames(50);
    for (const std::string& name : library().names()) {
        const AudioClip* clip = library().find(name);
        ASSERT_NE(clip, nullptr) << name;
        // Comes before samples() below, which is what makes the clip. This also shows that names()
        // and find() make nothing.
        EXPECT_FALSE(clip->synthesised()) << name;
        // Read while the clip is still unmade, so the comparison at the end sets the length
        // foretold by the recipe against that of the finished samples.
        const float length = clip->length();
        EXPECT_EQ(clip->samples().size(), clip->sample_count()) << name;
        EXPECT_TRUE(clip->synthesised()) << name;
        EXPECT_EQ(clip->length(), length) << name << ": the length known beforehand is the clip's";
    }
}

TEST_F(Sounds, ARecipeGivesTheSameSamplesEveryTime) {
    // Neither layer gives a seed, so both depend on the name the recipe is parsed under.
    Json j = Json::parse(R"({"length": 0.2, "layers": [{"kind": "noise", "cutoff": 2000},
                                                         {"kind": "claps", "count": 5}]})");
    SoundRecipe r;
    std::string error;
    ASSERT_TRUE(parse_sound_recipe("x", j, r, error)) << error;
    EXPECT_EQ(synthesise(r), synthesise(r));
    SoundRecipe other;
    // The same JSON under another name, so the name is the one thing that can make the samples
    // differ.
    ASSERT_TRUE(parse_sound_recipe("y", j, other, error));
    EXPECT_NE(synthesise(r), synthesise(other)) << "noise is seeded from the sound's name unless given a seed";
}

TEST_F(Sounds, ALayerStartsAndLastsWhereItSays) {
    // A tone in the second half only: the first half is silent.
    Json j = Json::parse(R"({"length": 0.4, "layers": [{"kind": "tone", "freq": 440, "start": 0.2}]})");
    SoundRecipe r;
    std::string error;
    ASSERT_TRUE(parse_sound_recipe("late", j, r, error)) << error;
    auto s = synthesise(r);
    // The tone has no length of its own and runs to the end, but the clip is as long as the recipe
    // says: 0.4 s of samples, silent part included.
    ASSERT_EQ(s.size(), static_cast<std::size_t>(0.4 * synth_sample_rate));
    // The tone starts at sample 0.2 * synth_sample_rate. Checking 8000 samples for silence fits a
    // rate of 40000 or more; below that the tone would begin inside the checked range, and these
    // fixed counts would have to change.
    EXPECT_TRUE(std::all_of(s.begin(), s.begin() + 8000, [](std::int16_t v) { return v == 0; }));
    // Begins later than the silent range ends, so the samples around the start are left out of
    // both checks.
    EXPECT_TRUE(std::any_of(s.begin() + 9000, s.end(), [](std::int16_t v) { return std::abs(v) > 1000; }));
}

// Each pair is a recipe and the words its error must contain. Keys are checked against the layer's
// kind: cutoff is accepted for noise in an earlier test but unknown for a tone here. The layer
// that runs past the end starts at 0.5 and lasts 0.8, reaching 1.3 in a sound of length 1.
TEST_F(Sounds, BadRecipesSayWhatAndWhere) {
    testing::expect_rejections(
        {
            {R"({"layers": [{"kind": "tone", "freq": 440}]})", "length: missing"},
            {R"({"length": 1, "layers": []})", "layers: expected a list of at least one layer"},
            {R"({"length": 1, "layers": [{"kind": "boing"}]})", "layers[0]: kind: expected"},
            {R"({"length": 1, "layers": [{"kind": "tone"}]})", "layers[0]: freq: missing"},
            {R"({"length": 1, "layers": [{"kind": "chirp", "freq": 400}]})", "layers[0]: freq_end: missing"},
            {R"({"length": 1, "layers": [{"kind": "tone", "freq": 5}]})", "layers[0]: freq: expected a number from 20"},
            {R"({"length": 1, "layers": [{"kind": "tone", "freq": 440, "cutoff": 9}]})", "layers[0]: cutoff: unknown key"},
            {R"({"length": 1, "layers": [{"kind": "tone", "freq": 440}, {"kind": "tone", "freq": 440, "start": 0.5, "length": 0.8}]})",
             "layers[1]: length: the layer runs past the end"},
            {R"({"length": 1, "layers": [{"kind": "tone", "freq": 440, "wave": "saw"}]})", "layers[0]: wave: expected"},
            {R"({"length": 1, "loudness": 3, "layers": [{"kind": "tone", "freq": 440}]})", "loudness: unknown key"},
        },
        [](const Json& j, std::string& error) {
            SoundRecipe r;
            return parse_sound_recipe("s", j, r, error);
        });
}

TEST_F(Sounds, AnUnknownNameIsAnErrorNamingIt) {
    std::string error;
    // The error argument is optional; other tests here leave it out and just look for null.
    EXPECT_EQ(library().find("kazoo", &error), nullptr);
    EXPECT_NE(error.find("\"kazoo\""), std::string::npos) << error;
}

TEST_F(Sounds, ABrokenRecipeFileIsReportedWithItsPlace) {
    const std::string dir = ::testing::TempDir() + "qx_sounds_broken";
    std::filesystem::create_directories(dir + "/sounds");
    {
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the second engine can read it.
        std::ofstream(dir + "/sounds/sounds.json") << R"({"ding": {"length": 1, "layers": [{"kind": "tone"}]}})";
    }
    EngineOptions o;
    o.assets_dir = dir;
    // A second engine is needed because the fixture's own has its assets folder already. The
    // broken recipe does not stop it from being built; the error comes out when the sound is
    // looked up.
    Engine other(o);
    std::string error;
    EXPECT_EQ(other.system<AudioLibrary>().find("ding", &error), nullptr);
    EXPECT_NE(error.find("sounds.json: ding: layers[0]: freq: missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace qx
