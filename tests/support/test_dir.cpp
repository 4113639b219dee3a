#include "support/test_dir.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <system_error>

namespace {

// "Suite.Test" of the running test, made fit for a file name (parameterised names hold '/').
std::string TestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "no_test";
    for (char& c : name)
        if (c == '/' || c == ' ') c = '_';
    return name;
}

// Tells apart the folders of one test.
int g_made = 0;

}  // namespace

TestDir::TestDir()
    : path_(
          std::filesystem::temp_directory_path() /
          ("bb_" + TestName() + "_" + std::to_string(static_cast<long>(::getpid())) + "_" + std::to_string(++g_made))) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
}

TestDir::~TestDir() {
    if (::testing::Test::HasFailure()) {
        std::printf("the test's files are kept in %s\n", path_.string().c_str());
        return;
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
