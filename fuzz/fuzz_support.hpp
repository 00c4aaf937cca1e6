#pragma once
// What the fuzz targets share: an assets folder for the process, with the game's own assets and
// room for the input, and an engine on it with every game type registered.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qx {

class Engine;

namespace fuzz {

// The game's assets, linked one by one into a folder of this process, plus the scene "Fuzz" in
// the scene list. write() puts the input in place as a file of its own (scenes/Fuzz.json, say).
class Assets {
public:
    static Assets& get();
    const std::string& dir() const { return dir_; }
    void write(const std::string& relative, const std::uint8_t* data, std::size_t size) const;
    void write(const std::string& relative, std::string_view text) const;

private:
    Assets();
    std::string dir_;
};

// An engine on those assets, headless, with an in-memory store and no echo of its log.
std::unique_ptr<Engine> make_engine();

// Runs a few frames, enough for every hook of a fresh scene to run once.
void run_frames(Engine& engine, int frames = 3);

}  // namespace fuzz
}  // namespace qx
