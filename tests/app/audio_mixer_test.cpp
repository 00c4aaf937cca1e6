// Mixing voices into the device's stream: pitch as rate, volume, looping, and voices followed by
// id from one update of the game to the next. Then the device itself on SDL's file-writing and
// missing drivers.
#include "app/audio_device.hpp"
#include "app/audio_mixer.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/audio/audio_source.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Sample 16384 is half of full scale, 16384 / 32768 = 0.5, so at gain 1 each output value is 0.5.
// The clip is flat, so a change in the output can only come from gain, silence or the number of
// voices.
SampleData constant_clip(std::size_t n, std::int16_t value = 16384) {
    return std::make_shared<const std::vector<std::int16_t>>(n, value);
}

// Sample i holds the value i, so output times 32768 tells where the clip was read. Keep n at 32768
// or below, or the cast no longer holds i.
SampleData ramp_clip(std::size_t n) {
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(i);
    return std::make_shared<const std::vector<std::int16_t>>(std::move(s));
}

// Output samples until the voice finishes (at most limit).
std::size_t samples_until_finished(MixVoice v, std::size_t limit) {
    // The voice comes by value, so the caller's stays untouched. Blocks of one sample place the
    // end exactly: at step 1 the 1000th call moves the position to 1000 and must set the flag
    // itself, not leave it to the next call.
    std::vector<float> out(1);
    for (std::size_t n = 0; n < limit; ++n) {
        out[0] = 0;
        mix_voices(std::span(&v, 1), out);
        if (v.finished) return n + 1;
    }
    // A voice that never ends also returns limit, so limit must lie well above every expected
    // count.
    return limit;
}

TEST(MixVoices, PitchIsTheRateAtWhichTheClipIsRead) {
    struct Case {
        double step;
        std::size_t samples;
    };
    // A clip of 1000 samples lasts 1000 / step output samples. The steps are powers of two, so the
    // positions add up without rounding.
    const Case cases[] = {{1, 1000}, {2, 500}, {0.5, 2000}, {4, 250}};
    for (const Case& c : cases) {
        MixVoice v{.samples = constant_clip(1000), .step = c.step};
        EXPECT_EQ(samples_until_finished(v, 10000), c.samples) << "step " << c.step;
    }
    // Between two samples the value is interpolated.
    MixVoice half{.samples = ramp_clip(10), .position = 2.5};
    std::vector<float> out(1, 0.0f);
    mix_voices(std::span(&half, 1), out);
    // Position 2.5 lies between samples 2 and 3: 2 + 0.5 * (3 - 2) = 2.5. No gain is given, so the
    // default has to be full volume.
    EXPECT_FLOAT_EQ(out[0] * 32768.0f, 2.5f);
}

TEST(MixVoices, VolumeScalesAndSlidesAcrossTheBlock) {
    MixVoice loud{.samples = constant_clip(100), .gain = 1, .target_gain = 1};
    MixVoice soft{.samples = constant_clip(100), .gain = 0.25f, .target_gain = 0.25f};
    std::vector<float> a(10, 0.0f), b(10, 0.0f);
    mix_voices(std::span(&loud, 1), a);
    mix_voices(std::span(&soft, 1), b);
    EXPECT_FLOAT_EQ(a[3], 0.5f);
    EXPECT_FLOAT_EQ(b[3], 0.125f);

    // These are copies already ten samples on, which makes no difference in a flat clip: 0.5 +
    // 0.125 = 0.625.
    MixVoice both[] = {loud, soft};
    std::vector<float> sum(10, 0.0f);
    mix_voices(both, sum);
    EXPECT_FLOAT_EQ(sum[0], 0.625f) << "voices add";

    // Over four samples the gain runs 1, 0.75, 0.5, 0.25 and reaches 0 only after the last, so
    // f[2] is 0.5 * 0.5.
    MixVoice fade{.samples = constant_clip(100), .gain = 1, .target_gain = 0};
    std::vector<float> f(4, 0.0f);
    mix_voices(std::span(&fade, 1), f);
    EXPECT_FLOAT_EQ(f[0], 0.5f);
    EXPECT_FLOAT_EQ(f[2], 0.25f) << "halfway through the block, half the gain";
    EXPECT_EQ(fade.gain, 0) << "the next block starts where this one ended";
}

