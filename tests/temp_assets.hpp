/*
 * Creates a folder of its own under /tmp with scenes and prefabs inside and a scene_list.json
 * naming the given scenes, then removes it all when the object is destroyed. Tests add files with
 * write or copy_from_game and hand path or file to the code under test. Those strings name
 * something on disk only while the object lives, so it must outlive whatever reads from the
 * folder.
 */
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
        // mkdtemp writes the chosen name over the X characters, so the template must be a writable
        // array and not a string literal.
        char tmpl[] = "/tmp/qx-assets-XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "prefabs");
        std::string list = "[";
        // The default list becomes ["Main", "Other"]. Names go in without escaping, so they must
        // not hold quotes or backslashes.
        for (std::size_t i = 0; i < scenes.size(); ++i) list += (i ? ", \"" : "\"") + scenes[i] + "\"";
        write("scene_list.json", list + "]");
    }
    ~TempAssets() { std::filesystem::remove_all(dir_); }
    // Two copies would share one folder, and the first to be destroyed would delete it under the
    // other.
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((dir_ / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the caller goes on.
        std::ofstream(dir_ / relative) << text;
    }
    // Copies a file of the game's own assets, such as sounds/sounds.json.
    void copy_from_game(const std::string& relative) const {
        std::filesystem::create_directories((dir_ / relative).parent_path());
        std::filesystem::copy_file(std::filesystem::path(QX_ASSETS_DIR) / relative, dir_ / relative,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string path() const { return dir_.string(); }
    std::string file(const std::string& relative) const { return (dir_ / relative).string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace qx::testing
