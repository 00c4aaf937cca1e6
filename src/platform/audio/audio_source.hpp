#pragma once
// A sound source. Everything here is the state a mixer needs; the device back end reads it
// and plays it. Playback runs on real (unscaled) time like a real mixer: sounds go on while
// the game's time scale is 0, until something stops or pauses them.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/live_list.hpp"
#include "platform/reflection.hpp"

namespace qx {

// One sound coming out of a source: its main clip or a one-shot laid over it.
struct Voice {
    const AudioClip* clip = nullptr;
    float time = 0;          // seconds into the clip
    float volume_scale = 1;  // times the source's volume
    bool one_shot = false;
    std::uint64_t id = 0;    // unique per engine, so a back end can follow a voice across frames
};

class AudioSource final : public Component {
public:
    static constexpr std::size_t max_voices = 8;  // more one-shots at once replace the oldest

    const AudioClip* clip = nullptr;
    bool loop = false;
    bool play_on_awake = true;

    float pitch() const { return pitch_; }
    void set_pitch(float p);  // -3 to 3; the clip runs at |pitch| times its speed
    float volume() const { return volume_; }
    void set_volume(float v);  // clamped to 0..1

    // Starts the clip from its beginning, replacing the main voice; one-shots go on. A source
    // that is disabled or on an inactive object does not play.
    void play();
    // Ends every voice, one-shots too.
    void stop();
    void pause();
    void unpause();
    // Plays c once over whatever else sounds, without touching clip.
    void play_one_shot(const AudioClip* c, float volume_scale = 1);

    // True while some voice sounds and the source is not paused.
    bool is_playing() const { return !paused_ && !voices_.empty(); }
    bool paused() const { return paused_; }
    // The main voice's place in its clip; 0 when it is not playing.
    float time() const;
    void set_time(float seconds);
    std::span<const Voice> voices() const { return voices_; }

    // Moves every voice on by real_dt seconds at this source's pitch; the audio module calls it.
    void advance(float real_dt);

    void awake() override;
    void on_enable() override;
    void on_disable() override;

    static void describe(Schema<AudioSource>& s);

private:
    friend class LiveList<AudioSource>;
    const Voice* main_voice() const;
    Voice& new_voice();
    float pitch_ = 1;
    float volume_ = 1;
    bool paused_ = false;
    std::vector<Voice> voices_;
    std::int32_t live_slot_ = -1;
};

// Keeps the sources that can sound and moves their playback on at the start of each frame,
// so a sound started in a frame is at its beginning for the rest of that frame.
class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine) : engine_(engine) {}
    void frame_begin() override;

    void add(AudioSource& s) { sources_.add(s); }
    void remove(AudioSource& s) { sources_.remove(s); }
    std::uint64_t next_voice_id() { return ++voice_ids_; }
    // Every enabled source on an active object, for the back end.
    template <class F>
    void for_each_source(F&& f) { sources_.for_each(f); }

private:
    Engine& engine_;
    LiveList<AudioSource> sources_;
    std::uint64_t voice_ids_ = 0;
};

}  // namespace qx
