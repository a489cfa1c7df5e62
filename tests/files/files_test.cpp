// The whole-file reader and writer that the window and the command line share, on each kind of
// path they may be given.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "files/WholeFile.h"
#include "files/WholeFileParts.h"
#include "support/CaseTables.h"
#include "support/CurrentFolder.h"
#include "support/FileIdentity.h"
#include "support/SystemWords.h"
#include "support/TempFolder.h"
#if !defined(_WIN32)
#include "support/Fifo.h"
#endif

namespace {

using ::PrintTo;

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

#if defined(_WIN32)
    // A file's attributes, INVALID_FILE_ATTRIBUTES where it is not there.
    static DWORD ModeOf(const fs::path& path) { return GetFileAttributesW(path.c_str()); }

    // A pipe of the test's own (\\.\pipe\NAME), whose server end the test holds: it reads what a
    // client writes where `access` is PIPE_ACCESS_INBOUND.
    fs::path MakePipe(DWORD access)
    {
        const std::wstring name = L"\\\\.\\pipe\\" + Folder.filename().wstring();
        Pipe = CreateNamedPipeW(name.c_str(), access, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
        EXPECT_NE(Pipe, INVALID_HANDLE_VALUE);
        return name;
    }

    // What has come through the pipe so far.
    std::string PipeBytes() const
    {
        ConnectNamedPipe(Pipe, nullptr);
        std::string bytes(4096, '\0');
        DWORD count = 0;
        ReadFile(Pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr);
        bytes.resize(count);
        return bytes;
    }

    ~WholeFile() override
    {
        if (Pipe != INVALID_HANDLE_VALUE)
            CloseHandle(Pipe);
    }
#else
    static struct stat StatusOf(const fs::path& path)
    {
        struct stat status {};
        EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
        return status;
    }

    static mode_t ModeOf(const fs::path& path) { return StatusOf(path).st_mode; }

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
#endif

protected:
    TTempFolder Temporary{"lpt-files"};
    const fs::path& Folder = Temporary.Path;
#if defined(_WIN32)
    HANDLE Pipe = INVALID_HANDLE_VALUE;
#else
    std::optional<TFifo> Fifo;
    int Socket = -1;
#endif
};

// ---- Reading ----------------------------------------------------------------------------------

struct TReadCase {
    const char* Name;
    std::function<fs::path(WholeFile&, const fs::path& folder)> Make;
    std::string Bytes;  // what the read gives, where Reason is empty
    std::string Reason; // the refusal's message
};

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

std::vector<TReadCase> ReadCases()
{
    std::vector<TReadCase> cases{
        TReadCase{"Regular", [](WholeFile& test, auto) { return test.Write("file", "abc\0def"s); }, "abc\0def"s, ""},
        TReadCase{"Empty", [](WholeFile& test, auto) { return test.Write("file", ""); }, "", ""},
        TReadCase{"AtTheLimit", [](WholeFile& test, auto) { return test.Write("file", "12345678"); }, "12345678", ""},
        TReadCase{"OneByteOverTheLimit", [](WholeFile& test, auto) { return test.Write("file", "123456789"); }, "",
                  "the file holds more than 8 bytes"},
        TReadCase{"Missing", [](WholeFile&, const fs::path& folder) { return folder / "none"; }, "",
                  MissingWords(TMissing::File)},
        TReadCase{"Folder", [](WholeFile&, const fs::path& folder) { return folder; }, "",
                  "a folder, not a regular file"},
    };
#if defined(_WIN32)
    // Nothing is ever written into it: opening it must not wait for a writer.
    cases.push_back({"Pipe", [](WholeFile& test, auto) { return test.MakePipe(PIPE_ACCESS_DUPLEX); }, "",
                     "a pipe, not a regular file"});
    cases.push_back({"NullDevice", [](WholeFile&, auto) { return fs::path("NUL"); }, "",
                     "a character device, not a regular file"});
#else
    cases.push_back({"SymbolicLinkToARegularFile",
                     [](WholeFile& test, const fs::path& folder) {
                         test.Write("file", "linked");
                         fs::create_symlink("file", folder / "link");
                         return folder / "link";
                     },
                     "linked", ""});
    // No writer ever comes: opening it for reading must not wait for one.
    cases.push_back(
        {"Fifo", [](WholeFile& test, auto) { return test.MakeFifo("fifo"); }, "", "a FIFO, not a regular file"});
    // Endless bytes, and a size of 0.
    cases.push_back({"EndlessCharacterDevice", [](WholeFile&, auto) { return fs::path("/dev/zero"); }, "",
                     "a character device, not a regular file"});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadWholeFileOf, ::testing::ValuesIn(ReadCases()),
                         CaseName);

#if !defined(_WIN32)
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

#endif

// The size that a file claims only sizes the first read: whatever it says, even where the claim
// plus one byte does not fit a size_t (SIZE_MAX, which is 0xFFFFFFFF on a 32-bit system), the
// file's bytes come in full, and one byte past the limit is refused.
TEST(ReadAtMost, TakesAnySizeHintAsAHintAlone)
{
    const std::vector<std::size_t> hints{0, 1, 5, 6, 7, 8, 9, 1 << 20, 0xFFFFFFFFu, SIZE_MAX - 1, SIZE_MAX};
    for (const std::string& contents : {"abcdef"s, "12345678"s, "123456789"s}) {
        for (const std::size_t hint : hints) {
            std::size_t given = 0;
            const auto read = [&](char* buffer, std::size_t room) {
                const std::size_t count = std::min({room, contents.size() - given, std::size_t{4}});
                std::copy_n(contents.data() + given, count, buffer);
                given += count;
                return count;
            };
            try {
                EXPECT_EQ(ReadAtMost(8, hint, read), contents) << "a size of " << hint;
                EXPECT_LE(contents.size(), 8u) << "taken with a size of " << hint;
            } catch (const EFileAccess& refusal) {
                EXPECT_STREQ(refusal.what(), "the file holds more than 8 bytes") << "a size of " << hint;
                EXPECT_EQ(given, 9u) << "a size of " << hint;
            }
        }
    }
}

TEST(SizeHint, ClampsAClaimedSizeToWhatASizeTHolds)
{
    struct TCase {
        std::int64_t Claimed;
        std::size_t Hint;
    };
    const std::uint64_t past32Bits = std::uint64_t{1} << 32;
    for (const TCase& c : {TCase{-1, 0}, TCase{0, 0}, TCase{5, 5}, TCase{0xFFFFFFFF, 0xFFFFFFFFu},
                           TCase{static_cast<std::int64_t>(past32Bits),
                                 past32Bits < SIZE_MAX ? static_cast<std::size_t>(past32Bits) : SIZE_MAX},
                           TCase{INT64_MAX, INT64_MAX < SIZE_MAX ? static_cast<std::size_t>(INT64_MAX) : SIZE_MAX}})
        EXPECT_EQ(SizeHint(c.Claimed), c.Hint) << c.Claimed;
}

// A sparse file of 4 GiB less one byte, whose size is SIZE_MAX on a 32-bit system, is no empty
// file: it holds more than the limit.
TEST_F(WholeFile, ASparseFileOfFourGiBLessOneByteHoldsMoreThanTheLimit)
{
    const fs::path file = Write("sparse", "");
    fs::resize_file(file, 0xFFFFFFFFu);
    try {
        ReadWholeFile(file, 34001);
        ADD_FAILURE() << "taken";
    } catch (const EFileAccess& refusal) {
        EXPECT_STREQ(refusal.what(), "the file holds more than 34001 bytes");
    }
}

// ---- Writing ----------------------------------------------------------------------------------

#if defined(_WIN32)
TEST_F(WholeFile, ReplacesARegularFileAtOnceWithItsAttributes)
{
    const fs::path file = Folder / "block.bin";
    WriteWholeFile(file, std::string("\x00\xFF", 2));
    EXPECT_EQ(Contents(file), std::string("\x00\xFF", 2));
    EXPECT_EQ(ModeOf(file) & FILE_ATTRIBUTE_HIDDEN, 0u) << "a new file as the system makes one";

    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const std::uint64_t before = FileIdentity(file);
    WriteWholeFile(file, "new");
    EXPECT_EQ(Contents(file), "new");
    EXPECT_NE(FileIdentity(file), before) << "a new file put in the old one's place";
    // Wine's ReplaceFileW renames the new file over the old one and keeps none of its attributes.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (!wine) {
        EXPECT_NE(ModeOf(file) & FILE_ATTRIBUTE_HIDDEN, 0u) << "the old file's attributes kept";
    }
    EXPECT_EQ(Names(Folder), std::vector<std::string>{"block.bin"}) << "nothing left beside it";
}

