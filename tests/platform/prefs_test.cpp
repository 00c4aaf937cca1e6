/*
 * Tests qx::Prefs, a store of int and float values by key that is kept in an SQLite file and
 * reports trouble to a qx::Log. The fixture gives each test a temporary folder, and helpers write
 * raw bytes or run SQL on the store file to bring about damage, locks and missing rights. A
 * typical test fills a store, lets an inner scope close it, alters the file, then opens it again
 * and checks three things: the values, the log lines and the files left on disk. The scopes
 * matter, because closing the store is what settles its journal into the main file before that is
 * edited or compared.
 */
#include "platform/prefs.hpp"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A missing file gives an empty string, just like an empty one. Comparisons that must tell the two
// apart need a further check.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_bytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // when this returns. Old content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The seed is fixed, so two calls with the same size give the same bytes. A test can rebuild what
// it wrote instead of keeping a copy.
std::string random_bytes(std::size_t n) {
    std::mt19937 rng(7);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

// Bit for bit, except that any NaN matches any other.
bool same_float(float a, float b) {
    // Plain == would take -0.0 for 0.0 and would never match a NaN.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

// Works on the file behind the store's back, as another program or a damaged disk would.
void run_sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves just this helper, and the calling test carries on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The text of the log's only line, which must have the given level.
std::string only_line(const qx::Log& log, qx::LogLevel level) {
    EXPECT_EQ(log.lines().size(), 1u);
    // ASSERT cannot be used in a function that returns a value. The empty string returned here
    // makes the caller's substring checks fail too, instead of reading a line that does not exist.
    if (log.lines().size() != 1) return {};
    EXPECT_EQ(log.lines()[0].level, level);
    return log.lines()[0].text;
}

// Root ignores file permissions; drop that power from this thread while a test relies on them.
class PermissionsApply {
public:
    // Clears the two capabilities from the effective set and leaves the permitted set alone, which
    // is what allows the destructor to raise them again. If either call fails, dropped_ stays
    // false and nothing is restored.
    PermissionsApply() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            // Version 3 of the interface spreads the capabilities over two 32-bit words, so cap /
            // 32 picks the word and cap % 32 the bit. CAP_DAC_OVERRIDE, number 1, is bit 1 of word
            // 0.
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        }
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsApply() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the capabilities a second time, perhaps while the first object still
    // needs them dropped.
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    // A pid of 0 means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/qx-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override {
        std::error_code ec;
        // Tests leave folders without write permission, and nothing can be deleted from those. The
        // iterator yields a folder before descending into it, so the loop restores the rights in
        // time.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ec)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(dir_, ec);
    }
    std::string file() const { return dir_ + "/prefs.sqlite3"; }
    // The store file in a new folder of that name.
    std::string file_in(const std::string& folder) const {
        // A folder for each case keeps the numbering of files set aside separate, so each case can
        // expect the suffix -1.
        fs::create_directory(dir_ + "/" + folder);
        return dir_ + "/" + folder + "/prefs.sqlite3";
    }
    // A folder the store may not write in, or a skip when this machine cannot make one.
    void make_read_only(const std::string& path) {
        // The owner keeps read and execute, so a folder can still be listed and its files opened,
        // but no name can be added or removed in it.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::others_read);
        // Tries the forbidden act itself: creating a file in the folder, or opening the file for
        // writing. Success means that permissions do not bind this process.
        const int fd = fs::is_directory(path) ? ::open((path + "/probe").c_str(), O_WRONLY | O_CREAT, 0600)
                                              : ::open(path.c_str(), O_WRONLY);
        if (fd >= 0) {
            ::close(fd);
            // The skip returns from this helper alone, which is why callers must test IsSkipped()
            // straight after the call.
            GTEST_SKIP() << "permissions are not enforced here";
        }
    }

    std::string dir_;
};

