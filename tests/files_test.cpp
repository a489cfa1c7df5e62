// The whole-file reader and writer that the window and the command line share, on each kind of
// path they may be given.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <pty.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "files/WholeFile.h"
#include "support/Fifo.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The helpers are public for the cases' makers of files.
class WholeFile : public ::testing::Test {
public:
    fs::path Write(const fs::path& path, const std::string& contents) const
    {
        std::ofstream(Folder / path, std::ios::binary) << contents;
        return Folder / path;
    }

    static std::string Contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The names in a folder, so that a test sees what a write left behind.
    static std::vector<std::string> Names(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static struct stat StatusOf(const fs::path& path)
    {
        struct stat status {};
        EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
        return status;
    }

    // A socket's name in the folder, bound so that the name stands for a socket.
    fs::path BindSocket(const char* name)
    {
        Socket = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (Folder / name).string();
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(bind(Socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        return Folder / name;
    }

    // A FIFO in the folder that no writer opens.
    fs::path MakeFifo(const char* name)
    {
        Fifo.emplace(Folder / name);
        return Fifo->Path;
    }

    ~WholeFile() override
    {
        if (Socket >= 0)
            close(Socket);
    }

protected:
    TTempFolder Temporary{"lpt-files"};
    const fs::path& Folder = Temporary.Path;
    std::optional<TFifo> Fifo;
    int Socket = -1;
};

// ---- Reading ----------------------------------------------------------------------------------

struct TReadCase {
    const char* Name;
    std::function<fs::path(WholeFile&, const fs::path& folder)> Make;
    std::string Bytes;  // what the read gives, where Reason is empty
    std::string Reason; // the refusal's message
};

void PrintTo(const TReadCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ReadWholeFileOf : public WholeFile, public ::testing::WithParamInterface<TReadCase> {};

// Each with a limit of 8 bytes.
TEST_P(ReadWholeFileOf, GivesARegularFilesBytesUpToTheLimitAndRefusesTheRestAtOnce)
{
    const fs::path path = GetParam().Make(*this, Folder);
    const auto start = std::chrono::steady_clock::now();
    try {
        EXPECT_EQ(ReadWholeFile(path, 8), GetParam().Bytes);
        EXPECT_EQ(GetParam().Reason, "") << "taken";
    } catch (const EFileAccess& refusal) {
        EXPECT_EQ(refusal.what(), GetParam().Reason);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "it waited";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadWholeFileOf,
    ::testing::Values(
        TReadCase{"Regular", [](WholeFile& test, auto) { return test.Write("file", "abc\0def"s); }, "abc\0def"s, ""},
        TReadCase{"Empty", [](WholeFile& test, auto) { return test.Write("file", ""); }, "", ""},
        TReadCase{"AtTheLimit", [](WholeFile& test, auto) { return test.Write("file", "12345678"); }, "12345678", ""},
        TReadCase{"OneByteOverTheLimit", [](WholeFile& test, auto) { return test.Write("file", "123456789"); }, "",
                  "the file holds more than 8 bytes"},
        TReadCase{"SymbolicLinkToARegularFile",
                  [](WholeFile& test, const fs::path& folder) {
                      test.Write("file", "linked");
                      fs::create_symlink("file", folder / "link");
                      return folder / "link";
                  },
                  "linked", ""},
        TReadCase{"Missing", [](WholeFile&, const fs::path& folder) { return folder / "none"; }, "",
                  "No such file or directory"},
        TReadCase{"Folder", [](WholeFile&, const fs::path& folder) { return folder; }, "",
                  "a folder, not a regular file"},
        // No writer ever comes: opening it for reading must not wait for one.
        TReadCase{"Fifo", [](WholeFile& test, auto) { return test.MakeFifo("fifo"); }, "", "a FIFO, not a regular file"},
        // Endless bytes, and a size of 0.
        TReadCase{"EndlessCharacterDevice", [](WholeFile&, auto) { return fs::path("/dev/zero"); }, "",
                  "a character device, not a regular file"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WholeFile, ReadsPastASizeOfNoneAndStopsOneBytePastTheLimitWhateverTheSize)
{
    // Files of /proc say they are empty and are not.
    const fs::path status = "/proc/self/status";
    ASSERT_EQ(StatusOf(status).st_size, 0);
    EXPECT_EQ(ReadWholeFile(status, 1 << 20).rfind("Name:", 0), 0u);
    try {
        ReadWholeFile(status, 16);
        ADD_FAILURE() << "taken";
    } catch (const EFileAccess& refusal) {
        EXPECT_STREQ(refusal.what(), "the file holds more than 16 bytes");
    }
}

// ---- Writing ----------------------------------------------------------------------------------

TEST_F(WholeFile, ReplacesARegularFileAtOnceWithItsModeAndOwner)
{
    const fs::path file = Folder / "block.bin";
    const mode_t mask = umask(022);
    WriteWholeFile(file, std::string("\x00\xFF", 2));
    umask(mask);
    EXPECT_EQ(Contents(file), std::string("\x00\xFF", 2));
    EXPECT_EQ(StatusOf(file).st_mode & 07777, 0644u) << "a new file: 0666 less the umask";

    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(file.c_str(), 1234, 5678), 0);
    }
    const ino_t before = StatusOf(file).st_ino;
    WriteWholeFile(file, "new");
    EXPECT_EQ(Contents(file), "new");
    const struct stat after = StatusOf(file);
    EXPECT_NE(after.st_ino, before) << "a new file renamed over the old one";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(after.st_uid, 1234u);
        EXPECT_EQ(after.st_gid, 5678u);
    }
    EXPECT_EQ(Names(Folder), std::vector<std::string>{"block.bin"}) << "nothing left beside it";
}

TEST_F(WholeFile, ANameOfTheLongestLengthTakesNoSuffix)
{
    const std::string name(NAME_MAX, 'n');
    WriteWholeFile(Folder / name, "bytes");
    WriteWholeFile(Folder / name, "again");
    EXPECT_EQ(Contents(Folder / name), "again");
    EXPECT_EQ(Names(Folder), std::vector<std::string>{name});
}

struct TLinkCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Links; // each link's name in the folder, and its text
    const char* Written;                                    // the path given to the writer
    const char* End;                                        // the file that holds the bytes afterwards
    const char* Before;                                     // what the end held before, or nothing
};

void PrintTo(const TLinkCase& c, std::ostream* out)
{
    *out << c.Name;
}

class WriteThroughLinks : public WholeFile, public ::testing::WithParamInterface<TLinkCase> {};

TEST_P(WriteThroughLinks, KeepEachLinkAndWriteTheFileAtTheEndOfTheChainBesideItself)
{
    fs::create_directories(Folder / "a");
    fs::create_directories(Folder / "b");
    if (GetParam().Before != nullptr)
        Write(GetParam().End, GetParam().Before);
    for (const auto& [link, target] : GetParam().Links)
        fs::create_symlink(target, Folder / link);
    WriteWholeFile(Folder / GetParam().Written, "through");
    EXPECT_EQ(Contents(Folder / GetParam().End), "through");
    for (const auto& [link, target] : GetParam().Links) {
        ASSERT_TRUE(fs::is_symlink(Folder / link)) << link << " is a link no more";
        EXPECT_EQ(fs::read_symlink(Folder / link), target);
    }
    // Nothing left in any folder but the links and the file.
    std::size_t entries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Folder))
        entries += entry.is_directory() && !entry.is_symlink() ? 0 : 1;
    EXPECT_EQ(entries, GetParam().Links.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, WriteThroughLinks,
    ::testing::Values(TLinkCase{"ToARegularFile", {{"link", "a/file"}}, "link", "a/file", "old"},
                      // Each relative link starts from its own folder.
                      TLinkCase{"AChainAcrossFolders", {{"link", "a/next"}, {"a/next", "../b/file"}}, "link", "b/file",
                                "old"},
                      TLinkCase{"ThroughALinkedFolder", {{"linked", "b"}, {"a/next", "../linked/file"}}, "a/next",
                                "b/file", "old"},
                      // A link to no file yet: the file is made where it points.
                      TLinkCase{"Dangling", {{"link", "b/new"}}, "link", "b/new", nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WholeFile, AFifoAndACharacterDeviceAreWrittenInPlace)
{
    // A reader that does not wait for the writer, so that the writer finds one.
    const fs::path fifo = MakeFifo("fifo");
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteWholeFile(fifo, "into the fifo");
    char got[64] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 13);
    EXPECT_EQ(std::string(got), "into the fifo");
    close(reader);
    EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));

    // A terminal: the bytes reach its other end.
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    WriteWholeFile(name, "to the terminal");
    std::string shown(64, '\0');
    shown.resize(static_cast<std::size_t>(std::max<ssize_t>(read(master, shown.data(), shown.size()), 0)));
    EXPECT_EQ(shown, "to the terminal");
    close(slave);
    close(master);

    // A device node of the null device's numbers, as root may make one: it stays the device.
    const fs::path node = Folder / "null";
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root";
    WriteWholeFile(node, "gone");
    const struct stat status = StatusOf(node);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(1, 3));
    EXPECT_EQ(Names(Folder), (std::vector<std::string>{"fifo", "null"}));
}