TEST(MixVoices, LoopingWrapsAndPausedOrFinishedVoicesAreSilent) {
    MixVoice loop{.samples = ramp_clip(4), .step = 1, .loop = true};
    std::vector<float> out(10, 0.0f);
    mix_voices(std::span(&loop, 1), out);
    EXPECT_FALSE(loop.finished);
    EXPECT_FLOAT_EQ(out[5] * 32768.0f, 1) << "sample 5 is sample 1 of the second time round";
    // Ten steps through four samples: 10 - 2 * 4 = 2.
    EXPECT_DOUBLE_EQ(loop.position, 2) << "ten samples on, wrapped";

    MixVoice paused{.samples = constant_clip(10), .position = 3, .paused = true};
    MixVoice past_end{.samples = constant_clip(10), .position = 12};
    MixVoice empty{.samples = nullptr};
    // The array holds copies, so the checks below must read quiet and not the three variables
    // above.
    MixVoice quiet[] = {paused, past_end, empty};
    std::vector<float> silent(5, 0.0f);
    mix_voices(quiet, silent);
    for (float s : silent) EXPECT_EQ(s, 0);
    EXPECT_EQ(quiet[0].position, 3) << "a paused voice keeps its place";
    EXPECT_TRUE(quiet[1].finished);
    EXPECT_TRUE(quiet[2].finished);
}

class Mixing : public ::testing::Test {
protected:
    // Clip and output at the same rate: one clip sample per output sample at pitch 1.
    Mixer mixer{1000, 1000};
    // Two seconds at this rate, long enough that a jump to 1.5 s still lands inside the clip.
    SampleData clip = constant_clip(2000);
    // A block is 0.1 s. The round brackets matter: in braces, 100 would be the value of a single
    // element.
    std::vector<float> block = std::vector<float>(100);

    VoiceRequest voice(std::uint64_t id, float time = 0) { return {.id = id, .samples = clip, .time = time}; }
    // Null means the mixer has dropped the voice. The tests look it up again after each update or
    // render and do not keep the pointer.
    const MixVoice* find(std::uint64_t id) const {
        for (const MixVoice& v : mixer.voices()) {
            if (v.id == id) return &v;
        }
        return nullptr;
    }
};

TEST_F(Mixing, AKnownVoiceKeepsItsOwnPlaceUntilTheGameJumps) {
    mixer.update({voice(7, 0.5f)});
    ASSERT_TRUE(find(7));
    EXPECT_EQ(find(7)->position, 500) << "a new voice starts where the game has it";
    mixer.render(block);
    EXPECT_EQ(find(7)->position, 600);

    // 0.55 s is sample 550, only 50 behind the voice's 600, so the voice keeps its own place. The
    // next update is 900 samples away and counts as a jump.
    mixer.update({voice(7, 0.55f)});  // the game's clock runs a little behind the device's
    EXPECT_EQ(find(7)->position, 600);
    mixer.update({voice(7, 1.5f)});  // set_time moved it on
    EXPECT_EQ(find(7)->position, 1500);

    // The time equals the place the voice already has, so only pitch and volume change: 1500 + 2 *
    // 100 = 1700.
    VoiceRequest faster = voice(7, 1.5f);
    faster.pitch = -2;
    faster.volume = 0.5f;
    mixer.update({faster});
    mixer.render(block);
    EXPECT_EQ(find(7)->position, 1700) << "the pitch's size is the rate";
    EXPECT_EQ(find(7)->gain, 0.5f);
}

