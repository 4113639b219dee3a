#include "platform/store/settings_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace {

// One table, one row per key. The value column has no declared type, so SQLite keeps each
// value's own storage class (INTEGER or TEXT), and that class is the key's type.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// How long a write waits for another connection's lock (a second copy of the game) before
// it gives up with a warning.
constexpr int kBusyTimeoutMs = 2000;

// SQLite binds a null pointer as SQL NULL, and an empty view may carry one.
const char* TextData(std::string_view text) { return text.data() != nullptr ? text.data() : ""; }
int TextSize(std::string_view text) { return static_cast<int>(text.size()); }

// Whether a failed open means the file's contents are no settings database (move it aside)
// rather than that the file could not be reached or locked (leave it alone).
bool IsUnusableFile(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // our SQL does not fit the file: a table of another shape
        case SQLITE_SCHEMA:
            return true;
        default:
            return false;
    }
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Whether `file` exists with bytes that are no SQLite database. Checked before SQLite opens
// it, because SQLite may rewrite or delete a -wal beside a file it then rejects.
bool HasForeignHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    constexpr std::string_view kMagic("SQLite format 3\0", 16);
    char header[16] = {};
    in.read(header, sizeof header);
    const std::streamsize got = in.gcount();
    if (got == 0) return false;  // an empty file is an empty database to SQLite
    return std::string_view(header, static_cast<std::size_t>(got)) != kMagic;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

constexpr std::string_view kCompanions[] = {"-wal", "-shm"};

bool AnyExists(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return true;
    for (std::string_view suffix : kCompanions) {
        if (std::filesystem::exists(WithSuffix(file, suffix), ec)) return true;
    }
    return false;
}

// Renames `file` and its -wal and -shm to <file>.corrupt-<UTC time>[-n], keeping SQLite's
// naming so the set can still be opened together. Returns the new name of the main file,
// or an empty path when it could not be renamed (then nothing was renamed).
std::filesystem::path MoveAside(const std::filesystem::path& file) {
    const std::filesystem::path base = WithSuffix(file, ".corrupt-" + UtcStamp());
    std::filesystem::path aside = base;
    for (int n = 1; AnyExists(aside); ++n) aside = WithSuffix(base, "-" + std::to_string(n));

    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        Log::Warningf("Settings store: could not rename {} to {}: {}", file.string(), aside.string(), ec.message());
        return {};
    }
    for (std::string_view suffix : kCompanions) {
        const std::filesystem::path from = WithSuffix(file, suffix);
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, WithSuffix(aside, suffix), ec);
        if (ec) {
            Log::Warningf("Settings store: could not rename {}: {}", from.string(), ec.message());
        }
    }
    return aside;
}

// Runs one statement and, when it returns rows, hands back the first column of the first.
int Exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW && firstValue != nullptr) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        *firstValue = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

struct SettingsStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    Statements() = default;
    Statements(const Statements&) = delete;
    Statements& operator=(const Statements&) = delete;
    ~Statements() {
        sqlite3_finalize(get);
        sqlite3_finalize(set);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
    }
};

SettingsStore::SettingsStore(sqlite3* db, std::filesystem::path file, std::unique_ptr<Statements> statements)
    : db_(db), file_(std::move(file)), statements_(std::move(statements)) {}

SettingsStore::~SettingsStore() {
    statements_.reset();  // a connection with live statements would not close
    sqlite3_close(db_);
}