TEST_F(WholeFile, APipeAndTheNullDeviceAreWrittenInPlace)
{
    const fs::path pipe = MakePipe(PIPE_ACCESS_INBOUND);
    WriteWholeFile(pipe, "into the pipe");
    EXPECT_EQ(PipeBytes(), "into the pipe");

    WriteWholeFile("NUL", "gone");
    WriteWholeFile(Folder / "NUL", "gone too");
    EXPECT_EQ(Names(Folder), std::vector<std::string>{}) << "NUL names the device in every folder";
}
#else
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
    CaseName);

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

    // More than the FIFO holds, for a reader that comes to read only later: the writes wait for
    // it, as a shell's redirection would.
    const std::string many(1 << 20, 'm');
    const int late = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(late, 0);
    ASSERT_EQ(fcntl(late, F_SETFL, fcntl(late, F_GETFL) & ~O_NONBLOCK), 0);
    std::string taken;
    std::thread slowReader([&taken, late] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        char buffer[4096];
        for (ssize_t count; (count = read(late, buffer, sizeof buffer)) > 0;)
            taken.append(buffer, static_cast<std::size_t>(count));
    });
    EXPECT_NO_THROW(WriteWholeFile(fifo, many));
    slowReader.join();
    close(late);
    EXPECT_EQ(taken.size(), many.size());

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
#endif

