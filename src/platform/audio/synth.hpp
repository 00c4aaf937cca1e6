#pragma once
// The game's sounds are built here from recipes (assets/sounds/sounds.json) rather than
// recorded: each sound is a few layers of tones, sweeps and filtered noise with soft
// envelopes. Noise is seeded, so a recipe always gives the same samples.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/reflection.hpp"

namespace qx {

enum class LayerKind { tone, chirp, noise, chuff, claps };
enum class Wave { sine, triangle, square };

struct SoundLayer {
    LayerKind kind = LayerKind::tone;
    float start = 0;    // seconds into the sound
    float length = 0;   // seconds; the rest of the sound when not given
    float volume = 1;   // before the sound is scaled to its peak
    float attack = 0.005f;
    float release = 0.03f;
    float decay = 0;    // exponential fall per second over the layer
    // tone and chirp
    float freq = 440, freq_end = 440;  // Hz; a chirp sweeps exponentially between them
    Wave wave = Wave::sine;
    float vibrato_rate = 0, vibrato_depth = 0;  // Hz, semitones
    float tremolo_rate = 0, tremolo_depth = 0;  // Hz, 0..1
    // noise, chuff and claps: white noise through a low-pass sweeping from cutoff to cutoff_end
    float cutoff = 4000, cutoff_end = 4000;
    int count = 1;  // chuff: bursts spread evenly; claps: claps at random times
    std::uint32_t seed = 0;
};

struct SoundRecipe {
    std::string name;
    float length = 0;   // seconds
    float peak = 0.5f;  // loudest sample after scaling, 0..1: soft by default
    bool loop = false;  // made to repeat: no fades at the ends, tones fitted to whole cycles
    std::vector<SoundLayer> layers;
};

// Reads one recipe; on failure error is "field: what is wrong" (layer fields as "layers[i]: field: ...").
bool parse_sound_recipe(const std::string& name, const Json& j, SoundRecipe& out, std::string& error);

inline constexpr int synth_sample_rate = 44100;

// Mono samples at synth_sample_rate; as many as synth_sample_count says.
std::vector<std::int16_t> synthesise(const SoundRecipe& recipe);
std::size_t synth_sample_count(const SoundRecipe& recipe);

}  // namespace qx
