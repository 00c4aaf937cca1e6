// One durable preference write and one read. The write is set against the floor any durable
// write pays on the same disk: a page written and synced to a plain file.
#include "platform/prefs.hpp"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/qx-prefs-bench-XXXXXX";
        if (mkdtemp(name)) path_ = name;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void BM_FileWriteSync(benchmark::State& state) {
    TempDir dir;
    const int fd = ::open((dir.path() + "/plain").c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot create a file in /tmp");
        return;
    }
    const std::vector<char> page(4096, 'x');
    for (auto _ : state) {
        if (pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) || fsync(fd) != 0) {
            state.SkipWithError("write failed");
            break;
        }
    }
    ::close(fd);
}
BENCHMARK(BM_FileWriteSync);

void BM_PrefsSetInt(benchmark::State& state) {
    TempDir dir;
    qx::Log log;
    qx::Prefs prefs(log, dir.path() + "/prefs.sqlite3");
    int coins = 0;
    for (auto _ : state) prefs.set_int("QuorlexWealthStatus", ++coins);
    if (!log.lines().empty()) state.SkipWithError(log.lines()[0].text.c_str());
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsGetInt(benchmark::State& state) {
    TempDir dir;
    qx::Log log;
    qx::Prefs prefs(log, dir.path() + "/prefs.sqlite3");
    // About as many keys as a finished game holds.
    for (int n = 0; n <= 20; ++n) prefs.set_int("QuorlexScene" + std::to_string(n), 1);
    for (int n = 1; n <= 80; ++n) prefs.set_int("QX2_DL0" + std::to_string(n % 4 + 1) + "_L" + std::to_string(n), 1);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.get_int("QuorlexScene17"));
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