struct TRefusedWriteCase {
    const char* Name;
    std::function<fs::path(WholeFile&, const fs::path& folder)> Make;
    std::string Reason;
};

class RefusedWrite : public WholeFile, public ::testing::WithParamInterface<TRefusedWriteCase> {};

TEST_P(RefusedWrite, LeavesWhatIsThereAsItWasAndNothingBeside)
{
    const fs::path path = GetParam().Make(*this, Folder);
    if (path.empty())
        GTEST_SKIP() << "making a device node needs root";
    const std::vector<std::string> before = Names(Folder);
    const auto mode = ModeOf(path);
    const auto start = std::chrono::steady_clock::now();
    try {
        WriteWholeFile(path, "bytes");
        ADD_FAILURE() << "written";
    } catch (const EFileAccess& refusal) {
        EXPECT_EQ(refusal.what(), GetParam().Reason);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "it waited";
    EXPECT_EQ(Names(Folder), before);
    EXPECT_EQ(ModeOf(path), mode);
}

std::vector<TRefusedWriteCase> RefusedWriteCases()
{
    std::vector<TRefusedWriteCase> cases{
        TRefusedWriteCase{"Folder",
                          [](WholeFile&, const fs::path& folder) {
                              fs::create_directory(folder / "taken");
                              return folder / "taken";
                          },
                          RefusedForWriting("a folder")},
    };
#if defined(_WIN32)
    cases.push_back({"InAMissingFolder", [](WholeFile&, const fs::path& folder) { return folder / "missing" / "file"; },
                     MissingWords(TMissing::Folder)});
    // Marked read-only: it does not open for writing, and the system does not replace it.
    cases.push_back({"ReadOnly",
                     [](WholeFile& test, auto) {
                         const fs::path file = test.Write("kept", "old");
                         SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
                         return file;
                     },
                     std::system_category().message(ERROR_ACCESS_DENIED)});
#else
    cases.push_back({"Socket", [](WholeFile& test, auto) { return test.BindSocket("socket"); },
                     RefusedForWriting("a socket")});
    cases.push_back({"BlockDevice",
                     [](WholeFile&, const fs::path& folder) {
                         const fs::path node = folder / "disk";
                         return mknod(node.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0 ? node : fs::path();
                     },
                     RefusedForWriting("a block device")});
    // Opening it for writing must not wait for a reader.
    cases.push_back({"FifoThatNoProgramReads", [](WholeFile& test, auto) { return test.MakeFifo("fifo"); },
                     "no program reads the FIFO"});
    cases.push_back({"LinksInACircle",
                     [](WholeFile&, const fs::path& folder) {
                         fs::create_symlink("second", folder / "first");
                         fs::create_symlink("first", folder / "second");
                         return folder / "first";
                     },
                     "Too many levels of symbolic links"});
    cases.push_back({"InAMissingFolder",
                     [](WholeFile&, const fs::path& folder) {
                         fs::create_symlink("missing/file", folder / "link");
                         return folder / "link";
                     },
                     MissingWords(TMissing::Folder)});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedWrite, ::testing::ValuesIn(RefusedWriteCases()),
                         CaseName);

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
#if defined(_WIN32)
    const TInFolder inFolder(Folder);
#endif
    const fs::path relative = fs::relative(file, fs::current_path());

    struct TCase {
        fs::path First, Second;
        bool Same;
    };
    std::vector<TCase> cases{TCase{file, file, true},
                             TCase{file, relative, true},
                             TCase{file, Folder / "a" / ".." / "a" / "file", true},
                             TCase{file, Folder / "hard", true},
                             TCase{Folder / "a/new", Folder / "a/./new", true},
                             TCase{Folder / "a/new", Folder / "missing/../a/new", true},
                             TCase{file, Folder / "a/new", false},
                             TCase{Folder / "a/new", Folder / "a/other", false}};
#if defined(_WIN32)
    // Windows finds a name whatever its case.
    cases.push_back({file, Folder / "A" / "FILE", true});
    cases.push_back({Folder / "a/new", Folder / "A/New", true});
#else
    fs::create_symlink("a/file", Folder / "soft");
    fs::create_symlink("a/new", Folder / "dangling");
    cases.push_back({file, Folder / "soft", true});
    cases.push_back({Folder / "a/new", Folder / "dangling", true});
    cases.push_back({Folder / "soft", Folder / "dangling", false});
    cases.push_back({Folder / "a/new", Folder / "A/new", false});
#endif
    for (const TCase& c : cases)
        EXPECT_EQ(NameTheSameFile(c.First, c.Second), c.Same) << c.First << " and " << c.Second;
}

} // namespace