std::unique_ptr<SettingsStore> SettingsStore::Connect(const std::string& location, std::filesystem::path file,
                                                      int& errorCode, std::string& errorMessage) {
    sqlite3* db = nullptr;
    auto statements = std::make_unique<Statements>();
    auto fail = [&](int rc) -> std::unique_ptr<SettingsStore> {
        errorCode = rc;
        errorMessage = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        statements.reset();
        sqlite3_close(db);
        return nullptr;
    };

    int rc = sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing the last connection folds the WAL into the file and deletes it; a file that fails
    // the checks below must keep its WAL as it was, so that fold waits until they pass.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Check before anything writes: a file that is moved aside must keep the bytes it had.
    // The first statement reads the header, so a file that is no database fails here.
    std::string check;
    rc = Exec(db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        errorCode = SQLITE_CORRUPT;
        errorMessage = "integrity check: " + check;
        statements.reset();
        sqlite3_close(db);
        return nullptr;
    }
    std::string tables;
    rc = Exec(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", &tables);
    if (rc != SQLITE_OK) return fail(rc);
    if (tables != "0") {
        // A table of our name but another shape shows when a statement reads its columns.
        rc = Exec(db, "SELECT key, value FROM prefs LIMIT 1");
        if (rc != SQLITE_OK) return fail(rc);
    }

    std::string journalMode;
    rc = Exec(db, "PRAGMA journal_mode=WAL", &journalMode);
    if (rc != SQLITE_OK) return fail(rc);
    if (!file.empty() && journalMode != "wal") {
        // Some file systems cannot share the WAL index; the rollback journal is as durable.
        Log::Warningf("Settings store: {} runs in journal mode \"{}\" instead of WAL", file.string(), journalMode);
    }
    rc = Exec(db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(rc);
    rc = Exec(db, kSchema);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    struct {
        sqlite3_stmt** target;
        const char* sql;
    } const prepared[] = {
        {&statements->get, "SELECT value FROM prefs WHERE key = ?1"},
        {&statements->set, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)"},
        {&statements->remove, "DELETE FROM prefs WHERE key = ?1"},
        {&statements->removeAll, "DELETE FROM prefs"},
    };
    for (const auto& p : prepared) {
        rc = sqlite3_prepare_v3(db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.target, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }

    return std::unique_ptr<SettingsStore>(new SettingsStore(db, std::move(file), std::move(statements)));
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    int code = 0;
    std::string message;
    std::unique_ptr<SettingsStore> store = Connect(":memory:", {}, code, message);
    if (store == nullptr) {
        // Only an out-of-memory SQLite gets here; there is no store to fall back to.
        Log::Warningf("Settings store: could not create an in-memory store: {}", message);
        std::abort();
    }
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Log::Warningf(
            "Settings store: could not create the data folder {}: {}; settings will not "
            "be kept after this run",
            dataDir.string(), ec.message());
        return OpenInMemory();
    }

    const std::filesystem::path file = dataDir / kFileName;
    int code = 0;
    std::string message;
    std::unique_ptr<SettingsStore> store;
    if (HasForeignHeader(file)) {
        code = SQLITE_NOTADB;
        message = sqlite3_errstr(SQLITE_NOTADB);
    } else {
        store = Connect(file.string(), file, code, message);
        if (store != nullptr) return store;
    }

    if (!IsUnusableFile(code)) {
        Log::Warningf(
            "Settings store: could not open {}: {}; the file is left as it is and "
            "settings will not be kept after this run",
            file.string(), message);
        return OpenInMemory();
    }

    const std::filesystem::path aside = MoveAside(file);
    if (aside.empty()) {
        Log::Warningf(
            "Settings store: {} is not a usable settings database ({}) and could not be "
            "moved aside; settings will not be kept after this run",
            file.string(), message);
        return OpenInMemory();
    }
    Log::Warningf(
        "Settings store: {} is not a usable settings database ({}); moved it to {} and "
        "started a fresh store",
        file.string(), message, aside.string());

    store = Connect(file.string(), file, code, message);
    if (store != nullptr) return store;
    Log::Warningf(
        "Settings store: could not create a fresh {}: {}; settings will not be kept "
        "after this run",
        file.string(), message);
    return OpenInMemory();
}

void SettingsStore::RunWrite(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
    // An autocommit statement is one transaction: committed, and synced, when step returns.
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        Log::Warningf("Settings store: could not {} \"{}\" in {}: {}", what, key,
                      file_.empty() ? std::string("memory") : file_.string(), sqlite3_errmsg(db_));
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

namespace {
// Steps the lookup for `key` and calls `read` with the statement when the key has a row.
template <typename Read>
void Lookup(sqlite3* db, sqlite3_stmt* get, std::string_view key, Read&& read) {
    sqlite3_bind_text(get, 1, TextData(key), TextSize(key), SQLITE_STATIC);
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
        read(get);
    } else if (rc != SQLITE_DONE) {
        Log::Warningf("Settings store: could not read \"{}\": {}", key, sqlite3_errmsg(db));
    }
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
}
}  // namespace

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    int result = defaultValue;
    Lookup(db_, statements_->get, key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) return;
        sqlite3_int64 value = sqlite3_column_int64(row, 0);
        // Only SetInt writes integers, but the file is the user's and may have been edited.
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            result = static_cast<int>(value);
        }
    });
    return result;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    sqlite3_stmt* set = statements_->set;
    sqlite3_bind_text(set, 1, TextData(key), TextSize(key), SQLITE_STATIC);
    sqlite3_bind_int64(set, 2, value);
    RunWrite(set, "write", key);
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::string result(defaultValue);
    Lookup(db_, statements_->get, key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return;
        const unsigned char* text = sqlite3_column_text(row, 0);
        int size = sqlite3_column_bytes(row, 0);
        if (text == nullptr) {
            result.clear();
            return;
        }
        result.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    });
    return result;
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* set = statements_->set;
    sqlite3_bind_text(set, 1, TextData(key), TextSize(key), SQLITE_STATIC);
    sqlite3_bind_text(set, 2, TextData(value), TextSize(value), SQLITE_STATIC);
    RunWrite(set, "write", key);
}

bool SettingsStore::HasKey(std::string_view key) const {
    bool found = false;
    Lookup(db_, statements_->get, key, [&](sqlite3_stmt*) { found = true; });
    return found;
}

void SettingsStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* remove = statements_->remove;
    sqlite3_bind_text(remove, 1, TextData(key), TextSize(key), SQLITE_STATIC);
    RunWrite(remove, "delete", key);
}

void SettingsStore::DeleteAll() { RunWrite(statements_->removeAll, "delete", "every key"); }
