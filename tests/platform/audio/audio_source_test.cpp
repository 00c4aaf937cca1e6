// Sound sources: what plays, for how long, and what one-shots leave alone.
#include "platform/audio/audio_source.hpp"
#include "platform/media_testing.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Plays clips of known length through AudioSource components and checks which voices are alive as
// time passes. The fixture adds two plain clips to the AudioLibrary and builds sources that point
// at them. Tests then start, pause or stop a source, advance the clock, and look at is_playing(),
// time() and the voice list, where the main clip's voice comes before the one-shots. The last test
// goes through scene files instead, using a small behaviour with clip fields to cover lists and
// null.
struct Cheer : Behaviour {
    std::vector<const AudioClip*> applause;
    const AudioClip* none = nullptr;
    static void describe(Schema<Cheer>& s) { s.field("applause", &Cheer::applause).field("none", &Cheer::none); }
};

class Sources : public testing::TestWorld {
protected:
    // Length follows from the sample count: sample_rate samples last 1 s and a quarter of them
    // 0.25 s. The fixture keeps the addresses add() returns, so adding the second clip must not
    // move the first.
    Sources() {
        engine.registry().add<Cheer>();
        one_second = &library().add(AudioClip{"beep", std::vector<std::int16_t>(AudioClip::sample_rate, 100)});
        short_clip = &library().add(AudioClip{"blip", std::vector<std::int16_t>(AudioClip::sample_rate / 4, 100)});
    }
    AudioLibrary& library() { return engine.system<AudioLibrary>(); }
    AudioSource& source(const AudioClip* clip, bool play_on_awake = false) {
        GameObject& go = object("Speaker");
        // Kept inactive until the clip and play_on_awake are set, since activation is when
        // play_on_awake takes effect.
        go.set_active(false);
        auto* s = go.add_component<AudioSource>();
        s->clip = clip;
        s->play_on_awake = play_on_awake;
        go.set_active(true);
        return *s;
    }
    // Both clips belong to the library; these are plain pointers that are good while the engine
    // lives.
    const AudioClip* one_second;
    const AudioClip* short_clip;
};

TEST_F(Sources, AClipThatDoesNotLoopStopsAfterItsLengthAtItsPitch) {
    struct Case {
        float pitch;
        float playing_until;  // seconds
    } cases[] = {{1, 1}, {2, 0.5f}, {0.5f, 2}, {-1, 1}};
    // Playing time is the clip's length divided by the size of the pitch: 1 / 2 = 0.5 s, 1 / 0.5 =
    // 2 s. A pitch of -1 lasts as long as 1, so the sign does not count.
    for (const Case& c : cases) {
        AudioSource& s = source(one_second);
        s.set_pitch(c.pitch);
        s.play();
        // Looks 0.1 s before the expected end and again 0.04 s after it. For pitch 2 that is at
        // 0.4 s, still playing, and at 0.54 s, finished.
        seconds(c.playing_until - 0.1f);
        EXPECT_TRUE(s.is_playing()) << "pitch " << c.pitch;
        seconds(0.14f);
        EXPECT_FALSE(s.is_playing()) << "pitch " << c.pitch;
        EXPECT_TRUE(s.voices().empty());
    }
}

