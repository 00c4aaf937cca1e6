#pragma once
// Sound clips by name. The library builds each clip from its recipe in
// assets/sounds/sounds.json the first time it is asked for; scene files name clips as text.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset_file.hpp"
#include "platform/audio/synth.hpp"
#include "platform/engine.hpp"
#include "platform/reflection.hpp"

namespace qx {

// A clip from a recipe knows its length at once and makes its samples the first time they are
// asked for, which is when the sound device first plays it: loading a scene, and a headless
// run, synthesise nothing.
struct AudioClip {
    static constexpr int sample_rate = synth_sample_rate;

    AudioClip(std::string name, std::vector<std::int16_t> samples);
    AudioClip(std::string name, SoundRecipe recipe);

    std::string name;

    const std::vector<std::int16_t>& samples() const;  // mono, 16-bit
    std::size_t sample_count() const { return count_; }
    float length() const { return static_cast<float>(count_) / sample_rate; }
    bool synthesised() const { return !recipe_; }

private:
    mutable std::vector<std::int16_t> samples_;
    mutable std::optional<SoundRecipe> recipe_;  // until the samples are made
    std::size_t count_;
};

class AudioLibrary final : public EngineSystem {
public:
    explicit AudioLibrary(Engine& engine) : engine_(engine) {}

    // Null with error set when there is no such clip or the recipe file is broken.
    const AudioClip* find(std::string_view name, std::string* error = nullptr);
    // A clip made in code joins under its name, replacing one of that name.
    const AudioClip& add(AudioClip clip);
    bool made(std::string_view name) const { return clips_.get(name) != nullptr; }
    // Every name the recipe file offers, sorted.
    std::vector<std::string> names();
    std::string recipe_file() const;

private:
    bool load_recipes(std::string& error);

    Engine& engine_;
    bool loaded_ = false;
    std::string load_error_;
    std::map<std::string, SoundRecipe, std::less<>> recipes_;
    AssetCache<AudioClip> clips_;
};

// A clip field: "mySound": "click", or null for none.
template <>
struct FieldCodec<const AudioClip*> : PlainCodec<const AudioClip*> {
    static std::string type_name() { return "audio clip"; }
    static Json to_json(const AudioClip* clip) { return clip ? Json(clip->name) : Json(nullptr); }
    static bool from_json(const AudioClip*& clip, const Json& j, LoadContext& ctx, std::string& error);
};

}  // namespace qx
