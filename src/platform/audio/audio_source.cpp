/*
 * Keeps the playback state of sound sources as a list of voices and moves it on with real time. An
 * enabled source is registered with AudioSystem, whose frame_begin advances each registered source
 * by the unscaled frame time. A source holds at most one main voice, started by play(), and the
 * rest are one-shots. Voices get a non-null clip when they are made, which advance() and
 * set_time() rely on.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

namespace qx {

void AudioSource::describe(Schema<AudioSource>& s) {
    s.field("clip", &AudioSource::clip)
        .field("pitch", &AudioSource::pitch_)
        .field("volume", &AudioSource::volume_)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .operation("play", &AudioSource::play)
        .operation("stop", &AudioSource::stop)
        .operation("pause", &AudioSource::pause)
        .operation("unpause", &AudioSource::unpause);
}

void AudioSource::set_pitch(float p) { pitch_ = std::clamp(p, -3.0f, 3.0f); }
void AudioSource::set_volume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

void AudioSource::awake() {
    voices_.reserve(max_voices);
    // Values from a scene file arrive unchecked.
    set_pitch(pitch_);
    set_volume(volume_);
}

void AudioSource::on_enable() {
    engine().system<AudioSystem>().add(*this);
    if (play_on_awake) play();
}

void AudioSource::on_disable() {
    // Voices are dropped here, so enabling the source again resumes nothing; it starts afresh if
    // play_on_awake is set.
    stop();
    engine().system<AudioSystem>().remove(*this);
}

const Voice* AudioSource::main_voice() const {
    for (const Voice& v : voices_) {
        if (!v.one_shot) return &v;
    }
    return nullptr;
}

// The caller must fill in clip at once and not keep the reference, since later changes to voices_
// can invalidate it.
Voice& AudioSource::new_voice() {
    // Voices are appended, so the first one-shot found is the oldest. One exists whenever the list
    // is full, because at most one of the eight voices is the main one.
    if (voices_.size() == max_voices) {
        // The oldest one-shot gives way; the main voice stays.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.one_shot; });
        voices_.erase(oldest);
    }
    Voice& v = voices_.emplace_back();
    v.id = engine().system<AudioSystem>().next_voice_id();
    return v;
}

void AudioSource::play() {
    if (!is_active_and_enabled()) return;
    paused_ = false;
    // The old main voice goes before the clip is tested, so play() with no clip silences it and
    // leaves the one-shots.
    std::erase_if(voices_, [](const Voice& x) { return !x.one_shot; });
    if (!clip) return;
    Voice& v = new_voice();
    v.clip = clip;
}

void AudioSource::stop() {
    voices_.clear();
    paused_ = false;
}

void AudioSource::pause() { paused_ = true; }
void AudioSource::unpause() { paused_ = false; }

void AudioSource::play_one_shot(const AudioClip* c, float volume_scale) {
    if (!is_active_and_enabled()) return;
    if (!c) {
        engine().log().warning(game_object().path() + ": AudioSource.play_one_shot: no clip to play");
        return;
    }
    Voice& v = new_voice();
    v.clip = c;
    v.one_shot = true;
    v.volume_scale = std::max(0.0f, volume_scale);
}

float AudioSource::time() const {
    const Voice* v = main_voice();
    return v ? v->time : 0;
}

void AudioSource::set_time(float seconds) {
    // Does nothing without a main voice. A time past the clip's end is held at its length.
    if (auto* v = const_cast<Voice*>(main_voice())) v->time = std::clamp(seconds, 0.0f, v->clip->length());
}

void AudioSource::advance(float real_dt) {
    if (paused_ || voices_.empty()) return;
    // The sign of pitch is dropped, so -1 moves time forward just as 1 does; at 0 the voices stay
    // where they are.
    const float step = real_dt * std::fabs(pitch_);
    std::erase_if(voices_, [&](Voice& v) {
        const float length = v.clip->length();
        v.time += step;
        if (v.time < length) return false;
        if (!v.one_shot && loop && length > 0) {
            // Keeps the overshoot so that a loop holds its tempo: in a 2 s clip a step from 1.9 to
            // 2.1 goes on at 0.1. A clip of length 0 is dropped even when looping, as fmod by 0
            // gives NaN.
            v.time = std::fmod(v.time, length);
            return false;
        }
        return true;
    });
}

void AudioSystem::frame_begin() {
    const float dt = engine_.time().unscaled_delta();
    sources_.for_each([dt](AudioSource& s) { s.advance(dt); });
}

}  // namespace qx
