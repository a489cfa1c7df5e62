#include "files/WholeFileParts.h"

#include <algorithm>
#include <cstdint>

namespace {
// The first read's room where the file's size says nothing.
constexpr std::size_t FirstReadBytes = 64 * 1024;
} // namespace

std::string ReadAtMost(std::size_t limit, std::size_t sizeHint, const TReadInto& read)
{
    const std::size_t most = limit < SIZE_MAX ? limit + 1 : limit;
    std::string bytes(std::min(most, sizeHint > 0 ? sizeHint + 1 : FirstReadBytes), '\0');
    std::size_t done = 0;
    while (done < most) {
        if (done == bytes.size())
            bytes.resize(std::min(most, 2 * bytes.size()));
        const std::size_t count = read(bytes.data() + done, bytes.size() - done);
        if (count == 0)
            break;
        done += count;
    }
    if (done > limit)
        throw EFileAccess("the file holds more than " + std::to_string(limit) + " bytes");
    bytes.resize(done);
    return bytes;
}

std::string TemporaryName(std::mt19937& random)
{
    static constexpr char Characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Characters - 2);
    std::string name = ".lptremote-";
    for (int i = 0; i < 6; ++i)
        name += Characters[pick(random)];
    return name;
}
