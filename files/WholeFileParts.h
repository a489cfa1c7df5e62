#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "files/WholeFile.h"

// The parts of the whole-file reader and writer that are the same on every system; each
// system's file (WholeFilePosix.cpp, WholeFileWindows.cpp) makes the calls of its own.

// One read of a file's bytes into `buffer`, which has room for `room` of them: how many it
// filled, 0 at the end of the file.
using TReadInto = std::function<std::size_t(char* buffer, std::size_t room)>;

// The whole of a file through `read`, which fills up to `room` bytes at `buffer` and returns how
// many it filled (0 at the end), raising EFileAccess where it fails. `sizeHint` is the size that
// the system claims, a hint for the first read and never a bound: a file of /proc's says 0, and a
// file may grow while it is read. One byte past `limit` tells a file that holds more, which is
// refused (EFileAccess) after at most `limit` + 1 bytes have been read.
std::string ReadAtMost(std::size_t limit, std::size_t sizeHint, const TReadInto& read);

// The size that the system claims for a file, as ReadAtMost's hint: 0 for a size below 0, and
// SIZE_MAX for one that a size_t does not hold (past 4 GiB on a 32-bit system).
std::size_t SizeHint(std::int64_t claimed);

// Random names tried for a temporary file before giving up.
inline constexpr int TemporaryNameTries = 100;

// A name for a temporary file that no file in the folder is likely to have, short enough for any
// folder whose files may have names of the longest length: the replaced file's name is not part
// of it.
std::string TemporaryName(std::mt19937& random);

// A new file of a random name in `folder`, made by `create`, which makes the file at the path it
// is given, or gives nothing where a file of that name is there already (it raises EFileAccess
// itself for any other failure). The file's path goes to `temporary`. Where every name tried is
// taken, the failure's reason is `allTaken`, the system's words for a name that is taken.
template <typename TCreate>
auto CreateNewlyNamed(const std::filesystem::path& folder, std::filesystem::path& temporary, TCreate create,
                      const std::string& allTaken)
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        temporary = folder / TemporaryName(random);
        if (auto file = create(temporary))
            return std::move(*file);
    }
    throw EFileAccess(allTaken);
}
