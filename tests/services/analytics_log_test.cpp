/*
 * Reports game events through services that were given a data folder, then reads the file back as
 * one JSON record per line. The fixture gives each test its own temporary root and collects the
 * warnings that are logged. Its data folder is only named, not created, so the first report has to
 * make it.
 */
#include "platform/services/analytics_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/ad_service_factory.h"

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty vector, not an error, so the tests check the size
// before they index.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> records;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        records.push_back(nlohmann::json::parse(line));  // throws, failing the test, on a bad line
    }
    return records;
}

class AnalyticsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so pattern has to be a writable string and
        // holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "bb-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = root_ / "data";
        Log::SetSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Warning) warnings_.emplace_back(line);
        });
    }
    void TearDown() override {
        Log::SetSink(nullptr);
        fs::remove_all(root_);
    }
    fs::path File() const { return dir_ / AnalyticsLog::kFileName; }

    fs::path root_;
    fs::path dir_;
    std::vector<std::string> warnings_;
};

TEST_F(AnalyticsFile, EachReportIsOneJsonLine) {
    std::unique_ptr<AdService> ads = MakeAdService("instant", dir_);
    EXPECT_FALSE(fs::exists(dir_)) << "nothing is opened before the first report";
    ads->ShowInterstitial([] {});  // adverts are not analytics
    ads->GameStarted(3);
    ads->GameFinished(true, 0);
    ads->GameStarted(4);
    ads->GameFinished(false, 0);

    const std::vector<nlohmann::json> records = ReadLines(File());
    ASSERT_EQ(records.size(), 4u);
    struct Expected {
        const char* event;
        nlohmann::json fields;
    };
    const Expected expected[] = {
        {"GameStarted", {{"buildIndex", 3}}},
        {"GameFinished", {{"won", true}, {"score", 0}}},
        {"GameStarted", {{"buildIndex", 4}}},
        {"GameFinished", {{"won", false}, {"score", 0}}},
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        // Event and time are taken out of a copy and the rest is compared whole, so an extra field
        // fails as surely as a missing one.
        nlohmann::json record = records[i];
        EXPECT_EQ(record.value("event", ""), expected[i].event);
        const std::string time = record.value("time", "");
        EXPECT_EQ(time.size(), 24u) << time;  // 2024-01-02T03:04:05.678Z
        EXPECT_EQ(time.back(), 'Z') << time;
        record.erase("event");
        record.erase("time");
        EXPECT_EQ(record, expected[i].fields);
    }
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(AnalyticsFile, LaterRunsAppend) {
    // Each temporary service is gone at the end of its statement, so the second one opens the file
    // afresh, as a new run would.
    MakeAdService("none", dir_)->GameStarted(3);
    MakeAdService("none", dir_)->GameStarted(5);
    const std::vector<nlohmann::json> records = ReadLines(File());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["buildIndex"], 3);
    EXPECT_EQ(records[1]["buildIndex"], 5);
}

TEST_F(AnalyticsFile, AFailedWriteIsAWarningAndTheNextReportTriesAgain) {
    // The data folder's name is taken by a file, so nothing can be created inside it.
    std::ofstream(dir_) << "in the way";
    std::unique_ptr<AdService> ads = MakeAdService("instant", dir_);
    std::vector<std::string> calls;
    ads->SetObserver([&](std::string_view call, const nlohmann::json&) { calls.emplace_back(call); });
    ads->GameStarted(3);
    ads->GameFinished(false, 0);
    EXPECT_EQ(warnings_.size(), 2u);
    EXPECT_EQ(calls, (std::vector<std::string>{"GameStarted", "GameFinished"})) << "the trace still sees the reports";

    fs::remove(dir_);
    ads->GameStarted(4);
    // The same service now writes, but the file holds just the report with 4: the two that failed
    // are lost, not queued.
    const std::vector<nlohmann::json> records = ReadLines(File());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["buildIndex"], 4);
}

TEST_F(AnalyticsFile, BadTextInAFieldIsReplacedNotThrown) {
    AnalyticsLog log(File());
    // The byte 0xff can't occur in UTF-8, and nlohmann's dump throws on it by default. Append must
    // still return true and leave a line that parses.
    EXPECT_TRUE(log.Append("Odd", {{"name", std::string("bad \xff utf-8")}}));
    const std::vector<nlohmann::json> records = ReadLines(File());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["event"], "Odd");
}

}  // namespace