TEST_F(PrefsTest, ValuesSurviveReopeningExactly) {
    // Just one of the two values counts, chosen by is_float.
    struct Case {
        const char* key;
        bool is_float;
        int int_value;
        float float_value;
    };
    const Case cases[] = {
        {"negative", false, -42, 0},
        {"zero", false, 0, 0},
        {"largest", false, INT_MAX, 0},
        {"smallest", false, INT_MIN, 0},
        {"tenth", true, 0, 0.1f},
        {"negative float", true, 0, -1234.5677f},
        {"negative zero", true, 0, -0.0f},
        {"denormal", true, 0, std::numeric_limits<float>::denorm_min()},
        {"huge", true, 0, std::numeric_limits<float>::max()},
        {"infinite", true, 0, -std::numeric_limits<float>::infinity()},
        {"not a number", true, 0, std::numeric_limits<float>::quiet_NaN()},
        {"int then float", true, 0, 4.0f},
        {"float then int", false, 3, 0},
    };
    qx::Log log;
    {
        qx::Prefs prefs(log, file());
        // These two keys are first stored with the other type. The later write must replace both
        // type and value, leaving one entry for each key.
        prefs.set_float("float then int", 2.5f);
        prefs.set_int("int then float", 9);
        for (const Case& c : cases) {
            if (c.is_float) {
                prefs.set_float(c.key, c.float_value);
            } else {
                prefs.set_int(c.key, c.int_value);
            }
        }
    }
    qx::Prefs prefs(log, file());
    EXPECT_TRUE(log.lines().empty());
    const auto entries = prefs.entries();
    ASSERT_EQ(entries.size(), std::size(cases));
    // The entries come back ordered by key, not in the order in which they were written.
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return a.key < b.key; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.key == c.key; });
        ASSERT_NE(entry, entries.end());
        EXPECT_EQ(entry->is_float, c.is_float);
        if (c.is_float) {
            // Reading a key as the other type gives zero and never a conversion: "int then float"
            // holds 4.0, yet get_int returns neither 4 nor the earlier 9.
            EXPECT_EQ(prefs.get_int(c.key), 0);
            EXPECT_TRUE(same_float(prefs.get_float(c.key), c.float_value)) << prefs.get_float(c.key);
        } else {
            EXPECT_EQ(prefs.get_int(c.key), c.int_value);
            // Comparing bits makes sure that the zero is +0.0.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.get_float(c.key)), 0u);
        }
    }
}

TEST_F(PrefsTest, AbsentKeysReadZeroAndEraseAllLasts) {
    qx::Log log;
    {
        qx::Prefs prefs(log, file());
        EXPECT_EQ(prefs.get_int("never"), 0);
        EXPECT_EQ(prefs.get_float("never"), 0.0f);
        prefs.set_int("coins", 30);
        prefs.set_float("quality", 4.0f);
        prefs.erase_all();
        EXPECT_TRUE(prefs.entries().empty());
        EXPECT_EQ(prefs.get_int("coins"), 0);
        // A write after the erase in the same session must survive it, so the two have to reach
        // the file in that order.
        prefs.set_int("written after", 1);
    }
    {
        qx::Prefs prefs(log, file());
        ASSERT_EQ(prefs.entries().size(), 1u);
        EXPECT_EQ(prefs.get_int("written after"), 1);
        prefs.erase_all();
    }
    qx::Prefs prefs(log, file());
    EXPECT_TRUE(prefs.entries().empty());
    EXPECT_TRUE(log.lines().empty());
}

