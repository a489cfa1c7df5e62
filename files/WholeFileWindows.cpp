#include "files/WholeFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>
#include <windows.h>

#include "files/WholeFileParts.h"

// The whole-file reader and writer on Windows, through the system's wide-character calls, so
// that a file's name reaches the system as it is, whatever the code page. As on POSIX systems,
// the checks that make them safe (what kind of file a handle is, how many bytes have been read)
// are made on the handle itself.

// Each of the system's file calls that this file makes itself goes through LPT_SYSTEM_CALL, so
// that a test which builds it with stand-ins of its own (tests/files/files_calls_test.cpp) sees and
// steers every one of them.
#ifndef LPT_SYSTEM_CALL
#define LPT_SYSTEM_CALL(call) ::call
#endif

namespace {

namespace fs = std::filesystem;

// Others may go on reading, writing, renaming and deleting the file while it is looked at or
// read, as a POSIX system lets them.
constexpr DWORD ShareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// ReadFile and WriteFile take at most a DWORD at a time; this keeps each call well within it.
constexpr std::size_t LargestTransfer = 1u << 30;

[[noreturn]] void Fail(DWORD error)
{
    // The system's words for the error, without the full stop and line end that it adds.
    throw EFileAccess(std::system_category().message(static_cast<int>(error)));
}

[[noreturn]] void FailWithLastError()
{
    Fail(GetLastError());
}

// A handle that is closed at the end of its scope, or earlier by Close for its error: a full
// disk may show only there.
class THandle {
public:
    explicit THandle(HANDLE handle) : Handle(handle) {}
    ~THandle()
    {
        if (Open())
            LPT_SYSTEM_CALL(CloseHandle)(Handle);
    }
    THandle(THandle&& other) noexcept : Handle(std::exchange(other.Handle, INVALID_HANDLE_VALUE)) {}
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    THandle& operator=(THandle&&) = delete;

    HANDLE Get() const { return Handle; }
    bool Open() const { return Handle != INVALID_HANDLE_VALUE; }

    // The error of the close, or 0. The handle is gone even where the close fails.
    DWORD Close()
    {
        const BOOL closed = LPT_SYSTEM_CALL(CloseHandle)(std::exchange(Handle, INVALID_HANDLE_VALUE));
        return closed ? 0 : GetLastError();
    }

private:
    HANDLE Handle = INVALID_HANDLE_VALUE;
};

// What a handle is open on. Windows has no FIFOs in folders, nor sockets or block devices among
// them; its named pipes, of a namespace of their own (\\.\pipe\NAME), are what comes nearest to a
// FIFO.
enum class TKind { RegularFile, Folder, Pipe, CharacterDevice, Unknown };

TKind KindOf(const THandle& file)
{
    SetLastError(NO_ERROR);
    switch (LPT_SYSTEM_CALL(GetFileType)(file.Get())) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION information{};
        if (!LPT_SYSTEM_CALL(GetFileInformationByHandle)(file.Get(), &information))
            FailWithLastError();
        return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TKind::Folder : TKind::RegularFile;
    }
    case FILE_TYPE_PIPE:
        return TKind::Pipe;
    case FILE_TYPE_CHAR:
        return TKind::CharacterDevice;
    default:
        if (GetLastError() != NO_ERROR)
            FailWithLastError();
        return TKind::Unknown;
    }
}

// What a file is, for a reason that refuses it.
std::string KindText(TKind kind)
{
    switch (kind) {
    case TKind::Folder:
        return "a folder";
    case TKind::Pipe:
        return "a pipe";
    case TKind::CharacterDevice:
        return "a character device";
    default:
        return "a file of an unknown kind";
    }
}

// The reasons that refuse a kind of file.
const std::string NotRegular = ", not a regular file";
const std::string NotWritable = ", not a regular file, a pipe or a character device";

// The path opened for no access at all, only to be looked at: FILE_FLAG_BACKUP_SEMANTICS is what
// lets a folder open, and a handle that asks for no access gains nothing by it. Symbolic links
// are followed. Not open where the path cannot be opened; the system's last error says why.
THandle LookAt(const fs::path& path)
{
    return THandle(LPT_SYSTEM_CALL(CreateFileW)(path.c_str(), 0, ShareEverything, nullptr, OPEN_EXISTING,
                                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Where the path could not be opened for its data with ERROR_ACCESS_DENIED, which is also what a
// folder answers, and `look` is the path opened again to be looked at: refuses a folder with its
// reason ("a folder" and `notWhat`), and otherwise raises the denial.
[[noreturn]] void RefuseDenied(const THandle& look, const std::string& notWhat)
{
    if (look.Open() && KindOf(look) == TKind::Folder)
        throw EFileAccess(KindText(TKind::Folder) + notWhat);
    Fail(ERROR_ACCESS_DENIED);
}

// The path of the file that a handle is open on, with every symbolic link and junction on the
// way followed: "\\?\C:\folder\file", which reaches files past the usual length of a path.
fs::path FinalPathOf(const THandle& file)
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = LPT_SYSTEM_CALL(GetFinalPathNameByHandleW)(
            file.Get(), path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            FailWithLastError();
        if (length < path.size())
            return fs::path(std::wstring(path.data(), length));
        path.resize(length);
    }
}

// The error of the first write that fails, or 0 once every byte is written.
DWORD WriteAll(const THandle& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min(bytes.size(), LargestTransfer));
        if (!LPT_SYSTEM_CALL(WriteFile)(file.Get(), bytes.data(), chunk, &written, nullptr))
            return GetLastError();
        // A device that takes nothing would otherwise be written to for ever.
        if (written == 0)
            return ERROR_WRITE_FAULT;
        bytes.remove_prefix(written);
    }
    return 0;
}

