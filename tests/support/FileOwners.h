#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

// The owners and the status of files that the tests of the privileged programs set up as root:
// they give files to the users whom they play and look at what the programs left. Each throws
// std::system_error where the system refuses.

// Gives `file` (a symbolic link itself, not where it leads) to `user` and `group`.
inline void ChangeOwner(const std::filesystem::path& file, uid_t user, gid_t group)
{
    if (lchown(file.c_str(), user, group) != 0)
        throw std::system_error(errno, std::generic_category(), "lchown " + file.string());
}

// The status of the file at `file`, every symbolic link followed.
inline struct stat StatusOf(const std::filesystem::path& file)
{
    struct stat status {};
    if (stat(file.c_str(), &status) != 0)
        throw std::system_error(errno, std::generic_category(), "stat " + file.string());
    return status;
}