TEST_F(Sources, PlaybackRunsOnRealTimeWhileTheGameIsStopped) {
    AudioSource& s = source(one_second);
    s.play();
    // With a scale of 0 game time stands still, so a source that used it would stay at 0 and never
    // finish.
    engine.time().set_scale(0);
    seconds(0.5f);
    EXPECT_NEAR(s.time(), 0.5f, 0.03f);
    seconds(0.6f);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(Sources, ALoopingClipGoesRoundUntilStopped) {
    AudioSource& s = source(short_clip);
    s.loop = true;
    s.play();
    // 1.1 s is four passes of 0.25 s and 0.1 s of a fifth, so time() has to wrap to stay below the
    // clip's length.
    seconds(1.1f);
    ASSERT_TRUE(s.is_playing());
    EXPECT_LT(s.time(), short_clip->length());
    s.loop = false;  // the current pass is the last
    // About 0.15 s of the pass is left when looping is turned off, and 0.3 s covers it.
    seconds(0.3f);
    EXPECT_FALSE(s.is_playing());
}

TEST_F(Sources, AOneShotLaysOverTheClipWithoutChangingIt) {
    AudioSource& s = source(one_second);
    s.loop = true;
    s.play();
    s.play_one_shot(short_clip, 0.5f);
    EXPECT_EQ(s.clip, one_second);
    ASSERT_EQ(s.voices().size(), 2u);
    EXPECT_TRUE(s.voices()[1].one_shot);
    EXPECT_EQ(s.voices()[1].clip, short_clip);
    EXPECT_FLOAT_EQ(s.voices()[1].volume_scale, 0.5f);
    // Voices of one source have separate ids, so they can be told apart when their places in the
    // list change.
    EXPECT_NE(s.voices()[0].id, s.voices()[1].id);
    // Longer than the one-shot's 0.25 s but well within the first pass of the main clip.
    seconds(0.4f);
    ASSERT_EQ(s.voices().size(), 1u) << "the one-shot ended, the loop goes on";
    EXPECT_FALSE(s.voices()[0].one_shot);
    // Playing again restarts the main clip; a one-shot in flight goes on.
    s.play_one_shot(short_clip);
    s.play();
    // Two and not three: the new main voice takes the place of the old one.
    EXPECT_EQ(s.voices().size(), 2u);
    EXPECT_FLOAT_EQ(s.time(), 0);
}

TEST_F(Sources, OneShotsBeyondTheLimitReplaceTheOldest) {
    AudioSource& s = source(one_second);
    s.play();
    // With the main voice this asks for max_voices + 4, so four one-shots have to give way. The
    // main voice counts towards the limit.
    for (std::size_t i = 0; i < AudioSource::max_voices + 3; ++i) s.play_one_shot(short_clip);
    EXPECT_EQ(s.voices().size(), AudioSource::max_voices);
    EXPECT_FALSE(s.voices()[0].one_shot) << "the main voice is never the one to go";
}

TEST_F(Sources, ADisabledSourceIsSilent) {
    AudioSource& s = source(one_second);
    s.play();
    s.set_enabled(false);
    EXPECT_FALSE(s.is_playing()) << "disabling stops it";
    s.play();
    s.play_one_shot(short_clip);
    EXPECT_FALSE(s.is_playing()) << "a disabled source does not play";
    // Enabled again, a source that plays on awake starts by itself.
    s.play_on_awake = true;
    s.set_enabled(true);
    EXPECT_TRUE(s.is_playing());
}

TEST_F(Sources, PauseHoldsThePlaceAndStopEndsEverything) {
    AudioSource& s = source(one_second);
    s.play();
    s.play_one_shot(short_clip);
    seconds(0.2f);
    s.pause();
    EXPECT_FALSE(s.is_playing());
    // Time spent paused must not count: without the pause, time() would be near 0.7 below instead
    // of 0.2.
    seconds(0.5f);
    s.unpause();
    EXPECT_NEAR(s.time(), 0.2f, 0.03f);
    // The one-shot had played 0.2 s of its 0.25 s when the pause began; stop() leaves no voice of
    // either kind.
    s.stop();
    EXPECT_TRUE(s.voices().empty());
    EXPECT_FLOAT_EQ(s.time(), 0);
}

TEST_F(Sources, PitchAndVolumeStayInRange) {
    AudioSource& s = source(one_second);
    s.set_volume(1.7f);
    // Negative pitch is allowed down to -3, so the sign survives the limit, while volume is held
    // between 0 and 1.
    s.set_pitch(-9);
    EXPECT_FLOAT_EQ(s.volume(), 1);
    EXPECT_FLOAT_EQ(s.pitch(), -3);
    s.set_volume(-1);
    EXPECT_FLOAT_EQ(s.volume(), 0);
}

TEST_F(Sources, ASceneNamesClipsAndAnUnknownOneIsALoadError) {
    std::string error;
    ASSERT_TRUE(testing::load_scene_text(engine, R"({"objects": [{"name": "Button", "components": [
        {"type": "AudioSource", "clip": "click", "volume": 3, "play_on_awake": true}]}]})", error))
        << error;
    auto* s = engine.find("Button")->get_component<AudioSource>();
    ASSERT_NE(s->clip, nullptr);
    EXPECT_EQ(s->clip->name, "click");
    EXPECT_FLOAT_EQ(s->volume(), 1) << "a scene's value is brought into range";
    EXPECT_TRUE(s->is_playing());

    EXPECT_FALSE(testing::load_scene_text(engine, R"({"objects": [{"name": "Gun", "components": [
        {"type": "AudioSource", "clip": "laser_zap"}]}]})", error));
    // The message leads from the file to the object, then to the component and its field, so the
    // entry can be found in a large scene.
    EXPECT_NE(error.find("test.json: Gun: AudioSource.clip: unknown sound clip \"laser_zap\""), std::string::npos) << error;

    // Lists of clips, as behaviours keep them.
    ASSERT_TRUE(testing::load_scene_text(engine, R"({"objects": [{"name": "Crowd", "components": [
        {"type": "Cheer", "applause": ["applause_0", "applause_2"], "none": null}]}]})", error))
        << error;
    auto* cheer = engine.find("Crowd")->get_component<Cheer>();
    ASSERT_EQ(cheer->applause.size(), 2u);
    EXPECT_EQ(cheer->applause[1]->name, "applause_2");
    // An explicit null in the scene is accepted as no clip, unlike an unknown name.
    EXPECT_EQ(cheer->none, nullptr);
    // The first element is valid, so the [1] in the message shows that list errors carry the
    // element's index.
    EXPECT_FALSE(testing::load_scene_text(engine, R"({"objects": [{"name": "Crowd", "components": [
        {"type": "Cheer", "applause": ["applause_0", 7]}]}]})", error));
    EXPECT_NE(error.find("Cheer.applause: [1]: expected the name of a sound clip, got the number 7"), std::string::npos)
        << error;
}

}  // namespace
}  // namespace qx
