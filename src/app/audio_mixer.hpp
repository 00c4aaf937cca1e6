#pragma once
// Mixing the game's voices into the sound device's stream. Plain code with no device, so it
// runs and is tested headless; the device back end feeds it from its callback.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qx {

// A clip's samples (mono, 16-bit), shared with the mixing thread.
using SampleData = std::shared_ptr<const std::vector<std::int16_t>>;

// What the game wants heard from one voice at this moment.
struct VoiceRequest {
    std::uint64_t id = 0;
    SampleData samples;
    float time = 0;    // seconds into the clip, where the game has it
    float pitch = 1;   // |pitch| is the rate
    float volume = 1;  // the source's volume times the voice's
    bool loop = false;
    bool paused = false;
};

// One voice as the mixer plays it.
struct MixVoice {
    std::uint64_t id = 0;
    SampleData samples;
    double position = 0;    // in clip samples
    double step = 1;        // clip samples per output sample
    float gain = 1;         // at the start of the next block
    float target_gain = 1;  // reached at the block's end
    bool loop = false;
    bool paused = false;
    bool finished = false;
    bool leaving = false;  // no longer wanted: fading out
};

// Adds every voice into out (mono, full scale +-1), each moved on by its step per output sample
// with linear interpolation. The gain slides from gain to target_gain across the block, so
// volume changes do not click. A voice that is not looping finishes at its clip's end; paused
// and finished voices add nothing and stay where they are.
void mix_voices(std::span<MixVoice> voices, std::span<float> out);

// Follows the game's voices by id from update to update and mixes them.
class Mixer {
public:
    Mixer(int clip_rate, int output_rate) : clip_rate_(clip_rate), output_rate_(output_rate) {}

    // The voices wanted now. A known voice keeps its own place, as the device runs on its own
    // clock, unless the game's place is far from it (the game jumped); a new one starts where the
    // game has it; one no longer wanted fades out over the next block.
    void update(const std::vector<VoiceRequest>& wanted);
    void render(std::span<float> out);
    const std::vector<MixVoice>& voices() const { return voices_; }

    // Further apart than this, the game's place wins over the mixer's.
    static constexpr double resync_seconds = 0.25;

private:
    int clip_rate_, output_rate_;
    std::vector<MixVoice> voices_;
};

}  // namespace qx
