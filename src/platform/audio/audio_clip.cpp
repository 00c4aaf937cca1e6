/*
 * Serves sound clips by name and puts work off twice: the recipe file is read when a lookup first
 * needs it, and a clip's samples are made on the first samples() call. A lookup tries the ready
 * clips, then the recipes, and keeps what it builds. A clip added in code therefore hides a recipe
 * of the same name.
 */
#include "platform/audio/audio_clip.hpp"

#include "platform/asset_file.hpp"

namespace qx {

AudioClip::AudioClip(std::string n, std::vector<std::int16_t> samples)
    : name(std::move(n)), samples_(std::move(samples)), count_(samples_.size()) {}

// The count is read from the member, not the moved-from parameter, so recipe_ must stay declared
// before count_.
AudioClip::AudioClip(std::string n, SoundRecipe recipe)
    : name(std::move(n)), recipe_(std::move(recipe)), count_(synth_sample_count(*recipe_)) {}

// The first call changes mutable members without a lock, so it must not run on two threads at
// once. Dropping the recipe marks the samples as made.
const std::vector<std::int16_t>& AudioClip::samples() const {
    if (recipe_) {
        samples_ = synthesise(*recipe_);
        recipe_.reset();
    }
    return samples_;
}

std::string AudioLibrary::recipe_file() const { return engine_.assets_dir() + "/sounds/sounds.json"; }

bool AudioLibrary::load_recipes(std::string& error) {
    // The file is tried once; a failure is remembered and repeated to later callers.
    if (loaded_) return error = load_error_, load_error_.empty();
    loaded_ = true;
    const std::string file = recipe_file();
    Json j;
    if (!read_json_file(file, j, load_error_)) return error = load_error_, false;
    if (!j.is_object()) {
        load_error_ = error = file + ": expected an object of sound name: recipe";
        return false;
    }
    for (const auto& [name, value] : j.items()) {
        SoundRecipe recipe;
        std::string e;
        if (!parse_sound_recipe(name, value, recipe, e)) {
            load_error_ = error = file + ": " + name + ": " + e;
            // One bad recipe empties the whole set, so no half-read file is served.
            recipes_.clear();
            return false;
        }
        recipes_.emplace(name, std::move(recipe));
    }
    return true;
}

const AudioClip* AudioLibrary::find(std::string_view name, std::string* error) {
    if (const AudioClip* known = clips_.get(name)) return known;
    std::string e;
    if (!load_recipes(e)) {
        if (error) *error = e;
        return nullptr;
    }
    auto it = recipes_.find(name);
    if (it == recipes_.end()) {
        if (error) *error = "unknown sound clip \"" + std::string(name) + "\" (not in " + recipe_file() + ")";
        return nullptr;
    }
    return &clips_.put(it->first, AudioClip{it->first, it->second});
}

const AudioClip& AudioLibrary::add(AudioClip clip) {
    // Copied first, because the clip that owns the name is moved in the same call.
    std::string name = clip.name;
    return clips_.put(name, std::move(clip));
}

std::vector<std::string> AudioLibrary::names() {
    std::string e;
    // The error is dropped here: a broken file gives an empty list.
    load_recipes(e);
    std::vector<std::string> out;
    for (const auto& [name, recipe] : recipes_) out.push_back(name);
    return out;
}

bool FieldCodec<const AudioClip*>::from_json(const AudioClip*& clip, const Json& j, LoadContext& ctx, std::string& error) {
    return read_asset_name(clip, j, "a sound clip", error, [&](const std::string& name, std::string* why) {
        return ctx.engine().system<AudioLibrary>().find(name, why);
    });
}

}  // namespace qx
