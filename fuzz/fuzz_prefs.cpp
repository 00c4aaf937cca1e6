// Whatever bytes lie in the preference store's file: it opens (perhaps setting the file aside),
// takes writes, and a write it did not report as failed is there when the store opens again.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz_support.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(qx::fuzz::Assets::get().dir()) / "store";
    fs::remove_all(folder);
    fs::create_directory(folder);
    const std::string path = (folder / "prefs.sqlite3").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    qx::Log log;
    bool saved = false;
    {
        qx::Prefs prefs(log, path);
        (void)prefs.entries();
        const std::size_t errors = log.count(qx::LogLevel::error);
        prefs.set_int("QuorlexWealthStatus", 35);
        prefs.set_float("qualityLevelQuorlex", 4.0f);
        saved = prefs.saves() && log.count(qx::LogLevel::error) == errors;
    }
    qx::Log again_log;
    qx::Prefs again(again_log, path);
    if (saved && (again.get_int("QuorlexWealthStatus") != 35 || again.get_float("qualityLevelQuorlex") != 4.0f)) {
        std::fprintf(stderr, "qx fuzz: a write the store did not report as failed was lost\n");
        for (const auto& line : log.lines()) std::fprintf(stderr, "  first run: %s\n", line.text.c_str());
        for (const auto& line : again_log.lines()) std::fprintf(stderr, "  second run: %s\n", line.text.c_str());
        std::abort();
    }
    return 0;
}
