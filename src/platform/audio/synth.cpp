/*
 * Turns a JSON recipe into 16-bit samples by layering tones and filtered noise. Parsing checks
 * ranges and fills in defaults, so the renderers can divide by lengths, counts and frequencies
 * without testing them. Synthesis renders each layer into its own buffer, scales it to the layer's
 * volume and adds it to the mix, then treats the ends and scales the whole to the recipe's peak.
 * Random parts draw on a seed stored in the layer, so repeated renders of a recipe repeat the same
 * noise.
 */
#include "platform/audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/asset_file.hpp"

namespace qx {

namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
constexpr float edge_fade = 0.003f;  // seconds: no click where a sound starts or ends
constexpr float loop_crossfade = 0.02f;

// Hashes text such as "click#0", so layers of one sound get different noise. Renaming a sound or
// reordering its layers changes the noise of those without a seed of their own.
std::uint32_t name_seed(const std::string& name, std::size_t layer) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (char c : name + "#" + std::to_string(layer)) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h ? h : 1;
}

// A xorshift generator. A state of 0 would stay 0 for ever, hence the replacement seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    float next() {  // in [-1, 1]
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_) / 2147483647.5f - 1.0f;
    }
    // Maps the -1 to 1 of next() onto a to b: between 0.4 and 1, a draw of 0 gives 0.7.
    float uniform(float a, float b) { return a + (b - a) * (next() * 0.5f + 0.5f); }

private:
    std::uint32_t s_;
};

// An S-shaped ramp, flat at both ends: 0.25 gives about 0.16 and 0.5 gives 0.5. The clamp holds it
// at 1 once a ramp is over, so callers can pass any later time.
float smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

float wave_value(Wave w, float phase) {
    switch (w) {
        case Wave::sine: return std::sin(phase);
        // asin(sin) folds the phase into straight lines between -pi/2 and pi/2; the factor
        // stretches them to -1 to 1.
        case Wave::triangle: return std::asin(std::sin(phase)) * (2.0f / std::numbers::pi_v<float>);
        case Wave::square:  // the first odd harmonics only: a rounded square, not a harsh one
            return (std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 7) * 0.9f;
    }
    return 0;
}

// exp-interpolation between two positive values, for sweeps that sound even
float sweep(float a, float b, float t) { return a * std::pow(b / a, t); }

// Two one-pole filters in series. They remember the previous samples, so each signal needs its own
// object, fed in order. The coefficient is worked out on every call, which lets the cutoff move
// during a sound.
struct LowPass {
    float y1 = 0, y2 = 0;
    float operator()(float x, float cutoff) {
        float a = 1.0f - std::exp(-two_pi * cutoff / synth_sample_rate);
        y1 += a * (x - y1);
        y2 += a * (y1 - y2);
        return y2;
    }
};

// Multiplies independent gains, so attack and release may overlap. A zero attack, release, decay
// or tremolo rate leaves its factor out, which also avoids dividing by zero. A tremolo depth of
// 0.5 swings the gain between 1 and 0.5.
float envelope(const SoundLayer& L, float t) {
    float e = 1;
    if (L.attack > 0 && t < L.attack) e *= smooth(t / L.attack);
    if (L.release > 0 && t > L.length - L.release) e *= smooth((L.length - t) / L.release);
    if (L.decay > 0) e *= std::exp(-L.decay * t);
    if (L.tremolo_rate > 0) e *= 1 - L.tremolo_depth * 0.5f * (1 - std::cos(two_pi * L.tremolo_rate * t));
    return e;
}

void render_tone(const SoundLayer& L, std::vector<float>& out) {
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / synth_sample_rate;
        // A chirp from 200 to 800 passes 400 halfway, covering one octave in each half.
        float f = L.kind == LayerKind::chirp ? sweep(L.freq, L.freq_end, t / L.length) : L.freq;
        // The depth is in semitones: 12 swings the pitch a full octave up and down.
        if (L.vibrato_rate > 0) f *= std::exp2(L.vibrato_depth / 12 * std::sin(two_pi * L.vibrato_rate * t));
        out[i] = wave_value(L.wave, static_cast<float>(phase)) * envelope(L, t);
        // The phase is summed step by step because the frequency may change with each sample;
        // computing it from t alone would make the wave jump. Wrapping at a full turn keeps the
        // value small and precise, and suits the square's whole-number harmonics too.
        phase = std::fmod(phase + two_pi * f / synth_sample_rate, 2 * std::numbers::pi);
    }
}

