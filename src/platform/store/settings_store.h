#pragma once
// The persistent key-value settings store: integers and strings by key, kept in an SQLite
// file in the data folder. It reads like the PlayerPrefs the game was written against.
//
// One value per key. A key holds either an int or a string, whichever was written last:
// SetString("k", ...) replaces an int under "k", and GetInt("k", d) on a key that holds a
// string returns d (no conversion either way). HasKey and DeleteKey see the key whatever its
// type. This is how the engine the game assumes behaves, and the game never uses one key for
// both types.
//
// Every write is its own transaction, committed before the call returns, in WAL mode with
// synchronous=FULL: a value that a Set call has written survives the process being killed
// right after. A write that fails (disk full, file removed) is a warning in the engine log;
// the previous value stays.
//
// Main thread only, like the rest of the game. A world's objects find the store added to it
// with `world().Get<SettingsStore>()`.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/world.h"

struct sqlite3;
struct sqlite3_stmt;

class SettingsStore final : public FindableSystem<SettingsStore> {
public:
    /// Opens (or creates) `dataDir`/settings.db, creating the folder when missing.
    /// A file that SQLite reaches but cannot use as a store (not a database, corrupt, a table
    /// of another shape) is renamed to settings.db.corrupt-<UTC time>, with its -wal and -shm,
    /// a warning names both paths, and a fresh file takes its place. When the folder or file
    /// cannot be opened at all (permissions, locked by another process, I/O error) the file is
    /// left as it is and the store lives in memory for this run, with a warning.
    /// Never returns nullptr.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& dataDir);
    /// A store that lives in memory only (tests, and the fallback above).
    static std::unique_ptr<SettingsStore> OpenInMemory();

    /// The file name inside the data folder.
    static constexpr std::string_view kFileName = "settings.db";

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The int under `key`, or `defaultValue` when the key is absent or holds a string.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// Stores `value` under `key`, replacing whatever the key held.
    void SetInt(std::string_view key, int value);
    /// The string under `key`, or `defaultValue` when the key is absent or holds an int.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    /// Stores `value` under `key` (any bytes, embedded NULs included), replacing what it held.
    void SetString(std::string_view key, std::string_view value);
    /// Whether `key` holds a value of either type.
    bool HasKey(std::string_view key) const;
    /// Removes `key`; nothing happens when it is absent.
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();

    /// Whether values outlive the process (false for the in-memory store and the fallback).
    bool IsPersistent() const { return !file_.empty(); }
    /// The database file, empty when the store lives in memory.
    const std::filesystem::path& File() const { return file_; }

private:
    struct Statements;
    SettingsStore(sqlite3* db, std::filesystem::path file, std::unique_ptr<Statements> statements);

    // Opens `location` (a file path, or ":memory:"), checks it, makes the table and prepares the
    // statements. On failure returns nullptr with the SQLite result code and message.
    static std::unique_ptr<SettingsStore> Connect(const std::string& location, std::filesystem::path file,
                                                  int& errorCode, std::string& errorMessage);

    // Runs a prepared write statement as one transaction; a failure is logged with `what`.
    void RunWrite(sqlite3_stmt* statement, std::string_view what, std::string_view key);

    sqlite3* db_;
    std::filesystem::path file_;
    std::unique_ptr<Statements> statements_;
};
