/*
 * Carries the game's voices from the game thread to SDL's mixing callback. Each frame update()
 * lists every voice wanted and swaps the list in under a lock; mix() takes the newest list when
 * there is one, lets the mixer follow it and writes the result as 16-bit stereo. The lock covers
 * only the swaps, so neither thread waits while the other builds or mixes.
 */
#include "app/audio_device.hpp"

#include <algorithm>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"

namespace qx {

// On either failure open_ stays false, which turns update() and the destructor into no-ops. The
// second failure therefore has to shut the audio subsystem down itself.
AudioDevice::AudioDevice(Log& log) : mixer_(AudioClip::sample_rate, output_rate) {
    block_.reserve(block_frames);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.warning(std::string("no sound device (") + SDL_GetError() + "): the game plays silently");
        return;
    }
    // No format changes allowed: SDL converts for the hardware, and the callback stays simple.
    if (Mix_OpenAudioDevice(output_rate, AUDIO_S16SYS, output_channels, block_frames, nullptr, 0) != 0) {
        log.warning(std::string("no sound device (") + Mix_GetError() + "): the game plays silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    // From here on mix() may run on another thread, so the hook comes last.
    Mix_HookMusic(&AudioDevice::mix, this);
}

// The hook goes first, so that the callback no longer uses this object while the rest is torn
// down.
AudioDevice::~AudioDevice() {
    if (!open_) return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Copies the samples again only when the clip's buffer address or length differs from the last
// copy. The old copy lives on for as long as a voice request or the mixer still holds it.
SampleData AudioDevice::samples_of(const AudioClip& clip) {
    ClipCopy& copy = clips_[&clip];
    const std::vector<std::int16_t>& samples = clip.samples();  // made here on a clip's first play
    if (!copy.samples || copy.data != samples.data() || copy.size != samples.size()) {
        copy = {samples.data(), samples.size(), std::make_shared<const std::vector<std::int16_t>>(samples)};
    }
    return copy.samples;
}

void AudioDevice::update(Engine& engine) {
    if (!open_) return;
    // The list is complete each frame: a voice left out of it is one the mixer fades out. With no
    // audio system an empty list is handed over, which silences everything.
    wanted_.clear();
    if (AudioSystem* audio = engine.find_system<AudioSystem>()) {
        audio->for_each_source([&](AudioSource& source) {
            for (const Voice& v : source.voices()) {
                if (!v.clip) continue;
                wanted_.push_back({.id = v.id,
                                   .samples = samples_of(*v.clip),
                                   .time = v.time,
                                   .pitch = source.pitch(),
                                   .volume = source.volume() * v.volume_scale,
                                   .loop = !v.one_shot && source.loop,
                                   .paused = source.paused()});
            }
        });
    }
    std::lock_guard lock(mutex_);
    // If the callback has not taken the previous list, this one replaces it. The old vector comes
    // back in wanted_ and is cleared next frame, keeping its capacity.
    pending_.swap(wanted_);
    has_pending_ = true;
}

void AudioDevice::mix(void* self, unsigned char* stream, int bytes) {
    auto& d = *static_cast<AudioDevice*>(self);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    // A frame is two 16-bit samples, 4 bytes, so 4096 bytes make 1024 frames.
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(std::int16_t) * output_channels);
    if (d.paused_) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    bool fresh = false;
    {
        std::lock_guard lock(d.mutex_);
        if (d.has_pending_) {
            d.taken_.swap(d.pending_);
            d.has_pending_ = false;
            fresh = true;
        }
    }
    // Without a new list the mixer carries on with the voices it has, so a slow game frame does
    // not interrupt the sound.
    if (fresh) d.mixer_.update(d.taken_);
    d.block_.resize(frames);
    d.mixer_.render(d.block_);
    for (std::size_t i = 0; i < frames; ++i) {
        // Voices may add up beyond full scale, and without the clamp the conversion could
        // overflow: 1.7 becomes 32767, and 0.5 becomes 16383. The same value goes to both
        // channels.
        const auto s = static_cast<std::int16_t>(std::clamp(d.block_[i], -1.0f, 1.0f) * 32767.0f);
        for (int c = 0; c < output_channels; ++c) out[i * output_channels + c] = s;
    }
}

}  // namespace qx
