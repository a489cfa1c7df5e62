#include "cli/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CliErrors.h"

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what, int error)
{
    throw EBadArgument("cannot " + what + " " + path.string() + ": " + std::strerror(error));
}

// The mode of a new file: 0666 less the umask, which can only be read by setting it.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::string temporary = path.string() + ".XXXXXX";
    const int file = mkstemp(temporary.data());
    if (file < 0)
        Fail(path, "write", errno);
    struct stat existing {};
    const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t written = write(file, next, left);
        if (written < 0 && errno != EINTR)
            error = errno;
        else if (written > 0) {
            next += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    if (error == 0 && fchmod(file, mode) != 0)
        error = errno;
    if (error == 0 && fsync(file) != 0)
        error = errno;
    if (close(file) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        Fail(path, "write", error);
    }
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, "read", errno);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        Fail(path, "read", errno);
    return bytes;
}