TEST_F(Mixing, AVoiceNoLongerWantedFadesOutThenGoes) {
    mixer.update({voice(1), voice(2)});
    mixer.render(block);
    // Leaving out id 1 is the request to stop it. The voice stays for one more block so that it
    // can slide to silence without a click.
    mixer.update({voice(2, 0.1f)});
    ASSERT_TRUE(find(1));
    EXPECT_EQ(find(1)->target_gain, 0);
    mixer.render(block);
    // Voice 2 adds a steady 0.5 throughout, so the fall is voice 1's alone.
    EXPECT_GT(block.front(), block.back()) << "faded over the block";
    EXPECT_FALSE(find(1));
    EXPECT_TRUE(find(2));
}

TEST_F(Mixing, AFinishedVoiceTheGameStillListsDoesNotStartAgain) {
    SampleData shot = constant_clip(150);
    mixer.update({{.id = 3, .samples = shot}});
    mixer.render(block);
    mixer.render(block);
    ASSERT_TRUE(find(3));
    EXPECT_TRUE(find(3)->finished);
    // 0.14 s is sample 140 of 150. Taken as a jump, it would play the last ten samples again, so
    // the finished voice has to stay known by its id until the game stops listing it.
    mixer.update({{.id = 3, .samples = shot, .time = 0.14f}});  // the game is a frame behind
    mixer.render(block);
    for (float s : block) EXPECT_EQ(s, 0);
    mixer.update({});
    mixer.render(block);
    EXPECT_TRUE(mixer.voices().empty());
}

TEST_F(Mixing, PausedVoicesHoldTheirPlace) {
    VoiceRequest v = voice(4, 0.25f);
    mixer.update({v});
    v.paused = true;
    mixer.update({v});
    mixer.render(block);
    EXPECT_EQ(find(4)->position, 250);
    for (float s : block) EXPECT_EQ(s, 0);
}

// SDL's audio drivers are chosen through the environment when the audio system starts.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied because setenv may invalidate the pointer getenv gave. An
        // optional tells a variable that was unset from one that was empty.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as the literals used here do.
    const char* name_;
    std::optional<std::string> old_;
};

class Device : public testing::TestWorld {};

TEST_F(Device, WithNoSoundDeviceTheGamePlaysSilentlyAndSaysSoOnce) {
    // Declared before the device, so it is destroyed after it and the variable holds for the
    // device's whole life.
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    AudioDevice device(engine.log());
    EXPECT_FALSE(device.is_open());
    ASSERT_EQ(engine.log().count(LogLevel::warning), 1u);
    EXPECT_NE(engine.log().lines().back().text.find("no sound device"), std::string::npos);
    EXPECT_NE(engine.log().lines().back().text.find("the game plays silently"), std::string::npos);
    device.update(engine);  // harmless
}

TEST_F(Device, MixesTheSourcesVoicesIntoTheStream) {
    // The process id keeps test programs running side by side from writing the same file.
    const std::string raw = std::filesystem::temp_directory_path() / ("qx-audio-" + std::to_string(getpid()) + ".raw");
    std::vector<std::int16_t> written;
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", raw);
        AudioDevice device(engine.log());
        if (!device.is_open()) GTEST_SKIP() << "SDL has no disk audio driver here";
        AudioClip tone{"tone", std::vector<std::int16_t>(AudioClip::sample_rate, 12000)};
        auto* source = object("Speaker").add_component<AudioSource>();
        source->clip = &tone;
        source->loop = true;
        source->set_volume(0.5f);
        source->play();
        frames(1);
        device.update(engine);
        // The disk driver writes while this thread sleeps. The block then closes the device before
        // the file is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::ifstream in(raw, std::ios::binary);
    written.resize(std::filesystem::file_size(raw) / 2);
    in.read(reinterpret_cast<char*>(written.data()), static_cast<std::streamsize>(written.size() * 2));
    std::filesystem::remove(raw);
    ASSERT_GT(written.size(), 1000u);
    // The tone at half volume, on both channels, once the voice reached the mixer.
    const auto loud = std::count_if(written.begin(), written.end(), [](std::int16_t s) { return std::abs(s - 6000) <= 2; });
    // 12000 * 0.5 = 6000, give or take 2 for rounding. Counting matches lets the file also hold
    // silence and the slide up to full gain.
    EXPECT_GT(loud, 1000);
}

}  // namespace
}  // namespace qx
