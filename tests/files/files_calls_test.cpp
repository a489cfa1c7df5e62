// The whole-file writer built with stand-ins for its system's calls: each stand-in makes the
// system's own call, and a test may look at the writer's files at one of them (the first write,
// say) or make one fail as the system may.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/TempFolder.h"

// The stand-ins: the system's own calls, but for those that a test may steer.
namespace TestCalls {
#if defined(_WIN32)
using ::CloseHandle;
using ::CreateFileW;
using ::DeleteFileW;
using ::FlushFileBuffers;
using ::GetFileInformationByHandle;
using ::GetFileSizeEx;
using ::GetFileType;
using ::GetFinalPathNameByHandleW;
using ::ReadFile;
using ::WriteFile;

// Runs in place of ReplaceFileW, with the file to be replaced and its replacement, where it is set.
inline std::function<BOOL(const wchar_t* replaced, const wchar_t* replacement)> ReplaceFile;
// Whether MoveFileExW fails, as it does where another program holds the file open.
inline bool MoveFails = false;

inline BOOL WINAPI ReplaceFileW(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                                LPVOID reserved)
{
    if (ReplaceFile)
        return ReplaceFile(replaced, replacement);
    return ::ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
}

inline BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    if (MoveFails) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    return ::MoveFileExW(from, to, flags);
}
#else
using ::close;
using ::fchmod;
using ::fchown;
using ::fcntl;
using ::fstat;
using ::fsync;
using ::lstat;
using ::open;
using ::read;
using ::rename;
using ::unlink;

// Runs before each write, with the descriptor that is written to.
inline std::function<void(int descriptor)> BeforeWrite;

inline ssize_t write(int descriptor, const void* bytes, size_t count)
{
    if (BeforeWrite)
        BeforeWrite(descriptor);
    return ::write(descriptor, bytes, count);
}
#endif
} // namespace TestCalls

#define LPT_SYSTEM_CALL(call) TestCalls::call
#if defined(_WIN32)
#include "files/WholeFileWindows.cpp"
#else
#include "files/WholeFilePosix.cpp"
#endif

