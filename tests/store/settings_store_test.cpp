/*
 * Exercises the settings store through its public calls, in memory and on disk, and looks at the
 * disk side from outside with raw bytes, direct SQLite and a forked process. The file tests get a
 * temporary folder each, and many close a store and open it again to prove that values reached the
 * disk. The damage tests write a broken file first, then expect Open to set it aside with one
 * warning and carry on with an empty store. When the path can't be used at all, Open is expected
 * to fall back to memory.
 */
#include "platform/store/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace {

// Collects the engine log's warnings for the lifetime of the object.
class WarningCapture {
public:
    // The sink keeps this object's address and the destructor clears it, so captures must not
    // overlap: the first to end would silence the other.
    WarningCapture() {
        Log::SetSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Warning) warnings.emplace_back(line);
        });
    }
    ~WarningCapture() { Log::SetSink(nullptr); }
    std::vector<std::string> warnings;
};

// Whether two byte strings match, without printing kilobytes of bytes when they do not.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // When one string is a prefix of the other, the loop stops at the shorter length, and that is
    // the position reported.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes against " << expected.size()
                                         << ", first difference at byte " << at;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that no SQLite header starts with, repeatable from run to run.
std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    // A fixed seed makes the bytes repeatable, and a shorter result is a prefix of a longer one.
    // The first step gives state 0xD3DC167E, whose bits 16 to 23 are 0xDC, while an SQLite file
    // begins with 'S' (0x53). Unsigned arithmetic wraps, so the overflow is well defined.
    unsigned state = 12345u;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 16);
    }
    return bytes;
}

// Runs SQL on a file with SQLite directly, outside the store.
void RawSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so it is freed here; on success the pointer is still null and
    // freeing it does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Leaves a store file with a good header and noise in every page after the first.
void DamagePages(const fs::path& file) {
    {
        auto store = SettingsStore::Open(file.parent_path());
        // 400 values of 200 characters are 80,000 bytes of text, well above the 16,384 bytes the
        // size check below asks for, so there are plenty of pages to spoil.
        for (int i = 0; i < 400; ++i) {
            store->SetString("skin" + std::to_string(i), std::string(200, 'h'));
        }
    }  // closing the last connection folds the WAL into the file
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 4 * 4096u);
    // The noise is exactly as long as what follows the first 4096 bytes, so the file keeps its
    // size and its header, and the damage only shows once later pages are read.
    const std::string noise = Garbage(bytes.size() - 4096);
    bytes.replace(4096, noise.size(), noise);
    WriteBytes(file, bytes);
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 matches only at the start of the name. Leaving out the -wal and
        // -shm companions makes one set-aside store count as one file.
        if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    // Directory iteration has no set order, so sorting gives callers a stable list.
    std::sort(found.begin(), found.end());
    return found;
}

// A fresh, empty data folder per test, removed afterwards.
class SettingsStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
        // afterwards holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "bb-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = root_ / "data";  // not created: Open must make it
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path File() const { return dir_ / SettingsStore::kFileName; }

    fs::path root_;
    fs::path dir_;
};

// ---------------------------------------------------------------------------------------
// Values

struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<SettingsStore>(const fs::path&)> open;
};

// Both openers take a folder, which the memory one ignores, so a single loop can run the same
// checks on either kind.
const StoreKind kStoreKinds[] = {
    {"memory", [](const fs::path&) { return SettingsStore::OpenInMemory(); }},
    {"file", [](const fs::path& dir) { return SettingsStore::Open(dir); }},
};

