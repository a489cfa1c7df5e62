#pragma once

#include <cstdint>
#include <filesystem>

// Which file a path names, so that a test sees whether a file was put in another's place: its
// inode (of the path itself, a symbolic link not followed), or on Windows its index on its
// volume. 0 where nothing is there.
std::uint64_t FileIdentity(const std::filesystem::path& path);