struct TRefusedWriteCase {
    const char* Name;
    std::function<fs::path(WholeFile&, const fs::path& folder)> Make;
    const char* Reason;
};

void PrintTo(const TRefusedWriteCase& c, std::ostream* out)
{
    *out << c.Name;
}

class RefusedWrite : public WholeFile, public ::testing::WithParamInterface<TRefusedWriteCase> {};

TEST_P(RefusedWrite, LeavesWhatIsThereAsItWasAndNothingBeside)
{
    const fs::path path = GetParam().Make(*this, Folder);
    if (path.empty())
        GTEST_SKIP() << "making a device node needs root";
    const std::vector<std::string> before = Names(Folder);
    const struct stat status = StatusOf(path);
    try {
        WriteWholeFile(path, "bytes");
        ADD_FAILURE() << "written";
    } catch (const EFileAccess& refusal) {
        EXPECT_STREQ(refusal.what(), GetParam().Reason);
    }
    EXPECT_EQ(Names(Folder), before);
    EXPECT_EQ(StatusOf(path).st_mode, status.st_mode);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedWrite,
    ::testing::Values(
        TRefusedWriteCase{"Folder",
                          [](WholeFile&, const fs::path& folder) {
                              fs::create_directory(folder / "taken");
                              return folder / "taken";
                          },
                          "a folder, not a regular file, a FIFO or a character device"},
        TRefusedWriteCase{"Socket", [](WholeFile& test, auto) { return test.BindSocket("socket"); },
                          "a socket, not a regular file, a FIFO or a character device"},
        TRefusedWriteCase{"BlockDevice",
                          [](WholeFile&, const fs::path& folder) {
                              const fs::path node = folder / "disk";
                              return mknod(node.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0 ? node : fs::path();
                          },
                          "a block device, not a regular file, a FIFO or a character device"},
        TRefusedWriteCase{"LinksInACircle",
                          [](WholeFile&, const fs::path& folder) {
                              fs::create_symlink("second", folder / "first");
                              fs::create_symlink("first", folder / "second");
                              return folder / "first";
                          },
                          "Too many levels of symbolic links"},
        TRefusedWriteCase{"InAMissingFolder",
                          [](WholeFile&, const fs::path& folder) {
                              fs::create_symlink("missing/file", folder / "link");
                              return folder / "link";
                          },
                          "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WholeFile, AnEmptyNameIsNoFile)
{
    EXPECT_THROW(WriteWholeFile("", "bytes"), EFileAccess);
    EXPECT_THROW(ReadWholeFile("", 8), EFileAccess);
}

// ---- Naming the same file ---------------------------------------------------------------------

TEST_F(WholeFile, TwoNamesOfOneFileAreKnownAlsoBeforeItIsThere)
{
    fs::create_directory(Folder / "a");
    const fs::path file = Write("a/file", "x");
    fs::create_hard_link(file, Folder / "hard");
    fs::create_symlink("a/file", Folder / "soft");
    fs::create_symlink("a/new", Folder / "dangling");
    const fs::path relative = fs::relative(file, fs::current_path());

    struct TCase {
        fs::path First, Second;
        bool Same;
    };
    for (const TCase& c : {TCase{file, file, true}, TCase{file, relative, true},
                           TCase{file, Folder / "a" / ".." / "a" / "file", true}, TCase{file, Folder / "hard", true},
                           TCase{file, Folder / "soft", true}, TCase{Folder / "a/new", Folder / "dangling", true},
                           TCase{Folder / "a/new", Folder / "a/./new", true}, TCase{file, Folder / "a/new", false},
                           TCase{Folder / "a/new", Folder / "a/other", false}, TCase{Folder / "soft", Folder / "dangling", false}})
        EXPECT_EQ(NameTheSameFile(c.First, c.Second), c.Same) << c.First << " and " << c.Second;
}

} // namespace