// The child writes k0..k49 over and over with rising values and tells the parent through a
// pipe after each write returns; the parent kills it mid-stream and checks what the file kept.
TEST_F(PrefsTest, KilledWriterLosesNothingItReported) {
    constexpr int keys = 50;
    // Carried from round to round, since each round reopens the same file. Zero matches what an
    // absent key reads as.
    std::vector<int> held(keys, 0);  // what each key must hold after the last round
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Each round starts at a higher million, so a value left over from an earlier round cannot
        // pass for a new one.
        const int start = (round + 1) * 1'000'000;
        // No store is open in the parent at this point, because an SQLite connection must not be
        // carried across a fork. The child opens its own.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            qx::Log log;
            qx::Prefs prefs(log, file());
            for (int v = start;; ++v) {
                for (int k = 0; k < keys; ++k) {
                    prefs.set_int("k" + std::to_string(k), v);
                    const int record[2] = {k, v};
                    // The record goes out after set_int has returned, so whatever the parent reads
                    // was reported as saved. Eight bytes are far below PIPE_BUF, so a record
                    // arrives whole or not at all.
                    if (log.count(qx::LogLevel::error) != 0 || write(fds[1], record, sizeof record) != sizeof record) {
                        // _exit ends the child without running the test framework's cleanup a
                        // second time.
                        _exit(1);
                    }
                }
            }
        }
        // While the parent holds a write end open, read would never report the end of the stream,
        // and the draining loop after the kill would hang.
        close(fds[1]);
        int record[2];
        int last_key = -1;
        int last_value = 0;
        auto take = [&] {
            if (read(fds[0], record, sizeof record) != sizeof record) return false;
            // Keys must arrive in the sequence 0 to 49 and then 0 again. Starting from last_key =
            // -1, the first one expected is 0.
            EXPECT_EQ(record[0], (last_key + 1) % keys);
            last_key = record[0];
            last_value = record[1];
            held[last_key] = last_value;
            return true;
        };
        // Reads 60, 97, 134 and 171 records in the four rounds, and the sleep grows from 0 to 2100
        // microseconds, so that the kill lands at different places in the stream.
        for (int n = 0; n < 60 + 37 * round && take(); ++n) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(700 * round));
        kill(pid, SIGKILL);
        // Records still in the pipe were reported before the kill, so they count as saved and must
        // be taken into held.
        while (take()) {
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        // The write under way when the kill came may or may not have landed.
        const int next_key = (last_key + 1) % keys;
        // After {7, 1000003} the write under way is key 8 with the same value; after {49, 1000003}
        // it is key 0 with 1000004. Just one write can be unreported, as the child sends a record
        // after each.
        const int next_value = next_key == 0 ? last_value + 1 : last_value;
        qx::Log log;
        qx::Prefs prefs(log, file());
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
        for (int k = 0; k < keys; ++k) {
            const int got = prefs.get_int("k" + std::to_string(k));
            if (k == next_key && got == next_value) {
                // If the unreported write did land, it is now part of the file, and the next round
                // has to expect it.
                held[k] = got;
            } else {
                EXPECT_EQ(got, held[k]) << "k" << k;
            }
        }
    }
}

