/*
 * Plays the crash sound on request and spreads wagon sounds over three slots, so that up to three
 * can overlap. The start hook runs a routine that opens the gate after one second. Each
 * TrailerAudio call starts a routine of its own, which claims the first free slot, holds it for
 * three seconds and releases it. EngineAudio passes by both the gate and the slots.
 */
#include "level/audio_death_manager_script.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"

namespace qx {

namespace {

// The sources play when enabled; one that is still enabled from an earlier use plays again.
void enable_sound(const Ref<GameObject>& carrier) {
    AudioSource& source = require(carrier->get_component<AudioSource>(), "an audio source on " + carrier->path());
    if (source.enabled()) source.play();
    else source.set_enabled(true);
}

}  // namespace

void AudioDeathManagerScript::start() { start_routine(Pause()); }

Routine AudioDeathManagerScript::Pause() {
    co_await seconds(1);
    operational = true;
}

void AudioDeathManagerScript::EngineAudio() { enable_sound(AudioEngine); }

void AudioDeathManagerScript::TrailerAudio() { start_routine(GoTrailerAudio()); }

Routine AudioDeathManagerScript::GoTrailerAudio() {
    // A request made before the gate opens is dropped, not postponed.
    if (!operational) co_return;
    struct Slot {
        // A reference, so that claiming a slot writes the member flag that other running routines
        // read.
        bool& busy;
        const Ref<GameObject>& carrier;
    };
    const Slot slots[] = {{AudioTrailer1, AudioTrailer1a}, {AudioTrailer2, AudioTrailer2a}, {AudioTrailer3, AudioTrailer3a}};
    for (const Slot& slot : slots) {
        if (slot.busy) continue;
        enable_sound(slot.carrier);
        // Claimed before the wait, so calls during it move on to the next slot. Calls at 0, 1 and
        // 2 seconds take slots 1, 2 and 3; one at 2.5 seconds finds none free and plays nothing.
        slot.busy = true;
        co_await seconds(3);
        slot.busy = false;  // the source stays enabled
        co_return;
    }
}

void AudioDeathManagerScript::describe(Schema<AudioDeathManagerScript>& s) {
    s.field("AudioEngine", &AudioDeathManagerScript::AudioEngine)
        .field("AudioTrailer1a", &AudioDeathManagerScript::AudioTrailer1a)
        .field("AudioTrailer2a", &AudioDeathManagerScript::AudioTrailer2a)
        .field("AudioTrailer3a", &AudioDeathManagerScript::AudioTrailer3a)
        .field("AudioTrailer1", &AudioDeathManagerScript::AudioTrailer1)
        .field("AudioTrailer2", &AudioDeathManagerScript::AudioTrailer2)
        .field("AudioTrailer3", &AudioDeathManagerScript::AudioTrailer3)
        .field("operational", &AudioDeathManagerScript::operational)
        .operation("EngineAudio", &AudioDeathManagerScript::EngineAudio)
        .operation("TrailerAudio", &AudioDeathManagerScript::TrailerAudio)
        .operation("GoTrailerAudio", &AudioDeathManagerScript::GoTrailerAudio)
        .operation("Pause", &AudioDeathManagerScript::Pause);
}

}  // namespace qx