// A new file in the folder, opened for writing; its path goes to `temporary`. It gets what the
// system gives a new file there: the folder's inheritable access rules.
THandle CreateTemporary(const fs::path& folder, fs::path& temporary)
{
    const auto create = [](const fs::path& path) {
        THandle file(LPT_SYSTEM_CALL(CreateFileW)(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Open() && GetLastError() != ERROR_FILE_EXISTS)
            FailWithLastError();
        return file.Open() ? std::optional<THandle>(std::move(file)) : std::nullopt;
    };
    return CreateNewlyNamed(folder, temporary, create, std::system_category().message(ERROR_FILE_EXISTS));
}

// Whether the file at `path` is there already, and so replaced, or a new one.
enum class TReplaced { Existing, None };

// A path as it is usually written: without the prefix for long paths ("\\?\", or "\\?\UNC\"
// for a share).
std::wstring WithoutLongPathPrefix(std::wstring path)
{
    if (path.starts_with(L"\\\\?\\UNC\\"))
        path.replace(0, 8, L"\\\\");
    else if (path.starts_with(L"\\\\?\\"))
        path.erase(0, 4);
    return path;
}

// The failure `error` of ReplaceFileW, after which the new file is still at `temporary` and the
// old one no longer at `path`: ERROR_UNABLE_TO_MOVE_REPLACEMENT, where the old file is gone (a
// call without a backup name deletes it), or ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, where it is kept
// under another name. The new file, the only copy of the new bytes, is moved into the name at
// last, or else kept where it is and named in the failure's reason.
void FinishReplacing(const fs::path& path, const fs::path& temporary, DWORD error)
{
    if (LPT_SYSTEM_CALL(MoveFileExW)(temporary.c_str(), path.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    const fs::path kept(WithoutLongPathPrefix(temporary.native()));
    std::string where;
    try {
        where = kept.string();
    } catch (const std::exception&) {
        // A name that the narrow characters cannot show: the temporary file's own, beside the file.
        where = kept.filename().string() + " beside the file";
    }
    throw EFileAccess(std::system_category().message(static_cast<int>(error)) + "; the new bytes are kept in "
                      + where);
}

// The file at `path` (a regular one, or none yet) replaced at once by a new file beside it.
//
// An existing file is replaced by ReplaceFileW, which gives the new file the old one's
// attributes, access rules, creation time and short name, as far as the process may (the errors
// of merging them are ignored, as the POSIX writer gives an owner only where it may). A new file
// is moved into its name by MoveFileExW, which does not return before the move is on the disk,
// and which does not replace a file that another process has put there meanwhile. A failure
// leaves the old file as it was: the temporary file is deleted, and ReplaceFileW without a backup
// name keeps the old file under its name where it fails, but for the two failures after which
// the old file is no longer there (FinishReplacing), which never delete the new bytes.
//
// Windows gives a process no way to flush a folder's entries. The bytes are on the disk before
// the file takes its name, and the file system's log holds the rename, which the system writes
// out within moments.
void ReplaceAtOnce(const fs::path& path, std::string_view bytes, TReplaced replaced)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    fs::path temporary;
    THandle file = CreateTemporary(folder, temporary);
    DWORD error = WriteAll(file, bytes);
    if (error == 0 && !LPT_SYSTEM_CALL(FlushFileBuffers)(file.Get()))
        error = GetLastError();
    if (const DWORD closed = file.Close(); error == 0)
        error = closed;
    if (error == 0 && replaced == TReplaced::Existing
        && !LPT_SYSTEM_CALL(ReplaceFileW)(path.c_str(), temporary.c_str(), nullptr,
                                          REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                                          nullptr)) {
        error = GetLastError();
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            FinishReplacing(path, temporary, error);
            return;
        }
    }
    if (error == 0 && replaced == TReplaced::None
        && !LPT_SYSTEM_CALL(MoveFileExW)(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        LPT_SYSTEM_CALL(DeleteFileW)(temporary.c_str());
        Fail(error);
    }
}

// The final path of the file or folder at `path`, as it is usually written (WithoutLongPathPrefix).
// Nothing where it is not there or has no such path (a device, or a volume without a drive
// letter).
std::optional<std::wstring> WrittenPathOfExisting(const fs::path& path)
{
    const THandle look = LookAt(path);
    if (!look.Open())
        return std::nullopt;
    try {
        return WithoutLongPathPrefix(FinalPathOf(look).native());
    } catch (const EFileAccess&) {
        return std::nullopt;
    }
}

// The full path that `path` names, with the symbolic links and junctions of its longest part that
// is there followed, in the form that the system gives ("C:\folder\file"): the path that the
// writer would write.
std::wstring WrittenPath(const fs::path& path)
{
    std::error_code error;
    const fs::path whole = fs::absolute(path, error).lexically_normal();
    if (error)
        return path.lexically_normal().native();
    // The names past the part that is there, last first.
    std::vector<fs::path> missing;
    for (fs::path head = whole;; head = head.parent_path()) {
        if (const auto end = WrittenPathOfExisting(head)) {
            fs::path written(*end);
            for (auto name = missing.rbegin(); name != missing.rend(); ++name)
                written /= *name;
            return written.native();
        }
        if (!head.has_relative_path())
            return whole.native();
        missing.push_back(head.filename());
    }
}

// Which file the path names, where it names one that is there: its volume's serial number and
// its index on that volume.
std::optional<std::array<DWORD, 3>> IdentityOf(const fs::path& path)
{
    const THandle look = LookAt(path);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!look.Open() || !LPT_SYSTEM_CALL(GetFileInformationByHandle)(look.Get(), &information))
        return std::nullopt;
    return std::array<DWORD, 3>{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                                information.nFileIndexLow};
}

} // namespace