void render_noise(const SoundLayer& L, std::vector<float>& out) {
    Noise noise(L.seed);
    LowPass lp, rumble;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / synth_sample_rate;
        float x = lp(noise.next(), sweep(L.cutoff, L.cutoff_end, t / L.length));
        if (L.kind == LayerKind::chuff) {
            // Taking the low-passed part away leaves what lies above roughly 150 Hz.
            x -= rumble(x, 150);  // a chuff is breath, not rumble
            // The layer is split into equal puffs: 2 seconds with a count of 4 starts one every
            // 0.5 seconds. tb is the time since the current puff began.
            float period = L.length / static_cast<float>(L.count);
            float tb = std::fmod(t, period);
            x *= smooth(tb / 0.004f) * std::exp(-(L.decay > 0 ? L.decay : 15.0f) * tb);
            // Decay is left out here because it has already been applied within each puff; attack
            // and release shape the whole row.
            out[i] = x * envelope({.length = L.length, .attack = L.attack, .release = L.release}, t);
        } else {
            out[i] = x * envelope(L, t);
        }
    }
}

// Scatters short noise bursts at random times, lets them overlap by adding, and filters the sum as
// one signal. Times, gains and noise come from one generator, so changing the order of the draws
// changes the sound for a given seed.
void render_claps(const SoundLayer& L, std::vector<float>& out) {
    Noise noise(L.seed);
    std::vector<float> dry(out.size(), 0.0f);
    const float clap = 0.025f;
    for (int c = 0; c < L.count; ++c) {
        // The latest start leaves room for a whole burst. In a layer shorter than one burst they
        // all start at 0.
        float at = noise.uniform(0, std::max(0.0f, L.length - clap));
        float gain = noise.uniform(0.4f, 1.0f);
        auto first = static_cast<std::size_t>(at * synth_sample_rate);
        for (std::size_t i = first; i < dry.size() && i < first + static_cast<std::size_t>(clap * synth_sample_rate); ++i) {
            float tb = static_cast<float>(i - first) / synth_sample_rate;
            dry[i] += noise.next() * gain * smooth(tb / 0.002f) * std::exp(-120 * tb);
        }
    }
    LowPass lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / synth_sample_rate;
        out[i] = lp(dry[i], L.cutoff) * envelope({.length = L.length, .attack = L.attack, .release = L.release, .decay = L.decay}, t);
    }
}

// Scales up as well as down: a highest level of 0.5 and a target of 0.9 multiply by 1.8. Silence
// is left alone, as it would divide by zero.
void normalise(std::vector<float>& x, float peak) {
    float m = 0;
    for (float v : x) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    for (float& v : x) v *= peak / m;
}

bool read_kind(const Json& j, LayerKind& kind, std::string& error) {
    static const std::pair<const char*, LayerKind> kinds[] = {{"tone", LayerKind::tone},
                                                              {"chirp", LayerKind::chirp},
                                                              {"noise", LayerKind::noise},
                                                              {"chuff", LayerKind::chuff},
                                                              {"claps", LayerKind::claps}};
    if (j.contains("kind") && j["kind"].is_string()) {
        for (auto [name, k] : kinds) {
            if (j["kind"].get<std::string>() == name) return kind = k, true;
        }
    }
    error = "kind: expected \"tone\", \"chirp\", \"noise\", \"chuff\" or \"claps\", got " +
            (j.contains("kind") ? json_kind(j["kind"]) : std::string("nothing"));
    return false;
}

bool read_wave(AssetReader& r, const Json& j, Wave& wave, std::string& error) {
    std::string name;
    if (!r.text("wave", name)) return false;
    // An empty name means the key is absent, because text() refuses an empty value.
    if (name.empty() || name == "sine") wave = Wave::sine;
    else if (name == "triangle") wave = Wave::triangle;
    else if (name == "square") wave = Wave::square;
    else return error = "wave: expected \"sine\", \"triangle\" or \"square\", got " + json_kind(j["wave"]), false;
    return true;
}

