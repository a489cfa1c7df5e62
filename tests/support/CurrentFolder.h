#pragma once

#include <filesystem>

// The process's current folder changed for as long as the object lives. On Windows a test's
// folder for temporary files may lie on another drive than the current folder, and no relative
// path leads from one drive to another: a test of relative paths goes into its folder first.
class TInFolder {
public:
    explicit TInFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    ~TInFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(Previous, ignored);
    }
    TInFolder(const TInFolder&) = delete;
    TInFolder& operator=(const TInFolder&) = delete;

private:
    const std::filesystem::path Previous = std::filesystem::current_path();
};