std::string ReadWholeFile(const fs::path& path, std::size_t limit)
{
    // Opening a pipe does not wait (a pipe without a free instance answers ERROR_PIPE_BUSY), and
    // a folder does not open for its data, which is looked at only then.
    const THandle file(LPT_SYSTEM_CALL(CreateFileW)(path.c_str(), GENERIC_READ, ShareEverything, nullptr,
                                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Open()) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            RefuseDenied(LookAt(path), NotRegular);
        Fail(error);
    }
    const TKind kind = KindOf(file);
    if (kind != TKind::RegularFile)
        throw EFileAccess(KindText(kind) + NotRegular);

    LARGE_INTEGER size{};
    if (!LPT_SYSTEM_CALL(GetFileSizeEx)(file.Get(), &size))
        FailWithLastError();
    return ReadAtMost(limit, SizeHint(size.QuadPart), [&file](char* buffer, std::size_t room) {
        DWORD count = 0;
        if (!LPT_SYSTEM_CALL(ReadFile)(file.Get(), buffer, static_cast<DWORD>(std::min(room, LargestTransfer)), &count,
                                       nullptr))
            FailWithLastError();
        return static_cast<std::size_t>(count);
    });
}

// The path is opened once for writing, which creates and truncates nothing. A pipe or a character
// device (NUL, CON, a serial port) is written through that handle, as a shell's redirection
// would. A regular file is only looked at through it and replaced beside itself; where a symbolic
// link leads to it, the link stays a link and the file at the end of the chain is replaced, as on
// POSIX systems. A file that may not be opened for writing (one marked read-only, say) is looked
// at again without any access and left to the replacing call, which tells whether it may be
// replaced; a folder is refused.
//
// Unlike on POSIX systems, a symbolic link that leads to no file is not followed to where it
// points: opening it finds no file, and the new file cannot take the link's name, which is
// there, so the write fails with the system's reason and the link stays as it was.
void WriteWholeFile(const fs::path& path, std::string_view bytes)
{
    if (path.empty())
        Fail(ERROR_PATH_NOT_FOUND);
    THandle file(LPT_SYSTEM_CALL(CreateFileW)(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Open()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            ReplaceAtOnce(path, bytes, TReplaced::None);
            return;
        }
        if (error != ERROR_ACCESS_DENIED)
            Fail(error);
        const THandle look = LookAt(path);
        if (!look.Open() || KindOf(look) != TKind::RegularFile)
            RefuseDenied(look, NotWritable);
        ReplaceAtOnce(FinalPathOf(look), bytes, TReplaced::Existing);
        return;
    }
    const TKind kind = KindOf(file);
    if (kind == TKind::RegularFile) {
        const fs::path end = FinalPathOf(file);
        if (const DWORD error = file.Close(); error != 0)
            Fail(error);
        ReplaceAtOnce(end, bytes, TReplaced::Existing);
        return;
    }
    if (kind != TKind::Pipe && kind != TKind::CharacterDevice)
        throw EFileAccess(KindText(kind) + NotWritable);
    DWORD error = WriteAll(file, bytes);
    if (const DWORD closed = file.Close(); error == 0)
        error = closed;
    if (error != 0)
        Fail(error);
}

bool NameTheSameFile(const fs::path& first, const fs::path& second)
{
    if (first == second)
        return true;
    const auto firstFile = IdentityOf(first);
    const auto secondFile = IdentityOf(second);
    if (firstFile && secondFile)
        return *firstFile == *secondFile;
    // Where a file is not there yet: the paths that the writer would write, in full, whose names
    // Windows finds without regard to case.
    return CompareStringOrdinal(WrittenPath(first).c_str(), -1, WrittenPath(second).c_str(), -1, TRUE) == CSTR_EQUAL;
}
