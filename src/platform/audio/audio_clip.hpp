#pragma once
// Sound clips by name. The library builds each clip from its recipe in
// assets/sounds/sounds.json the first time it is asked for; scene files name clips as text.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset_file.hpp"
#include "platform/audio/synth.hpp"
#include "platform/engine.hpp"
#include "platform/reflection.hpp"

namespace qx {

struct AudioClip {
    static constexpr int sample_rate = synth_sample_rate;
    std::string name;
    std::vector<std::int16_t> samples;  // mono, 16-bit

    float length() const { return static_cast<float>(samples.size()) / sample_rate; }
};

class AudioLibrary final : public EngineSystem {
public:
    explicit AudioLibrary(Engine& engine) : engine_(engine) {}

    // Null with error set when there is no such clip or the recipe file is broken.
    const AudioClip* find(std::string_view name, std::string* error = nullptr);
    // A clip made in code joins under its name, replacing one of that name.
    const AudioClip& add(AudioClip clip);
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