bool parse_layer(const SoundRecipe& recipe, std::size_t index, const Json& j, SoundLayer& L, std::string& error) {
    if (!j.is_object()) return error = "expected an object, got " + json_kind(j), false;
    // The kind must be known first, since it decides which keys are allowed.
    if (!read_kind(j, L.kind, error)) return false;
    AssetReader r(j, error);
    bool keys_ok = false;
    switch (L.kind) {
        case LayerKind::tone:
            keys_ok = r.keys({"kind", "start", "length", "volume", "attack", "release", "decay", "freq", "wave",
                              "vibrato_rate", "vibrato_depth", "tremolo_rate", "tremolo_depth"});
            break;
        case LayerKind::chirp:
            keys_ok = r.keys({"kind", "start", "length", "volume", "attack", "release", "decay", "freq", "freq_end", "wave",
                              "vibrato_rate", "vibrato_depth", "tremolo_rate", "tremolo_depth"});
            break;
        case LayerKind::noise:
            keys_ok = r.keys({"kind", "start", "length", "volume", "attack", "release", "decay", "cutoff", "cutoff_end",
                              "tremolo_rate", "tremolo_depth", "seed"});
            break;
        case LayerKind::chuff:
        case LayerKind::claps:
            keys_ok = r.keys({"kind", "start", "length", "volume", "attack", "release", "decay", "cutoff", "count", "seed"});
            break;
    }
    if (!keys_ok) return false;
    // Done before the values are read, so an attack or release written in the recipe still
    // applies.
    if (recipe.loop) L.attack = L.release = 0;  // a loop has no ends to soften
    const bool tonal = L.kind == LayerKind::tone || L.kind == LayerKind::chirp;
    // 0 stands for no seed given, which is why the accepted range starts at 1.
    int seed = 0;
    // One chain serves all kinds: keys that do not belong to this kind were refused above, so
    // their reads find nothing and keep the defaults. The last argument makes a key required for
    // some kinds only.
    bool ok = r.number("start", L.start, 0, recipe.length) && r.number("length", L.length, 0.001f, recipe.length) &&
              r.number("volume", L.volume, 0, 1) && r.number("attack", L.attack, 0, 10) &&
              r.number("release", L.release, 0, 10) && r.number("decay", L.decay, 0, 1000) &&
              r.number("freq", L.freq, 20, 20000, tonal) &&
              r.number("freq_end", L.freq_end, 20, 20000, L.kind == LayerKind::chirp) &&
              r.number("vibrato_rate", L.vibrato_rate, 0, 50) && r.number("vibrato_depth", L.vibrato_depth, 0, 12) &&
              r.number("tremolo_rate", L.tremolo_rate, 0, 100) && r.number("tremolo_depth", L.tremolo_depth, 0, 1) &&
              r.number("cutoff", L.cutoff, 20, 20000) && r.integer("count", L.count, 1, 1000, L.kind == LayerKind::claps) &&
              r.integer("seed", seed, 1, 2147483647) && read_wave(r, j, L.wave, error);
    if (!ok) return false;
    if (L.kind == LayerKind::chuff && !j.contains("cutoff")) L.cutoff = 1200;
    if (L.kind == LayerKind::claps && !j.contains("cutoff")) L.cutoff = 2500;
    // Without an end value the filter stays put. This must follow the defaults for each kind, or
    // the end would miss them.
    L.cutoff_end = L.cutoff;
    if (!r.number("cutoff_end", L.cutoff_end, 20, 20000)) return false;
    if (L.kind == LayerKind::tone) L.freq_end = L.freq;
    // A layer without a length runs to the end: starting at 0.5 in a 2 second sound, it lasts 1.5.
    if (!j.contains("length")) L.length = recipe.length - L.start;
    // The small margin allows for rounding when start and length are added as floats.
    if (L.start + L.length > recipe.length + 1e-4f)
        return error = "length: the layer runs past the end of the sound (" + std::to_string(recipe.length) + " s)", false;
    // The renderers divide by the length, so zero cannot pass.
    if (L.length <= 0) return error = "start: the layer starts at the very end of the sound", false;
    L.seed = seed ? static_cast<std::uint32_t>(seed) : name_seed(recipe.name, index);
    return true;
}

}  // namespace

