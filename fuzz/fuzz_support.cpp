/*
 * Builds one private assets folder per process, on first use, and gives each fuzz input a fresh
 * engine that reads from it. A target writes its input over a file in the folder, asks for an
 * engine and ticks it for a few frames. The folder is shared by all inputs of the process, so a
 * file written for one stays until the next write replaces it.
 */
#include "fuzz_support.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/game_types.hpp"
#include "platform/asset_file.hpp"
#include "platform/engine.hpp"

namespace qx::fuzz {

namespace fs = std::filesystem;

Assets& Assets::get() {
    static Assets* assets = new Assets;  // never destroyed: the clean-up at exit still needs it
    return *assets;
}

Assets::Assets() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. The pattern has to be a modifiable string, because mkdtemp
    // puts the chosen name over the X characters in place.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qx-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("qx fuzz: cannot make a folder for the assets");
        std::abort();
    }
    dir_ = pattern;
    // Linked, not copied: nothing of the game's own assets can change.
    const fs::path game = default_assets_dir();
    for (const auto& entry : fs::directory_iterator(game)) {
        const std::string name = entry.path().filename();
        // Left out here because an extended list is written under this name below.
        if (name == "scene_list.json") continue;
        // These two become real folders with a link per file, so that an input can be added to
        // them. Were the folder itself a link, write() would create and remove files among the
        // game's own assets.
        if (entry.is_directory() && (name == "scenes" || name == "prefabs")) {
            fs::create_directory(fs::path(dir_) / name);
            for (const auto& file : fs::directory_iterator(entry.path()))
                fs::create_symlink(file.path(), fs::path(dir_) / name / file.path().filename());
        } else {
            fs::create_symlink(entry.path(), fs::path(dir_) / name);
        }
    }
    Json list;
    std::string error;
    if (!read_json_file((game / "scene_list.json").string(), list, error)) {
        std::fprintf(stderr, "qx fuzz: %s\n", error.c_str());
        std::abort();
    }
    list.push_back("Fuzz");
    write("scene_list.json", list.dump());
    // Each process leaves its folder behind only when it crashes, for the input to be replayed.
    std::atexit([] { fs::remove_all(get().dir_); });
}

// Opening a link for writing would truncate the file it points to, hence the removal first. The
// stream is a temporary that closes at the end of its statement, so the file is complete on
// return. A size of 0 leaves an empty file.
void Assets::write(const std::string& relative, const std::uint8_t* data, std::size_t size) const {
    const fs::path file = fs::path(dir_) / relative;
    fs::remove(file);  // it may be a link into the game's assets
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Assets::write(const std::string& relative, std::string_view text) const {
    write(relative, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The types are registered before the engine exists. The in-memory store keeps saved preferences
// from carrying over from one input to the next.
std::unique_ptr<Engine> make_engine() {
    register_game_types();
    EngineOptions options;
    options.assets_dir = Assets::get().dir();
    options.prefs_path = ":memory:";
    return std::make_unique<Engine>(options);
}

void run_frames(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(1.0f / 60);
}

}  // namespace qx::fuzz
