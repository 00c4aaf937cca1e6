/*
 * Resamples and sums voices into mono blocks, keeping each voice's place between blocks.
 * Mixer::update() matches the game's requests to the voices by id and sets their step, target gain
 * and flags. Mixer::render() then clears the block, lets mix_voices() add to it and drops voices
 * that are done leaving. Both change the same voice list without a lock, so they must be called
 * from one thread.
 */
#include "app/audio_mixer.hpp"

#include <algorithm>
#include <cmath>

namespace qx {

void mix_voices(std::span<MixVoice> voices, std::span<float> out) {
    constexpr float full_scale = 1.0f / 32768.0f;
    for (MixVoice& v : voices) {
        if (!v.samples || v.samples->empty()) v.finished = true;
        if (v.finished || v.paused) continue;
        const std::vector<std::int16_t>& s = *v.samples;
        const double n = static_cast<double>(s.size());
        // Written as a negated test so that NaN, as well as a negative place, goes back to the
        // start.
        if (!(v.position >= 0)) v.position = 0;
        if (!v.loop && v.position >= n) {
            v.finished = true;
            continue;
        }
        // Going from gain 0 to 1 over 1024 samples adds 1/1024 each time. The last sample gets
        // 1023/1024, and the exact target is set after the loop.
        const float slope = out.empty() ? 0 : (v.target_gain - v.gain) / static_cast<float>(out.size());
        for (std::size_t k = 0; k < out.size(); ++k) {
            if (v.position >= n) v.position = std::fmod(v.position, n);  // only a looping voice is here
            const auto i = static_cast<std::size_t>(v.position);
            const auto f = static_cast<float>(v.position - static_cast<double>(i));
            const float a = s[i];
            // Past the last sample a loop blends into its first one, and other voices blend into
            // silence. Between samples 100 and 200, a fraction of 0.25 gives 125.
            const float b = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            out[k] += (a + (b - a) * f) * full_scale * (v.gain + slope * static_cast<float>(k));
            v.position += v.step;
            if (!v.loop && v.position >= n) {
                v.finished = true;
                break;
            }
        }
        v.gain = v.target_gain;
    }
}

void Mixer::update(const std::vector<VoiceRequest>& wanted) {
    for (MixVoice& v : voices_) v.leaving = true;
    for (const VoiceRequest& r : wanted) {
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const MixVoice& v) { return v.id == r.id; });
        const double game_position = static_cast<double>(r.time) * clip_rate_;
        if (it == voices_.end() || it->samples != r.samples) {
            // A new id, or a known id with other samples, starts afresh at the requested volume,
            // without a fade in.
            if (it == voices_.end()) it = voices_.insert(voices_.end(), MixVoice{});
            *it = MixVoice{.id = r.id, .samples = r.samples, .position = game_position, .gain = r.volume};
        } else {
            double apart = std::fabs(it->position - game_position);
            const double n = r.samples ? static_cast<double>(r.samples->size()) : 0;
            // Distance in a loop is measured the short way round. In a clip of 44100 samples,
            // places 44000 and 100 are 43900 apart directly but only 200 across the seam, so no
            // resync happens.
            if (r.loop && n > 0) {
                const double wrapped = std::fmod(apart, n);
                apart = std::min(wrapped, n - wrapped);
            }
            if (apart > resync_seconds * clip_rate_) {
                it->position = game_position;
                // A jump can bring back a voice that had already reached its end.
                it->finished = false;
            }
        }
        // At pitch 2, a 22050 Hz clip on a 44100 Hz output moves one clip sample per output
        // sample.
        it->step = std::fabs(r.pitch) * clip_rate_ / output_rate_;
        it->target_gain = r.volume;
        it->loop = r.loop;
        it->paused = r.paused;
        it->leaving = false;
    }
    for (MixVoice& v : voices_) {
        if (v.leaving) v.target_gain = 0;
    }
}

void Mixer::render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    mix_voices(voices_, out);
    // A finished voice the game still lists stays, so it does not start again.
    std::erase_if(voices_, [](const MixVoice& v) { return v.leaving && (v.finished || v.gain == 0 || v.paused); });
}

}  // namespace qx