// The sound's length and loop flag are read before the layers, whose limits and defaults depend on
// them. The result is moved out only at the end, so a failure leaves out unchanged.
bool parse_sound_recipe(const std::string& name, const Json& j, SoundRecipe& out, std::string& error) {
    SoundRecipe r;
    r.name = name;
    AssetReader reader(j, error);
    if (!reader.keys({"length", "peak", "loop", "layers"}) || !reader.number("length", r.length, 0.01f, 30, true) ||
        !reader.number("peak", r.peak, 0.05f, 0.9f) || !reader.boolean("loop", r.loop))
        return false;
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) {
        error = "layers: expected a list of at least one layer";
        return false;
    }
    for (std::size_t i = 0; i < j["layers"].size(); ++i) {
        SoundLayer layer;
        if (!parse_layer(r, i, j["layers"][i], layer, error)) {
            error = "layers[" + std::to_string(i) + "]: " + error;
            return false;
        }
        r.layers.push_back(layer);
    }
    out = std::move(r);
    return true;
}

// Clips report their length from this before anything is rendered, so synthesise must return
// exactly this many samples.
std::size_t synth_sample_count(const SoundRecipe& recipe) {
    return static_cast<std::size_t>(std::lround(recipe.length * synth_sample_rate));
}

std::vector<std::int16_t> synthesise(const SoundRecipe& recipe) {
    const std::size_t total = synth_sample_count(recipe);
    // A loop is rendered a little longer and its tail laid over its head, so it wraps round unheard.
    const std::size_t extra = recipe.loop ? static_cast<std::size_t>(loop_crossfade * synth_sample_rate) : 0;
    std::vector<float> mix(total + extra, 0.0f);
    std::vector<float> layer;
    for (const SoundLayer& L0 : recipe.layers) {
        SoundLayer L = L0;
        // Only layers that reach the end are lengthened to fill the tail; one that stops earlier
        // keeps its length.
        if (recipe.loop && L.start + L.length >= recipe.length - 1e-4f) L.length += static_cast<float>(extra) / synth_sample_rate;
        layer.assign(static_cast<std::size_t>(std::lround(L.length * synth_sample_rate)), 0.0f);
        switch (L.kind) {
            case LayerKind::tone:
            case LayerKind::chirp: render_tone(L, layer); break;
            case LayerKind::noise:
            case LayerKind::chuff: render_noise(L, layer); break;
            case LayerKind::claps: render_claps(L, layer); break;
        }
        // A lone layer's volume, unless 0, cancels out in the final scaling.
        normalise(layer, L.volume);  // volume is the layer's peak beside the others
        const auto first = static_cast<std::size_t>(std::lround(L.start * synth_sample_rate));
        // Start and length are rounded separately and may together overshoot by a sample, hence
        // the bound on the mix.
        for (std::size_t i = 0; i < layer.size() && first + i < mix.size(); ++i) mix[first + i] += layer[i];
    }
    if (recipe.loop) {
        for (std::size_t i = 0; i < extra && i < total; ++i) {
            float w = static_cast<float>(i) / static_cast<float>(extra);
            // At i = 0 the head is wholly the tail's first sample, which directly follows the last
            // one kept, so the wrap is continuous. The head's own sound then takes over as w nears
            // 1.
            mix[i] = mix[i] * w + mix[total + i] * (1 - w);
        }
        mix.resize(total);
    } else {
        // Half the length at most, so the two fades cannot overlap in a very short sound.
        const auto fade = std::min(total / 2, static_cast<std::size_t>(edge_fade * synth_sample_rate));
        for (std::size_t i = 0; i < fade; ++i) {
            float w = static_cast<float>(i) / static_cast<float>(fade);
            mix[i] *= w;
            mix[total - 1 - i] *= w;
        }
    }
    // Comes after the fades, since they can change the highest level.
    normalise(mix, recipe.peak);
    std::vector<std::int16_t> out(total);
    for (std::size_t i = 0; i < total; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace qx