TEST_F(PrefsTest, DamagedFileIsSetAsideAndReplaced) {
    // Runs after() once the store is closed, so the edit meets a complete file. With 500 rows,
    // cutting the file in half takes whole pages away.
    const auto real_store = [](const std::string& path, const std::function<void()>& after) {
        qx::Log log;
        {
            qx::Prefs prefs(log, path);
            for (int i = 0; i < 500; ++i) prefs.set_int("level" + std::to_string(i), i);
        }
        after();
    };
    struct Case {
        const char* name;
        const char* reason;
        std::function<void(const std::string&)> make;
    };
    // The first two cases are broken as SQLite files. The others are sound databases that are not
    // this store: a foreign table, a schema number that is too high, and a table named prefs whose
    // version number passes but whose columns do not fit.
    const Case cases[] = {
        {"random bytes", "file is not a database", [](const std::string& p) { write_bytes(p, random_bytes(8192)); }},
        {"truncated store", "malformed",
         [&](const std::string& p) {
             real_store(p, [&] { fs::resize_file(p, fs::file_size(p) / 2); });
         }},
        {"another program's database", "another program",
         [](const std::string& p) { run_sql(p, "CREATE TABLE scores (name, points); INSERT INTO scores VALUES ('a', 1)"); }},
        {"newer schema", "schema version 7", [&](const std::string& p) {
             real_store(p, [&] { run_sql(p, "PRAGMA user_version = 7"); });
         }},
        {"table of another shape", "not a preference table",
         [](const std::string& p) { run_sql(p, "CREATE TABLE prefs (a, b); PRAGMA user_version = 1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file_in(c.name);
        c.make(path);
        // Must be read before the store is opened, since opening moves the file away.
        const std::string bytes = read_bytes(path);
        qx::Log log;
        {
            qx::Prefs prefs(log, path);
            const std::string report = only_line(log, qx::LogLevel::error);
            EXPECT_THAT(report, HasSubstr(path + " is damaged"));
            EXPECT_THAT(report, HasSubstr(c.reason));
            // The space after the number keeps .corrupt-1 from matching .corrupt-10 or the like.
            EXPECT_THAT(report, HasSubstr("moved it to " + path + ".corrupt-1 "));
            EXPECT_TRUE(prefs.entries().empty());
            prefs.set_int("after", 5);
        }
        // EXPECT_TRUE with == keeps a failure from printing kilobytes of binary data.
        EXPECT_TRUE(read_bytes(path + ".corrupt-1") == bytes) << "the set-aside file differs";
        log.clear();
        qx::Prefs prefs(log, path);
        EXPECT_EQ(prefs.get_int("after"), 5);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(PrefsTest, DamagedFileTakesItsCompanionsToTheFirstFreeName) {
    // Number 1 is taken by a store and number 2 just by a stray companion file. Using 2 would
    // overwrite that companion or pair it with the wrong store, so the first free number is 3.
    write_bytes(file() + ".corrupt-1", "an earlier one");
    write_bytes(file() + ".corrupt-2-shm", "a stray companion");
    write_bytes(file(), random_bytes(4096));
    write_bytes(file() + "-wal", "old journal");
    write_bytes(file() + "-shm", "old index");
    qx::Log log;
    qx::Prefs prefs(log, file());
    EXPECT_THAT(only_line(log, qx::LogLevel::error), HasSubstr("moved it to " + file() + ".corrupt-3 "));
    EXPECT_EQ(read_bytes(file() + ".corrupt-1"), "an earlier one");
    EXPECT_EQ(read_bytes(file() + ".corrupt-2-shm"), "a stray companion");
    EXPECT_TRUE(read_bytes(file() + ".corrupt-3") == random_bytes(4096));
    EXPECT_EQ(read_bytes(file() + ".corrupt-3-wal"), "old journal");
    EXPECT_EQ(read_bytes(file() + ".corrupt-3-shm"), "old index");
}

// Recent writes of a damaged store may sit in its journal: that must go aside unchanged too.
TEST_F(PrefsTest, DamagedStoreKeepsItsJournal) {
    {
        qx::Log log;
        qx::Prefs prefs(log, file());
        for (int i = 0; i < 500; ++i) prefs.set_int("level" + std::to_string(i), i);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // Closing the last connection normally copies the journal into the main file and deletes it.
    // With this option the update to level0 stays in the -wal file alone.
    ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = -1 WHERE key = 'level0'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    fs::resize_file(file(), fs::file_size(file()) / 2);
    const std::string journal = read_bytes(file() + "-wal");
    // An empty or missing journal would make the comparison at the end pass without testing
    // anything.
    ASSERT_FALSE(journal.empty());
    qx::Log log;
    qx::Prefs prefs(log, file());
    EXPECT_THAT(only_line(log, qx::LogLevel::error), HasSubstr("moved it to " + file() + ".corrupt-1 "));
    EXPECT_TRUE(read_bytes(file() + ".corrupt-1-wal") == journal);
}

TEST_F(PrefsTest, UnreadableRowsAreSkippedWithOneWarning) {
    qx::Log log;
    {
        qx::Prefs prefs(log, file());
        prefs.set_int("good", 1);
        prefs.set_float("good float", 2.5f);
    }
    // Three rows, each unreadable for its own reason: an unknown type name, 2 to the power 40,
    // which does not fit an int, and text where an integer belongs.
    run_sql(file(),
            "INSERT INTO prefs VALUES ('a odd type', 'text', 'x');"
            "INSERT INTO prefs VALUES ('too big', 'int', 1099511627776);"
            "INSERT INTO prefs VALUES ('text as int', 'int', '7')");
    {
        qx::Prefs prefs(log, file());
        const std::string warning = only_line(log, qx::LogLevel::warning);
        EXPECT_THAT(warning, HasSubstr("skipped 3 unreadable entries in " + file()));
        EXPECT_THAT(warning, HasSubstr("\"a odd type\""));
        EXPECT_EQ(prefs.get_int("good"), 1);
        EXPECT_EQ(prefs.get_float("good float"), 2.5f);
        EXPECT_EQ(prefs.get_int("too big"), 0);
        EXPECT_EQ(prefs.entries().size(), 2u);
        // Writing to a key whose row was skipped replaces that row. The next open therefore counts
        // two bad entries and not three.
        prefs.set_int("a odd type", 4);
    }
    log.clear();
    qx::Prefs prefs(log, file());
    EXPECT_EQ(prefs.get_int("a odd type"), 4);
    EXPECT_THAT(only_line(log, qx::LogLevel::warning), HasSubstr("skipped 2 "));
    // Bad rows are no reason to set the whole file aside.
    EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));
}

TEST_F(PrefsTest, ReadOnlyFileReportsTheFirstFailedWriteAndKeepsValues) {
    qx::Log log;
    // The temporary store is closed at the end of this statement, before the file loses its write
    // permission.
    qx::Prefs(log, file()).set_int("kept", 1);
    // Has to come before make_read_only, or root would pass the probe there and the test would be
    // skipped.
    PermissionsApply permissions;
    make_read_only(file());
    if (IsSkipped()) return;
    qx::Prefs prefs(log, file());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(prefs.get_int("kept"), 1);
    prefs.set_int("coins", 10);
    prefs.set_int("coins", 11);
    prefs.set_float("quality", 2.0f);
    const std::string report = only_line(log, qx::LogLevel::error);
    // Three writes fail, but the single line names the first key. The values that could not be
    // saved are still served from memory.
    EXPECT_THAT(report, HasSubstr("cannot save \"coins\" to " + file()));
    EXPECT_THAT(report, HasSubstr("readonly"));
    EXPECT_EQ(prefs.get_int("coins"), 11);
    EXPECT_EQ(prefs.get_float("quality"), 2.0f);
}

TEST_F(PrefsTest, ReadOnlyFolderLeavesFilesAloneAndRunsInMemory) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;  // null: no file
        const char* report;
    };
    const Case cases[] = {
        {"no store yet", nullptr, "cannot open"},
        {"a damaged store", [](const std::string& p) { write_bytes(p, random_bytes(4096)); }, "cannot be moved aside"},
    };
    PermissionsApply permissions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file_in(c.name);
        const std::string folder = fs::path(path).parent_path();
        if (c.make) c.make(path);
        // With no store this is an empty string, which would also equal an empty file made later.
        // The count of folder entries at the end of the loop closes that gap: 0 without a store, 1
        // with the damaged one, and no journal or moved copy.
        const std::string bytes = read_bytes(path);
        make_read_only(folder);
        if (IsSkipped()) return;
        qx::Log log;
        qx::Prefs prefs(log, path);
        const std::string report = only_line(log, qx::LogLevel::error);
        EXPECT_THAT(report, HasSubstr(path));
        EXPECT_THAT(report, HasSubstr(c.report));
        EXPECT_THAT(report, HasSubstr("kept in memory only"));
        prefs.set_int("coins", 12);
        prefs.set_float("quality", 3.0f);
        prefs.erase_all();
        prefs.set_int("coins", 13);
        EXPECT_EQ(prefs.get_int("coins"), 13);
        // Writes and erases after the report add no further lines.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(read_bytes(path) == bytes);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), c.make ? 1 : 0);
    }
}

// A store that can be read but not written starts with the saved progress, says once that
// saving is off, and leaves every file as it was.
TEST_F(PrefsTest, UnwritableStoreIsReadAndSavingIsOff) {
    // Leaves two values in the file. With leave_journal, coins is 41 in the journal and still 40
    // in the main file, so reading 41 later proves that the journal was taken into account.
    const auto store = [](const std::string& path, bool leave_journal) {
        {
            qx::Log log;
            qx::Prefs prefs(log, path);
            prefs.set_int("coins", 40);
            prefs.set_float("quality", 3.0f);
        }
        if (!leave_journal) return;
        // As after a hard kill: the newest write only in the journal, not yet in the file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 41 WHERE key = 'coins'", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    // Every write that would grow a file fails, as on a full disk.
    struct FullDisk {
        rlimit saved{};
        FullDisk() {
            // Going over the file size limit raises SIGXFSZ, which ends the process by default.
            // When it is ignored, the write fails with an error that the store can handle.
            signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit none = saved;
            // Lowering just the soft limit lets the destructor raise it again without special
            // rights.
            none.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &none);
        }
        ~FullDisk() {
            setrlimit(RLIMIT_FSIZE, &saved);
            signal(SIGXFSZ, SIG_DFL);
        }
    };
    struct Case {
        const char* name;
        bool read_only_folder;  // else a full disk
        bool journal;
        int coins;
    };
    const Case cases[] = {
        {"read-only folder", true, false, 40},
        {"full disk", false, false, 40},
        {"full disk, journal", false, true, 41},
    };
    PermissionsApply permissions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file_in(c.name);
        const std::string folder = fs::path(path).parent_path();
        store(path, c.journal);
        // The store and its journal; SQLite may reset its shared index, which holds no data.
        const auto files = [&] { return std::vector<std::string>{read_bytes(path), read_bytes(path + "-wal")}; };
        const auto before = files();
        // The store file itself stays writable here. What fails is creating the journal files
        // beside it.
        if (c.read_only_folder) make_read_only(folder);
        if (IsSkipped()) return;
        qx::Log log;
        {
            // The limit holds for the whole process, so it lasts no longer than this scope. It is
            // declared before prefs and thus destroyed after it, which means that the store is
            // also closed while the disk is still full.
            std::optional<FullDisk> full;
            if (!c.read_only_folder) full.emplace();
            qx::Prefs prefs(log, path);
            const std::string report = only_line(log, qx::LogLevel::error);
            EXPECT_THAT(report, HasSubstr("prefs: cannot save to " + path + " ("));
            EXPECT_THAT(report, HasSubstr("read its 2 saved values, but saving is off"));
            EXPECT_EQ(prefs.get_int("coins"), c.coins);
            EXPECT_EQ(prefs.get_float("quality"), 3.0f);
            // The new value is visible for the rest of this run, without a second report and
            // without reaching the file.
            prefs.set_int("coins", 50);
            EXPECT_EQ(prefs.get_int("coins"), 50);
            EXPECT_EQ(log.lines().size(), 1u);
        }
        EXPECT_TRUE(files() == before) << "the store or its journal changed";
    }
}

