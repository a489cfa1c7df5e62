#include "files/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "files/WholeFileParts.h"

// The whole-file reader and writer on POSIX systems, through the system's own calls: the checks
// that make them safe (what kind of file a descriptor is, how many bytes have been read) need the
// descriptor itself.

// Each of the system's calls that this file makes itself goes through LPT_SYSTEM_CALL, so that a
// test which builds it with stand-ins of its own (tests/files/files_calls_test.cpp) sees and steers
// every one of them.
#ifndef LPT_SYSTEM_CALL
#define LPT_SYSTEM_CALL(call) ::call
#endif

namespace {

namespace fs = std::filesystem;

// The bound that the kernel sets on a chain of symbolic links.
constexpr int MaxLinksInAChain = 40;

[[noreturn]] void Fail(int error)
{
    // The system's words for the error, as strerror gives them but safe in any thread.
    throw EFileAccess(std::generic_category().message(error));
}

// What a file is, for a reason that refuses it.
std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a file of an unknown kind";
}

// A descriptor that is closed at the end of its scope, or earlier by Close for its error: a
// full disk may show only there.
class TDescriptor {
public:
    explicit TDescriptor(int descriptor) : Descriptor(descriptor) {}
    ~TDescriptor()
    {
        if (Descriptor >= 0)
            LPT_SYSTEM_CALL(close)(Descriptor);
    }
    TDescriptor(TDescriptor&& other) noexcept : Descriptor(std::exchange(other.Descriptor, -1)) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    TDescriptor& operator=(TDescriptor&&) = delete;

    int Get() const { return Descriptor; }
    bool Open() const { return Descriptor >= 0; }

