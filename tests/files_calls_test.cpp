// The whole-file writer built with stand-ins for its system's calls: each stand-in makes the
// system's own call, and a test may look at the writer's files at one of them (the first write,
// say) or make one fail as the system may.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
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
#else
        TestCalls::BeforeWrite = nullptr;
#endif
    }

    TTempFolder Temporary{"lpt-file-calls"};
    const fs::path& Folder = Temporary.Path;
};

#if !defined(_WIN32)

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
                           TCase{"ForAll", 0644, 077, 0644}, TCase{"SetUserAndGroup", 06750, 022, 06750},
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
    EXPECT_EQ(Names(Folder).size(), 6u) << "nothing left beside the files";
}

#endif

} // namespace
