#pragma once
// Saved progress: 32-bit integers and floats under string keys, kept in an SQLite file.
// Every value also lives in memory, so reads never touch the file and play goes on when the
// file cannot be written. Problems are reported on the log; nothing here throws.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/log.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace qx {

struct PrefEntry {
    std::string key;
    bool is_float;
    int int_value;
    float float_value;
};

class Prefs {
public:
    // path: a file, or ":memory:" (nothing touches disk). A store that cannot be opened or is
    // damaged is moved aside to "<path>.corrupt-<n>" and replaced by a fresh one; when no file
    // can be used at all the store runs in memory. Either way one error line says so.
    Prefs(Log& log, std::string path);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // $XDG_DATA_HOME/quorlex/prefs.sqlite3, else ~/.local/share/quorlex/prefs.sqlite3; creates
    // the folder.
    static std::string default_path();

    int get_int(std::string_view key) const;      // absent or stored as float -> 0
    float get_float(std::string_view key) const;  // absent or stored as int -> 0.0f
    // Each write is on disk when it returns; a write with the other type replaces the key.
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void erase_all();
    std::vector<PrefEntry> entries() const;  // sorted by key
    const std::string& path() const { return path_; }

private:
    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Value = std::variant<int, float>;
    // Why a file could not be used. Only a damaged one is moved aside; any other failure (no
    // permission, locked, missing folder) leaves the file alone so nothing is lost.
    struct OpenError {
        bool damaged = false;
        std::string reason;
    };

    void open();
    bool try_open(OpenError& error);
    void set(std::string_view key, Value value);
    // Writes key (null for none) together with what earlier failures left unsaved.
    void save(const std::string* key);
    bool write_unsaved(const std::string* key, std::string& error);
    int upsert(const std::string& key, const Value& value);

    Log& log_;
    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    std::unique_ptr<sqlite3, DbClose> db_;  // null: memory only
    std::unique_ptr<sqlite3_stmt, StmtFinalize> upsert_;
    // What memory holds and the file does not, after failed writes; written with the next one.
    std::set<std::string, std::less<>> unsaved_;
    bool unsaved_erase_ = false;
    bool failing_ = false;
};

}  // namespace qx