// A store of a newer SQLite would otherwise never be saved again: it goes aside untouched, and
// what could be read from it carries on in a fresh store.
TEST_F(PrefsTest, StoreInANewerFormatIsKeptAndAFreshStoreTakesOver) {
    struct Case {
        const char* name;
        // In the SQLite file header, byte 18 is the format version needed for writing and byte 19
        // the one needed for reading. Too high a value in the first leaves the file readable; in
        // the second it does not.
        std::size_t byte;  // of the file's header
        qx::LogLevel level;
        const char* report;  // after the path
        int coins;           // read from it
    };
    const Case cases[] = {
        {"write version 3", 18, qx::LogLevel::warning,
         " is in a newer format (file format write version 3) that this game can read but not change; moved it to ",
         40},
        {"read version 3", 19, qx::LogLevel::error,
         " is in a newer format (file format read version 3) that this game cannot read; moved it to ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file_in(c.name);
        {
            qx::Log log;
            qx::Prefs prefs(log, path);
            prefs.set_int("coins", 40);
            prefs.set_float("quality", 3.0f);
        }
        std::string bytes = read_bytes(path);
        // The SQLite header is 100 bytes long, so a shorter file could not be a store worth
        // patching.
        ASSERT_GE(bytes.size(), 100u);
        bytes[c.byte] = 3;
        write_bytes(path, bytes);
        qx::Log log;
        {
            qx::Prefs prefs(log, path);
            EXPECT_THAT(only_line(log, c.level), HasSubstr(path + c.report + path + ".newer-1 "));
            EXPECT_EQ(prefs.get_int("coins"), c.coins);
            prefs.set_int("stars", 3);
        }
        EXPECT_TRUE(read_bytes(path + ".newer-1") == bytes) << "the old store is kept as it was";
        log.clear();
        // The second open must be silent and still hold the old values next to the new one, which
        // shows that they were saved to the fresh store and not just held in memory.
        qx::Prefs prefs(log, path);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(prefs.get_int("coins"), c.coins);
        // quality has no field of its own in Case: it is carried over exactly when coins was.
        EXPECT_EQ(prefs.get_float("quality"), c.coins ? 3.0f : 0.0f);
        EXPECT_EQ(prefs.get_int("stars"), 3);
    }
}

TEST_F(PrefsTest, EmptyFileIsSaidAndBecomesAFreshStore) {
    // SQLite takes a file of zero bytes for a new database and raises no error, so the store has
    // to notice the lost progress itself.
    write_bytes(file(), "");
    qx::Log log;
    {
        qx::Prefs prefs(log, file());
        EXPECT_EQ(only_line(log, qx::LogLevel::error),
                  "prefs: " + file() + " was empty (0 bytes), so it held no saved progress; started a fresh store there");
        prefs.set_int("coins", 5);
    }
    log.clear();
    qx::Prefs prefs(log, file());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(prefs.get_int("coins"), 5);
}

// No plain file at the path: nothing is read from it or made beside it. A FIFO opened as a
// stream would wait for a writer for ever.
TEST_F(PrefsTest, PathThatIsNoFileRunsInMemory) {
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    fs::create_directory(dir_ + "/folder");
    // The link leads to the FIFO, and the report must name what the link points at.
    fs::create_symlink(dir_ + "/fifo", dir_ + "/link");
    struct Case {
        std::string path;
        const char* kind;
    };
    const Case cases[] = {
        {dir_ + "/fifo", "a FIFO"},
        {dir_ + "/link", "a FIFO"},
        {dir_ + "/folder", "a folder"},
        {"/dev/null", "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        qx::Log log;
        // Opening runs on another thread so that a hang becomes a failure after 20 seconds instead
        // of stopping the whole test program.
        auto opened = std::async(std::launch::async, [&] {
            qx::Prefs prefs(log, c.path);
            prefs.set_int("coins", 3);
            return prefs.get_int("coins");
        });
        if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Let the stuck reader go before failing.
            ::close(::open((dir_ + "/fifo").c_str(), O_WRONLY | O_NONBLOCK));
            // The open and close above release a reader that is waiting on the FIFO; otherwise
            // get() would block for ever. O_NONBLOCK keeps that open from hanging itself when no
            // reader is there.
            ADD_FAILURE() << "opening the store hangs";
        }
        // get() also waits for the thread to finish with the log, so the log may be read from here
        // on.
        EXPECT_EQ(opened.get(), 3);
        EXPECT_EQ(only_line(log, qx::LogLevel::error), "prefs: cannot open " + c.path + " (it is " + c.kind +
                                                           ", not a file); progress is kept in memory only for this run");
        EXPECT_FALSE(fs::exists(c.path + "-wal"));
    }
    // The three entries are the FIFO, the link and the folder made at the top.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

// A second writer holding the lock makes writes fail; once it lets go, the next write also
// saves everything that failed in between, including an erase.
TEST_F(PrefsTest, LockedStoreReportsOnceThenCatchesUp) {
    qx::Log log;
    qx::Prefs prefs(log, file());
    prefs.set_int("before", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything, so the store can
    // still be read but not written.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs.set_int("erased", 2);
    // This erase cannot reach the file either, although "before" is already saved there. When the
    // store catches up it must remove that row too, as the key list at the end shows.
    prefs.erase_all();
    prefs.set_int("coins", 3);
    prefs.set_float("quality", 4.0f);
    const std::string report = only_line(log, qx::LogLevel::error);
    EXPECT_THAT(report, HasSubstr("cannot save \"erased\" to " + file()));
    EXPECT_THAT(report, HasSubstr("locked"));
    EXPECT_EQ(prefs.get_int("coins"), 3);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // The retry comes with this write and not when the lock is released, so the message that
    // saving works again appears after it.
    prefs.set_int("after", 5);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1].level, qx::LogLevel::info);
    EXPECT_EQ(log.lines()[1].text, "prefs: saving to " + file() + " works again");
    prefs.set_int("after", 6);
    EXPECT_EQ(log.lines().size(), 2u);

    qx::Log reopened_log;
    qx::Prefs reopened(reopened_log, file());
    std::vector<std::string> keys;
    for (const auto& e : reopened.entries()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"after", "coins", "quality"}));
    EXPECT_EQ(reopened.get_int("coins"), 3);
    EXPECT_EQ(reopened.get_float("quality"), 4.0f);
    EXPECT_EQ(reopened.get_int("after"), 6);
}

