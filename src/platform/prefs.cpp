#include "platform/prefs.hpp"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <system_error>

namespace qx {

namespace {

namespace fs = std::filesystem;

// Raise on any change to the table below, and teach try_open to migrate from the old one.
constexpr int schema_version = 1;
// A second copy of the game may hold the write lock for a moment; longer than that is a failure.
constexpr int busy_timeout_ms = 500;

constexpr const char* create_sql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr const char* select_sql = "SELECT key, type, value FROM prefs";
constexpr const char* upsert_sql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

std::string reason_of(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// SQLite would open, and on closing delete, the journal companions of a file that is no
// database at all before saying so; the header tells without touching them.
bool has_foreign_header(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    return in.gcount() > 0 && (in.gcount() < 16 || std::memcmp(header, "SQLite format 3", 16) != 0);
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs one statement, handing each result row to on_row.
int query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& on_row) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        on_row(stmt);
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(stmt);  // repeats the step's error, already in rc
    return rc;
}

int query_int(sqlite3* db, const char* sql, int& out) {
    return query(db, sql, [&](sqlite3_stmt* s) { out = sqlite3_column_int(s, 0); });
}

std::string column_text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// A failed commit can leave the transaction open, and a later single-row write would then
// never reach the disk.
bool leave_transaction(sqlite3* db) {
    if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return sqlite3_get_autocommit(db) != 0;
}

// One stored row; an unknown type or a value that does not fit its type gives nothing.
std::optional<std::variant<int, float>> read_row(sqlite3_stmt* stmt) {
    const std::string type = column_text(stmt, 1);
    const int stored = sqlite3_column_type(stmt, 2);
    if (type == "int" && stored == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    }
    if (type == "float" && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
        return static_cast<float>(sqlite3_column_double(stmt, 2));
    }
    // SQLite keeps no NaN: binding one stores NULL.
    if (type == "float" && stored == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    return std::nullopt;
}

struct MoveResult {
    bool moved;
    std::string text;  // the new name, or why the move failed
};

// Renames the file and its journal companions to the first "<path>.corrupt-<n>" not yet used.
MoveResult move_aside(const std::string& path) {
    constexpr const char* companions[] = {"-wal", "-shm"};
    auto taken = [](const std::string& p, std::error_code& ec) {
        if (fs::symlink_status(p, ec).type() != fs::file_type::not_found) return true;
        ec.clear();  // absence is the answer, not an error
        return false;
    };
    for (int n = 1;; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        std::error_code ec;
        bool used = taken(aside, ec);
        for (const char* c : companions) used = used || ec || taken(aside + c, ec);
        if (ec) return {false, ec.message()};
        if (used) continue;
        fs::rename(path, aside, ec);
        // A journal left beside the fresh store would be replayed into it.
        for (const char* c : companions) {
            if (!ec && taken(path + c, ec) && !ec) fs::rename(path + c, aside + c, ec);
        }
        if (ec) return {false, ec.message()};
        return {true, aside};
    }
}

}  // namespace

void Prefs::DbClose::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void Prefs::StmtFinalize::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

Prefs::Prefs(Log& log, std::string path) : log_(log), path_(std::move(path)) {
    if (path_ != ":memory:") open();
}

Prefs::~Prefs() = default;

void Prefs::open() {
    const std::string memory_only = "; progress is kept in memory only for this run";
    // SQLite would take an empty name for a scratch file that vanishes on closing.
    if (path_.empty()) {
        log_.error("prefs: no store file named" + memory_only);
        return;
    }
    OpenError error;
    if (try_open(error)) return;
    if (!error.damaged) {
        log_.error("prefs: cannot open " + path_ + " (" + error.reason + ")" + memory_only);
        return;
    }
    const MoveResult move = move_aside(path_);
    if (!move.moved) {
        log_.error("prefs: " + path_ + " is damaged (" + error.reason + ") and cannot be moved aside (" +
                   move.text + ")" + memory_only);
        return;
    }
    log_.error("prefs: " + path_ + " is damaged (" + error.reason + "); moved it to " + move.text +
               " and started a fresh store");
    if (!try_open(error)) {
        log_.error("prefs: cannot create a fresh store at " + path_ + " (" + error.reason + ")" + memory_only);
    }
}

bool Prefs::try_open(OpenError& error) {
    if (has_foreign_header(path_)) return error = {true, "file is not a database"}, false;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);  // a handle that failed to open still needs closing
    sqlite3* db = db_.get();
    auto fail = [&](OpenError why) {
        // Closing would otherwise copy the journal into the damaged file before it is set aside;
        // when that cannot be prevented, leave the file where it is.
        if (why.damaged && sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK) {
            why.damaged = false;
        }
        upsert_.reset();
        db_.reset();
        error = std::move(why);
        return false;
    };
    auto sqlite_fail = [&](int code) {
        const int primary = code & 0xff;
        return fail({primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT, reason_of(db, code)});
    };
    auto damaged = [&](std::string reason) { return fail({true, std::move(reason)}); };
    auto prepare_upsert = [&] {
        sqlite3_stmt* stmt = nullptr;
        const int code = sqlite3_prepare_v2(db, upsert_sql, -1, &stmt, nullptr);
        upsert_.reset(stmt);
        return code;
    };

