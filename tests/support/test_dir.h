#pragma once
// A folder of the running test's own, for the files it writes (traces, recordings, pictures,
// settings stores): under the system's temporary folder, named after the test and the process,
// so tests that ctest runs side by side, or the suites of two builds run at the same time, never
// share a file. It is made empty when created and removed when the test passes; when the test
// has failed it is kept, and its path is printed, so its files can be looked at.

#include <filesystem>
#include <string>
#include <string_view>

class TestDir {
public:
    TestDir();
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// The path of `name` in the folder, as a string.
    std::string File(std::string_view name) const { return (path_ / name).string(); }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