namespace {

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WholeFileCalls : public ::testing::Test {
protected:
    ~WholeFileCalls() override
    {
#if defined(_WIN32)
        TestCalls::ReplaceFile = nullptr;
        TestCalls::MoveFails = false;
#else
        TestCalls::BeforeWrite = nullptr;
#endif
    }

    TTempFolder Temporary{"lpt-file-calls"};
    const fs::path& Folder = Temporary.Path;
};

#if defined(_WIN32)

// Where ReplaceFileW fails after the old file has left its name, deleted or renamed, the new
// file holds the only copy of the new bytes: it is moved into the name, or else kept and named.
TEST_F(WholeFileCalls, AReplacementThatTheSystemLeavesHalfDoneIsFinishedOrKept)
{
    struct TCase {
        const char* Name;
        DWORD Error;    // ReplaceFileW's
        bool MoveFails; // the move that finishes the replacement
    };
    for (const TCase& c : {TCase{"OldFileGone", ERROR_UNABLE_TO_MOVE_REPLACEMENT, false},
                           TCase{"OldFileGoneAndNoMove", ERROR_UNABLE_TO_MOVE_REPLACEMENT, true},
                           TCase{"OldFileRenamed", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, false},
                           TCase{"OldFileRenamedAndNoMove", ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, true}}) {
        SCOPED_TRACE(c.Name);
        const fs::path folder = Folder / c.Name;
        fs::create_directory(folder);
        const fs::path file = folder / "block.bin";
        std::ofstream(file, std::ios::binary) << "old";
        // What the system has done when it fails so: the old file deleted, or renamed.
        TestCalls::ReplaceFile = [&c](const wchar_t* replaced, const wchar_t*) {
            if (c.Error == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
                ::DeleteFileW(replaced);
            else
                ::MoveFileExW(replaced, (fs::path(replaced).parent_path() / "renamed").c_str(), 0);
            SetLastError(c.Error);
            return FALSE;
        };
        TestCalls::MoveFails = c.MoveFails;
        std::vector<std::string> left;
        try {
            WriteWholeFile(file, "new");
            EXPECT_FALSE(c.MoveFails) << "no failure";
            EXPECT_EQ(Contents(file), "new");
        } catch (const EFileAccess& failure) {
            EXPECT_TRUE(c.MoveFails) << failure.what();
            const std::string reason = failure.what();
            const std::string told = std::system_category().message(static_cast<int>(c.Error))
                                     + "; the new bytes are kept in ";
            ASSERT_EQ(reason.rfind(told, 0), 0u) << reason;
            const fs::path kept = reason.substr(told.size());
            EXPECT_TRUE(fs::equivalent(kept.parent_path(), folder)) << kept;
            EXPECT_EQ(Contents(kept), "new") << kept;
            left.push_back(kept.filename().string());
        }
        TestCalls::ReplaceFile = nullptr;
        TestCalls::MoveFails = false;
        if (!c.MoveFails)
            left.push_back("block.bin");
        if (c.Error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            EXPECT_EQ(Contents(folder / "renamed"), "old");
            left.push_back("renamed");
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(Names(folder), left);
    }
}

#else

// A file's new bytes are never open to more users than its old ones: the new file has the old
// one's mode and owner before the first byte is written into it, and keeps them. A new file has
// the mode that the umask leaves of 0666 from the start.
TEST_F(WholeFileCalls, ANewFileHasItsFinalModeAndOwnerBeforeItsFirstByte)
{
    struct TCase {
        const char* Name;
        mode_t Old;  // the replaced file's mode, 0 for none
        mode_t Mask; // the umask
        mode_t Mode; // the new file's
    };
    const bool root = geteuid() == 0;
    for (const TCase& c : {TCase{"Private", 0600, 022, 0600}, TCase{"ForTheGroup", 0640, 022, 0640},
                           TCase{"ForAll", 0644, 077, 0644}, TCase{"ReadOnly", 0444, 022, 0444},
                           TCase{"SetUserAndGroup", 06750, 022, 06750},
                           TCase{"NoneUnderAMaskOf022", 0, 022, 0644}, TCase{"NoneUnderAMaskOf077", 0, 077, 0600}}) {
        SCOPED_TRACE(c.Name);
        const fs::path file = Folder / c.Name;
        uid_t owner = geteuid();
        gid_t group = getegid();
        if (c.Old != 0) {
            std::ofstream(file, std::ios::binary) << "old";
            if (root) {
                owner = 1234;
                group = 5678;
                ASSERT_EQ(chown(file.c_str(), owner, group), 0);
            }
            ASSERT_EQ(chmod(file.c_str(), c.Old), 0);
        }
        std::vector<struct stat> written;
        TestCalls::BeforeWrite = [&written](int descriptor) {
            struct stat status {};
            EXPECT_EQ(::fstat(descriptor, &status), 0);
            written.push_back(status);
        };
        const mode_t mask = umask(c.Mask);
        WriteWholeFile(file, "new bytes");
        umask(mask);
        TestCalls::BeforeWrite = nullptr;

        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.front().st_mode & 0777, c.Mode & 0777) << std::oct << (written.front().st_mode & 07777);
        EXPECT_EQ(written.front().st_uid, owner);
        EXPECT_EQ(written.front().st_gid, group);
        struct stat after {};
        ASSERT_EQ(lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, c.Mode) << std::oct << (after.st_mode & 07777);
        EXPECT_EQ(after.st_uid, owner);
        EXPECT_EQ(after.st_gid, group);
        EXPECT_EQ(Contents(file), "new bytes");
    }
    EXPECT_EQ(Names(Folder).size(), 7u) << "nothing left beside the files";
}

#endif

} // namespace