    // Nothing is written until the file is known to be a store of ours.
    if (rc == SQLITE_OK) rc = sqlite3_extended_result_codes(db, 1);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db, busy_timeout_ms);
    std::string verdict;
    if (rc == SQLITE_OK) {
        rc = query(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
            if (verdict.empty()) verdict = column_text(s, 0);
        });
    }
    int version = 0;
    int tables = 0;
    if (rc == SQLITE_OK) rc = query_int(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = query_int(db, "SELECT count(*) FROM sqlite_schema", tables);
    if (rc != SQLITE_OK) return sqlite_fail(rc);
    if (verdict != "ok") {
        for (char& c : verdict) c = c == '\n' ? ' ' : c;
        return damaged("integrity check: " + verdict);
    }
    if (version == 0 && tables > 0) return damaged("a database of another program");
    if (version != 0 && version != schema_version) {
        return damaged("schema version " + std::to_string(version) + ", expected " + std::to_string(schema_version));
    }

    decltype(values_) loaded;
    int skipped = 0;
    std::string first_skipped;
    if (version == schema_version) {
        rc = prepare_upsert();
        if (rc == SQLITE_OK) {
            rc = query(db, select_sql, [&](sqlite3_stmt* s) {
                std::string key = column_text(s, 0);
                if (auto value = read_row(s)) {
                    loaded.insert_or_assign(std::move(key), *value);
                } else if (skipped++ == 0) {
                    first_skipped = std::move(key);
                }
            });
        }
        if ((rc & 0xff) == SQLITE_ERROR) return damaged("not a preference table: " + reason_of(db, rc));
        if (rc != SQLITE_OK) return sqlite_fail(rc);
    }

    rc = query(db, "PRAGMA journal_mode = WAL", [](sqlite3_stmt*) {});
    if (rc == SQLITE_OK) rc = exec(db, "PRAGMA synchronous = FULL");
    if (rc == SQLITE_OK && version == 0) rc = exec(db, create_sql);
    if (rc == SQLITE_OK && version == 0) rc = prepare_upsert();
    if (rc != SQLITE_OK) return sqlite_fail(rc);
    if (skipped > 0) {
        log_.warning("prefs: skipped " + std::to_string(skipped) + " unreadable entries in " + path_ +
                     " (the first is \"" + first_skipped + "\")");
    }
    values_ = std::move(loaded);
    return true;
}

std::string Prefs::default_path() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and must be ignored.
    if (xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : ".";
        }
        base = fs::path(home) / ".local" / "share";
    }
    const fs::path dir = base / "quorlex";
    std::error_code ec;
    fs::create_directories(dir, ec);  // a failure is reported when the store opens
    return (dir / "prefs.sqlite3").string();
}

int Prefs::get_int(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : 0;
}

float Prefs::get_float(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : 0.0f;
}

void Prefs::set_int(std::string_view key, int value) { set(key, value); }
void Prefs::set_float(std::string_view key, float value) { set(key, value); }

void Prefs::set(std::string_view key, Value value) {
    // A key already stored is changed in place, so the usual write builds no string.
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
    else it->second = value;
    if (db_) save(&it->first);
}

void Prefs::erase_all() {
    values_.clear();
    unsaved_.clear();
    if (db_) {
        unsaved_erase_ = true;
        save(nullptr);
    }
}

std::vector<PrefEntry> Prefs::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        const bool is_float = std::holds_alternative<float>(value);
        out.push_back({key, is_float, is_float ? 0 : std::get<int>(value), is_float ? std::get<float>(value) : 0.0f});
    }
    return out;
}

void Prefs::save(const std::string* key) {
    if (std::string reason; !write_unsaved(key, reason)) {
        if (key) unsaved_.insert(*key);
        if (!failing_) {
            const std::string what = key ? "\"" + *key + "\"" : std::string("the erase of every key");
            log_.error("prefs: cannot save " + what + " to " + path_ + ": " + reason);
        }
        failing_ = true;
        return;
    }
    unsaved_.clear();
    unsaved_erase_ = false;
    if (failing_) log_.info("prefs: saving to " + path_ + " works again");
    failing_ = false;
}

bool Prefs::write_unsaved(const std::string* key, std::string& error) {
    sqlite3* db = db_.get();
    if (!leave_transaction(db)) return error = "a failed transaction cannot be rolled back: " + reason_of(db, SQLITE_ERROR), false;
    // In WAL mode SQLite goes on writing to a store that was deleted, into a journal that the
    // next start throws away.
    int moved = 0;
    if (const int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved); rc != SQLITE_OK) {
        return error = sqlite3_errstr(rc), false;
    }
    if (moved) return error = "the file was moved or deleted", false;
    // The usual write is one row in its own transaction; after failures the backlog goes in one.
    const bool batch = unsaved_erase_ || !unsaved_.empty();
    int rc = batch ? exec(db, "BEGIN IMMEDIATE") : SQLITE_OK;
    if (rc == SQLITE_OK && unsaved_erase_) rc = exec(db, "DELETE FROM prefs");
    for (auto it = unsaved_.begin(); rc == SQLITE_OK && it != unsaved_.end(); ++it) {
        rc = upsert(*it, values_.find(*it)->second);
    }
    if (rc == SQLITE_OK && key && !unsaved_.contains(*key)) rc = upsert(*key, values_.find(*key)->second);
    if (rc == SQLITE_OK && batch) rc = exec(db, "COMMIT");
    if (rc == SQLITE_OK) return true;
    error = reason_of(db, rc);
    leave_transaction(db);  // checked again before the next write
    return false;
}

int Prefs::upsert(const std::string& key, const Value& value) {
    sqlite3_stmt* s = upsert_.get();
    const bool is_float = std::holds_alternative<float>(value);
    int rc = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(s, 2, is_float ? "float" : "int", -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) {
        rc = is_float ? sqlite3_bind_double(s, 3, std::get<float>(value)) : sqlite3_bind_int(s, 3, std::get<int>(value));
    }
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_DONE) rc = SQLITE_OK;
    const int reset_rc = sqlite3_reset(s);
    if (rc == SQLITE_OK) rc = reset_rc;
    if (rc == SQLITE_OK) rc = sqlite3_clear_bindings(s);  // the key's text is not ours to keep
    return rc;
}

}  // namespace qx