// The fallbacks 77 and "?" are not among the stored values, so a lost key can't pass as a correct
// read. The value with an embedded nul is built with an explicit length of 3; without it the
// string would end after "a".
TEST_F(SettingsStoreFile, IntsAndStringsRoundTrip) {
    const std::pair<const char*, int> ints[] = {
        {"zero", 0}, {"Coins", 1234}, {"negative", -1}, {"max", INT_MAX}, {"min", INT_MIN},
    };
    const std::pair<const char*, std::string> strings[] = {
        {"CurrentPlayerSkin", "PirateHat"},
        {"empty", ""},
        {"unicode", "\xc3\xbc\xc3\xb1\xc3\xae \xe2\x98\x83"},
        {"quotes", "it's \"quoted\"; DROP TABLE prefs; --"},
        {"embedded nul", std::string("a\0b", 3)},
        {"long", std::string(20000, 'x')},
    };
    for (const StoreKind& kind : kStoreKinds) {
        SCOPED_TRACE(kind.name);
        // The store is closed at the end of each pass, so the file is no longer open here when it
        // is reopened after the loop.
        auto store = kind.open(dir_);
        for (const auto& [key, value] : ints) store->SetInt(key, value);
        for (const auto& [key, value] : strings) store->SetString(key, value);
        for (const auto& [key, value] : ints) EXPECT_EQ(store->GetInt(key, 77), value) << key;
        for (const auto& [key, value] : strings) EXPECT_EQ(store->GetString(key, "?"), value) << key;
    }
    // And the file keeps them across a reopen.
    auto reopened = SettingsStore::Open(dir_);
    for (const auto& [key, value] : ints) EXPECT_EQ(reopened->GetInt(key, 77), value) << key;
    for (const auto& [key, value] : strings) EXPECT_EQ(reopened->GetString(key, "?"), value) << key;
}

TEST(SettingsStore, AbsentKeysGiveTheDefault) {
    auto store = SettingsStore::OpenInMemory();
    EXPECT_FALSE(store->HasKey("CurrentLevel"));
    EXPECT_EQ(store->GetInt("CurrentLevel", 3), 3);
    EXPECT_EQ(store->GetInt("CurrentLevel"), 0);
    EXPECT_EQ(store->GetString("CurrentPlayerSkin", "none"), "none");
    EXPECT_EQ(store->GetString("CurrentPlayerSkin"), "");
    // Reading never creates the key.
    EXPECT_FALSE(store->HasKey("CurrentLevel"));
}

TEST(SettingsStore, AKeyHoldsOneValueOfTheTypeWrittenLast) {
    auto store = SettingsStore::OpenInMemory();
    store->SetString("k", "5");
    EXPECT_TRUE(store->HasKey("k"));
    // The text "5" would parse as a number, yet the fallback 7 comes back: the stored type
    // decides, not the content.
    EXPECT_EQ(store->GetInt("k", 7), 7) << "a string is not read as an int";
    EXPECT_EQ(store->GetString("k", "d"), "5");

    store->SetInt("k", 5);
    EXPECT_EQ(store->GetString("k", "d"), "d") << "the int replaced the string";
    EXPECT_EQ(store->GetInt("k", 7), 5);

    store->DeleteKey("k");
    EXPECT_EQ(store->GetInt("k", 7), 7);
    EXPECT_EQ(store->GetString("k", "d"), "d");
}

TEST(SettingsStore, EmptyViewsAreEmptyTextNotMissing) {
    // A default-constructed view has no data pointer; it must still store "" under "".
    auto store = SettingsStore::OpenInMemory();
    store->SetString(std::string_view{}, std::string_view{});
    EXPECT_TRUE(store->HasKey(""));
    EXPECT_EQ(store->GetString("", "d"), "");
    // Writes an int over the string under the same empty key, so the empty key follows the replace
    // rule too.
    store->SetInt(std::string_view{}, 9);
    EXPECT_EQ(store->GetInt("", 0), 9);
}

TEST_F(SettingsStoreFile, DeleteAndHasKey) {
    {
        // The inner block closes this store, so the checks after it read what the file holds, not
        // what this object remembers.
        auto store = SettingsStore::Open(dir_);
        store->SetInt("a", 1);
        store->SetString("b", "two");
        store->SetInt("c", 3);
        store->DeleteKey("a");
        store->DeleteKey("never written");  // no effect, no warning needed
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->HasKey("b"));
        EXPECT_TRUE(store->HasKey("c"));
    }
    auto store = SettingsStore::Open(dir_);
    EXPECT_FALSE(store->HasKey("a")) << "the delete is durable too";
    EXPECT_EQ(store->GetInt("a", -5), -5);
    EXPECT_EQ(store->GetString("b"), "two");
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
}

