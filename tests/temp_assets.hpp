#pragma once
// A throwaway assets folder for tests that load scene, prefab and script files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qx::testing {

class TempAssets {
public:
    explicit TempAssets(const std::vector<std::string>& scenes = {"Main", "Other"}) {
        char tmpl[] = "/tmp/qx-assets-XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "prefabs");
        std::string list = "[";
        for (std::size_t i = 0; i < scenes.size(); ++i) list += (i ? ", \"" : "\"") + scenes[i] + "\"";
        write("scene_list.json", list + "]");
    }
    ~TempAssets() { std::filesystem::remove_all(dir_); }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir_ / relative) << text;
    }
    std::string path() const { return dir_.string(); }
    std::string file(const std::string& relative) const { return (dir_ / relative).string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace qx::testing