    // The error of the close, or 0. On Linux the descriptor is gone even where close fails.
    int Close()
    {
        const int result = LPT_SYSTEM_CALL(close)(Descriptor);
        Descriptor = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int Descriptor = -1;
};

struct stat StatusOf(const TDescriptor& file)
{
    struct stat status {};
    if (LPT_SYSTEM_CALL(fstat)(file.Get(), &status) != 0)
        Fail(errno);
    return status;
}

// The error of the first write that fails, or 0 once every byte is written.
int WriteAll(const TDescriptor& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = LPT_SYSTEM_CALL(write)(file.Get(), bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR)
            return errno;
        if (written > 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Where a chain of symbolic links ends, and what is there (nothing where no file is there yet).
struct TLinkEnd {
    fs::path Path;
    std::optional<struct stat> Status;
};

TLinkEnd EndOfLinks(fs::path path)
{
    for (int links = 0;; ++links) {
        struct stat status {};
        if (LPT_SYSTEM_CALL(lstat)(path.c_str(), &status) != 0) {
            if (errno != ENOENT)
                Fail(errno);
            return {path, std::nullopt};
        }
        if (!S_ISLNK(status.st_mode))
            return {path, status};
        if (links == MaxLinksInAChain)
            Fail(ELOOP);
        std::error_code error;
        const fs::path link = fs::read_symlink(path, error);
        if (error)
            Fail(error.value());
        // A relative link starts from its own folder. The path is not shortened at "..": the
        // kernel takes ".." after a folder reached through a link from where that link leads.
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
}

// A new file in the folder, opened for writing, of the mode `mode` as far as the umask (or the
// folder's default ACL) leaves it; its path goes to `temporary`.
TDescriptor CreateTemporary(const fs::path& folder, fs::path& temporary, mode_t mode)
{
    const auto create = [mode](const fs::path& path) {
        TDescriptor file(
            LPT_SYSTEM_CALL(open)(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file.Open() && errno != EEXIST)
            Fail(errno);
        return file.Open() ? std::optional<TDescriptor>(std::move(file)) : std::nullopt;
    };
    return CreateNewlyNamed(folder, temporary, create, std::generic_category().message(EEXIST));
}

// Flushes the folder's entries to the disk, so that a rename in it survives a power loss.
void SyncFolder(const fs::path& folder)
{
    TDescriptor handle(LPT_SYSTEM_CALL(open)(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle.Open())
        Fail(errno);
    // EINVAL: the file system has no way to flush a folder, and the rename is as lasting as it
    // can make it.
    if (LPT_SYSTEM_CALL(fsync)(handle.Get()) != 0 && errno != EINVAL)
        Fail(errno);
    if (const int error = handle.Close(); error != 0)
        Fail(error);
}

// Gives the file the replaced one's owner and group, as far as the process may (another owner
// needs privilege, a group of the process's own does not), and then its mode: a change of owner
// clears the set-user-ID and set-group-ID bits of the mode. The error, or 0.
int KeepOwnerAndMode(const TDescriptor& file, const struct stat& replaced)
{
    if (LPT_SYSTEM_CALL(fchown)(file.Get(), replaced.st_uid, replaced.st_gid) != 0) {
        if (errno != EPERM)
            return errno;
        if (LPT_SYSTEM_CALL(fchown)(file.Get(), static_cast<uid_t>(-1), replaced.st_gid) != 0 && errno != EPERM)
            return errno;
    }
    return LPT_SYSTEM_CALL(fchmod)(file.Get(), replaced.st_mode & 07777) == 0 ? 0 : errno;
}

// The file at `path` (a regular one, or none yet) replaced at once by a new file beside it.
//
// The new file of a replaced one is made for its owner alone and gets the old one's owner and
// mode before its first byte, so that the new bytes are never open to more users than the old
// ones were, not even while they are written. A file that is not there yet is made as the system
// makes a new file, which shows its bytes to none but those who may read it in the end.
void ReplaceAtOnce(const fs::path& path, std::string_view bytes, const std::optional<struct stat>& replaced)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    fs::path temporary;
    TDescriptor file = CreateTemporary(folder, temporary, replaced ? 0600 : 0666);
    int error = replaced ? KeepOwnerAndMode(file, *replaced) : 0;
    if (error == 0)
        error = WriteAll(file, bytes);
    // A write by a process without the privilege to keep them clears the set-user-ID and
    // set-group-ID bits, which are given again.
    if (error == 0 && replaced && (replaced->st_mode & (S_ISUID | S_ISGID)) != 0
        && LPT_SYSTEM_CALL(fchmod)(file.Get(), replaced->st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && LPT_SYSTEM_CALL(fsync)(file.Get()) != 0)
        error = errno;
    if (const int closed = file.Close(); error == 0)
        error = closed;
    if (error == 0 && LPT_SYSTEM_CALL(rename)(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        LPT_SYSTEM_CALL(unlink)(temporary.c_str());
        Fail(error);
    }
    SyncFolder(folder);
}

// Bytes written into a FIFO or a device, which stays what it is; `kind` is what the path named
// when it was looked at.
void WriteInPlace(const fs::path& path, std::string_view bytes, mode_t kind)
{
    // Without O_NONBLOCK, opening a FIFO that no program reads would wait until one comes, on
    // the window's only thread; with it, such a FIFO is refused at once (ENXIO).
    TDescriptor file(LPT_SYSTEM_CALL(open)(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.Open()) {
        if (errno == ENXIO && S_ISFIFO(kind))
            throw EFileAccess("no program reads the FIFO");
        Fail(errno);
    }
    // Looked at again through the descriptor: a regular file put there meanwhile is no place to
    // write into, since its old bytes after the new ones would stay.
    const struct stat status = StatusOf(file);
    if (!S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode))
        throw EFileAccess(KindOf(status.st_mode) + " put in the file's place while it was written");
    // The writes wait for room as a shell's redirection would: a FIFO's reader may take its
    // bytes slowly.
    const int flags = LPT_SYSTEM_CALL(fcntl)(file.Get(), F_GETFL);
    if (flags < 0 || LPT_SYSTEM_CALL(fcntl)(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        Fail(errno);
    int error = WriteAll(file, bytes);
    if (const int closed = file.Close(); error == 0)
        error = closed;
    if (error != 0)
        Fail(error);
}

} // namespace

std::string ReadWholeFile(const fs::path& path, std::size_t limit)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before the descriptor could be
    // looked at. A regular file's reads do not heed the flag.
    const TDescriptor file(LPT_SYSTEM_CALL(open)(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.Open())
        Fail(errno);
    const struct stat status = StatusOf(file);
    if (!S_ISREG(status.st_mode))
        throw EFileAccess(KindOf(status.st_mode) + ", not a regular file");

    return ReadAtMost(limit, SizeHint(status.st_size), [&file](char* buffer, std::size_t room) {
        for (;;) {
            const ssize_t count = LPT_SYSTEM_CALL(read)(file.Get(), buffer, room);
            if (count >= 0)
                return static_cast<std::size_t>(count);
            if (errno != EINTR)
                Fail(errno);
        }
    });
}

void WriteWholeFile(const fs::path& path, std::string_view bytes)
{
    if (path.empty())
        Fail(ENOENT);
    const TLinkEnd end = EndOfLinks(path);
    if (!end.Status || S_ISREG(end.Status->st_mode))
        ReplaceAtOnce(end.Path, bytes, end.Status);
    else if (S_ISFIFO(end.Status->st_mode) || S_ISCHR(end.Status->st_mode))
        WriteInPlace(end.Path, bytes, end.Status->st_mode);
    else
        throw EFileAccess(KindOf(end.Status->st_mode) + ", not a regular file, a FIFO or a character device");
}

bool NameTheSameFile(const fs::path& first, const fs::path& second)
{
    if (first == second)
        return true;
    std::error_code error;
    if (fs::equivalent(first, second, error))
        return true;
    // Where the files are not there yet: the paths that the writer would write, in full.
    auto written = [](const fs::path& path) {
        fs::path end = path;
        try {
            end = EndOfLinks(path).Path;
        } catch (const EFileAccess&) {
            // A chain that cannot be followed is compared as it is written.
        }
        std::error_code ignored;
        const fs::path whole = fs::weakly_canonical(end, ignored);
        return ignored ? end : whole;
    };
    return written(first) == written(second);
}