TEST_F(PrefsTest, StoreRemovedWhileOpenReportsAndKeepsValues) {
    qx::Log log;
    qx::Prefs prefs(log, file());
    prefs.set_int("coins", 1);
    // On Linux an open file goes on accepting writes after its name is removed, so saves could
    // seem to work while going to a file that nobody can open again.
    fs::remove(file());
    prefs.set_int("coins", 2);
    EXPECT_THAT(only_line(log, qx::LogLevel::error), HasSubstr("cannot save \"coins\" to " + file() +
                                                                ": the file was moved or deleted"));
    EXPECT_EQ(prefs.get_int("coins"), 2);
}

TEST_F(PrefsTest, MemoryStoreTouchesNoDisk) {
    const fs::path before = fs::current_path();
    // If the name were taken for a relative path, the file would appear in this empty folder and
    // the last check would find it.
    fs::current_path(dir_);
    qx::Log log;
    {
        qx::Prefs prefs(log, ":memory:");
        prefs.set_int("coins", 7);
        prefs.set_float("quality", 1.5f);
        EXPECT_EQ(prefs.get_int("coins"), 7);
        EXPECT_EQ(prefs.get_float("quality"), 1.5f);
        prefs.erase_all();
        EXPECT_TRUE(prefs.entries().empty());
        EXPECT_EQ(prefs.path(), ":memory:");
    }
    // The working directory belongs to the whole process, and TearDown is about to delete this
    // folder.
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(dir_));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsTest, EmptyPathIsReportedAndRunsInMemory) {
    qx::Log log;
    qx::Prefs prefs(log, "");
    EXPECT_EQ(only_line(log, qx::LogLevel::error), "prefs: no store file named; progress is kept in memory only for this run");
    prefs.set_int("coins", 4);
    EXPECT_EQ(prefs.get_int("coins"), 4);
    // The report at opening covers the later write as well.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(PrefsTest, DefaultPathFollowsTheDataHome) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    // Holds copies, because a pointer from getenv may become invalid once setenv changes the
    // variable. An empty optional marks a variable that was not set, which is different from one
    // set to an empty string.
    std::vector<Saved> saved;
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    struct Case {
        const char* xdg;  // null: unset
        std::string expected;
    };
    // A relative XDG_DATA_HOME is ignored, so the second case gives the same path below HOME as
    // the third, where the variable is unset.
    const Case cases[] = {
        {"/data", "/data/quorlex/prefs.sqlite3"},
        {"relative/data", "/home/.local/share/quorlex/prefs.sqlite3"},
        {nullptr, "/home/.local/share/quorlex/prefs.sqlite3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "unset");
        if (c.xdg) {
            // Absolute values are moved below the test's folder, so nothing is created in the real
            // data home. setenv copies the text, so the temporary string may go.
            setenv("XDG_DATA_HOME", c.xdg[0] == '/' ? (dir_ + c.xdg).c_str() : c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", (dir_ + "/home").c_str(), 1);
        const std::string path = qx::Prefs::default_path();
        EXPECT_EQ(path, dir_ + c.expected);
        // Asking for the path also creates the folder that is to hold the store.
        EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
    }
    // The environment is shared with the tests that run afterwards in this process. The checks
    // above are EXPECTs, which do not return early, so a failed one still reaches this loop.
    for (const Saved& s : saved) {
        if (s.value) {
            setenv(s.name, s.value->c_str(), 1);
        } else {
            unsetenv(s.name);
        }
    }
}

}  // namespace
