#pragma once
// A fresh temporary LOCALAPPDATA for one test; removed again at the end.

#include <filesystem>
#include <string>

namespace tessellor::testing {

class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& root() const { return root_; }  // the LOCALAPPDATA folder

private:
    std::filesystem::path root_;
    std::string previous_;
    bool had_previous_ = false;
};

// A fresh empty temporary folder, removed at the end of its scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace tessellor::testing
