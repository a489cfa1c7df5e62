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
    // Room for the claimed size and one byte more, which tells at once whether the file ends
    // there. A hint at or past `most` needs no more than `most`: so a hint of SIZE_MAX (a file of
    // 4 GiB less one byte on a 32-bit system) does not wrap round to no room at all.
    const std::size_t first = sizeHint == 0 ? FirstReadBytes : sizeHint < most ? sizeHint + 1 : most;
    std::string bytes(std::min(most, first), '\0');
    std::size_t done = 0;
    while (done < most) {
        if (done == bytes.size())
            bytes.resize(bytes.size() < most / 2 ? 2 * bytes.size() : most);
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

std::size_t SizeHint(std::int64_t claimed)
{
    if (claimed <= 0)
        return 0;
    return static_cast<std::uint64_t>(claimed) < SIZE_MAX ? static_cast<std::size_t>(claimed) : SIZE_MAX;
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