// ---------------------------------------------------------------------------------------
// The file

TEST_F(SettingsStoreFile, OpenMakesTheFolderAndAWalDatabase) {
    WarningCapture log;
    auto store = SettingsStore::Open(dir_);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->File(), File());
    EXPECT_TRUE(fs::is_regular_file(File()));
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_FALSE(SettingsStore::OpenInMemory()->IsPersistent());

    // WAL mode is kept in the file itself, so a separate connection sees it.
    sqlite3* db = nullptr;
    // Opened while the store still has its own connection, so this also shows that a second reader
    // is let in.
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Kills the child on the way out, whatever the test did.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard() {
        // The test sets pid to 0 once the child is reaped, because the number may then belong to
        // another process. Zero and negative values must not reach kill, where they address whole
        // groups of processes.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

bool ReadInt(int fd, int& value) {
    char* out = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        // A pipe read may return fewer bytes than asked, so the loop continues until the int is
        // complete. Zero means the write end is closed and a negative result is an error; both end
        // the reading.
        ssize_t n = read(fd, out + got, sizeof value - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The child writes 1, 2, 3 and so on under one key and reports each number through a pipe. The
// parent kills it in mid-stream, then compares the last report with what the reopened file holds.
TEST_F(SettingsStoreFile, AKilledWriterLosesNoReportedCommit) {
    constexpr int kCommitsBeforeKill = 200;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The writer: report every value only after SetInt has returned, forever.
        close(fds[0]);
        // Has the kernel kill the writer if the test process dies first, since its loop has no end
        // of its own.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        Log::SetEcho(false);
        auto store = SettingsStore::Open(dir_);
        // _exit skips the exit handlers and buffered output inherited from the parent. Codes 2 and
        // 3 tell a store that fell back to memory from a failed report.
        if (!store->IsPersistent()) _exit(2);
        for (int i = 1;; ++i) {
            store->SetInt("k", i);
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
        }
    }
    // While the parent held its own copy of the write end, the pipe would never reach end of file,
    // and the draining loop below would block.
    close(fds[1]);
    ChildGuard guard{pid};

    int last = 0;
    while (last < kCommitsBeforeKill) {
        int value = 0;
        ASSERT_TRUE(ReadInt(fds[0], value)) << "the writer stopped after " << last << " commits";
        // Reports must arrive without gaps, so the last number is also the count of reported
        // commits.
        ASSERT_EQ(value, last + 1);
        last = value;
    }
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    guard.pid = 0;
    // A writer that left through _exit would fail here, so the checks below only run after a real
    // kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Reports still in the pipe were sent before the kill.
    for (int value = 0; ReadInt(fds[0], value);) last = value;
    close(fds[0]);

    EXPECT_TRUE(fs::exists(dir_ / "settings.db-wal")) << "the writer was not in WAL mode";
    auto store = SettingsStore::Open(dir_);
    // If the last report drained was 230, the file must give 230 or 231: the writer starts a
    // commit only after reporting the one before.
    const int kept = store->GetInt("k", 0);
    // The kill may land between a commit and its report, never before a reported commit.
    EXPECT_TRUE(kept == last || kept == last + 1) << "kept " << kept << ", last reported " << last;
}

// ---------------------------------------------------------------------------------------
// Damaged and unreachable files

TEST_F(SettingsStoreFile, AnUnusableFileIsMovedAsideAndAFreshStoreMade) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> damage;
    };
    const Case cases[] = {
        {"garbage bytes", [](const fs::path& file) { WriteBytes(file, Garbage(5000)); }},
        {"garbage with a wal beside it",
         [](const fs::path& file) {
             // The noise stands beside the file as its write-ahead log, so the test can check that
             // both are moved together.
             WriteBytes(file, Garbage(8192));
             WriteBytes(fs::path(file.string() + "-wal"), Garbage(777));
         }},
        {"damaged pages behind a good header", [](const fs::path& file) { DamagePages(file); }},
        {"damaged pages with a wal beside them",
         [](const fs::path& file) {
             DamagePages(file);
             WriteBytes(fs::path(file.string() + "-wal"), Garbage(777));
         }},
        {"a table of the same name and another shape",
         [](const fs::path& file) { RawSql(file, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.damage(File());
        // Both files are read after the damage and before Open, which gives the exact bytes to
        // look for under the new names.
        const std::string before = ReadBytes(File());
        const bool hadWal = fs::exists(dir_ / "settings.db-wal");
        const std::string walBefore = hadWal ? ReadBytes(dir_ / "settings.db-wal") : "";

        WarningCapture log;
        auto store = SettingsStore::Open(dir_);
        ASSERT_TRUE(store->IsPersistent());
        const std::vector<fs::path> aside = AsideFiles(dir_);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(SameBytes(ReadBytes(aside[0]), before)) << "the old file is kept byte for byte";
        if (hadWal) {
            EXPECT_TRUE(SameBytes(ReadBytes(aside[0].string() + "-wal"), walBefore));
        }
        // A single warning is expected, and it must name the new path so that the old data can be
        // found.
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find(aside[0].string()), std::string::npos) << log.warnings[0];

        EXPECT_FALSE(store->HasKey("a"));
        // DamagePages wrote this key, so finding it would mean that old rows had leaked into the
        // fresh store.
        EXPECT_FALSE(store->HasKey("skin0"));
        store->SetInt("Coins", 42);
        // Closes the store before the second Open, which must find a healthy file with the new
        // value and move nothing.
        store.reset();
        auto reopened = SettingsStore::Open(dir_);
        EXPECT_EQ(reopened->GetInt("Coins", 0), 42);
        EXPECT_EQ(AsideFiles(dir_).size(), 1u) << "the fresh store is not moved aside again";
    }
}

TEST_F(SettingsStoreFile, RepeatedDamageNeverOverwritesAnEarlierAsideFile) {
    // Two damaged files within the same second must land under two names.
    fs::create_directories(dir_);
    WriteBytes(File(), Garbage(3000));
    // The returned store is a temporary destroyed at the end of the statement, so the file is
    // closed before the next line overwrites it.
    SettingsStore::Open(dir_);
    WriteBytes(File(), Garbage(6000));
    SettingsStore::Open(dir_);
    const std::vector<fs::path> aside = AsideFiles(dir_);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(aside[0]), ReadBytes(aside[1])};
    // The order of the names need not follow the order of the damage, so the contents are sorted
    // by size: 3000 bytes first, then 6000.
    std::sort(contents.begin(), contents.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    EXPECT_TRUE(SameBytes(contents[0], Garbage(3000)));
    EXPECT_TRUE(SameBytes(contents[1], Garbage(6000)));
}

// Here the path itself is blocked, so no damaged database exists to set aside; Open must warn
// once, leave what is there and still hand back a usable store.
TEST_F(SettingsStoreFile, AnUnreachableFileIsLeftAloneAndTheRunUsesMemory) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> block;
    };
    const Case cases[] = {
        {"the data folder is a file", [](const fs::path& dir) { WriteBytes(dir, "not a folder"); }},
        {"settings.db is a folder",
         [](const fs::path& dir) { fs::create_directories(dir / SettingsStore::kFileName / "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all deletes a plain file as well as a folder, so it also clears what the first
        // case puts at this path.
        fs::remove_all(dir_);
        c.block(dir_);
        WarningCapture log;
        auto store = SettingsStore::Open(dir_);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_EQ(log.warnings.size(), 1u);
        store->SetInt("k", 1);  // still a working store for this run
        EXPECT_EQ(store->GetInt("k", 0), 1);
        // In the first case the path is a plain file, and iterating over it as a directory would
        // throw.
        if (fs::is_directory(dir_)) {
            EXPECT_TRUE(AsideFiles(dir_).empty()) << "nothing was moved";
        }
    }
    // The last case's folder is still in place after the loop, and the entry inside it shows that
    // Open did not clear it out.
    EXPECT_TRUE(fs::is_directory(dir_ / SettingsStore::kFileName / "x"));
}

}  // namespace
