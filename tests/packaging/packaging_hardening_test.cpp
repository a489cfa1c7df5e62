#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/CaseTables.h"
#include "support/Caller.h"
#include "support/TempFolder.h"

// The programs that the project installs, as built and as installed: hardened as Debian's build
// flags harden a package's, read from the files with readelf; and put in place by the install
// with the modes and paths that the launcher and the desktop rely on.

namespace {

namespace fs = std::filesystem;

using ::PrintTo;

// Runs a program with `arguments` (its path first) and `variables` besides this process's own.
TChildRun Execute(const std::vector<std::string>& arguments, const std::vector<std::string>& variables = {})
{
    return RunChild([&] {
        for (const std::string& variable : variables)
            putenv(const_cast<char*>(variable.c_str()));
        const std::vector<const char*> argv = Pointers(arguments);
        execv(argv[0], const_cast<char* const*>(argv.data()));
    });
}

// ---- Hardening ------------------------------------------------------------------------------------

const std::string Readelf = "/usr/bin/readelf";

struct TBinaryCase {
    const char* Name;
    const char* Path;
    // Whether the program calls functions that fortified sources check (fprintf, snprintf): then
    // their checked forms (__fprintf_chk) stand in its imports.
    bool CallsFortifiedFunctions;
};

class InstalledBinary : public ::testing::TestWithParam<TBinaryCase> {
protected:
    void SetUp() override
    {
        if (access(Readelf.c_str(), X_OK) != 0)
            GTEST_SKIP() << Readelf << " is missing (binutils)";
        const TChildRun run = Execute({Readelf, "-W", "--file-header", "--program-headers", "--dynamic",
                                       "--dyn-syms", GetParam().Path});
        ASSERT_TRUE(RanToItsEnd(run)) << run.Errors;
        Elf = run.Output;
    }

    bool Shows(const std::string& pattern) const { return std::regex_search(Elf, std::regex(pattern)); }

    std::string Elf;
};

TEST_P(InstalledBinary, IsHardenedAsDebiansBuildFlagsHardenAPackage)
{
    // A position-independent executable, with full RELRO: the relocations made read-only once
    // they are all bound, at the start.
    EXPECT_TRUE(Shows(R"(Type:\s+DYN)")) << "not position-independent";
    EXPECT_TRUE(Shows(R"(FLAGS_1\)\s+Flags:.*\bPIE\b)")) << "not position-independent";
    EXPECT_TRUE(Shows(R"(\bGNU_RELRO\b)")) << "no RELRO";
    EXPECT_TRUE(Shows(R"(\(FLAGS\)\s+.*\bBIND_NOW\b)")) << "not bound at the start (-z now)";
    // The stack protector's check fails through this function.
    EXPECT_TRUE(Shows(R"(\b__stack_chk_fail\b)")) << "no stack protector";
    if (LPT_FORTIFIED && GetParam().CallsFortifiedFunctions) {
        EXPECT_TRUE(Shows(R"(\b__(fprintf|snprintf|memcpy|read)_chk\b)")) << "no fortified sources";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, InstalledBinary,
                         ::testing::Values(TBinaryCase{"TheLauncher", LPT_LAUNCHER_BINARY, true},
                                           TBinaryCase{"TheWindowsFront", LPT_FRONT_BINARY, true},
                                           TBinaryCase{"TheCommandLine", LPT_CLI_BINARY, true},
                                           TBinaryCase{"ThePrivilegedCommandLine", LPT_PRIVILEGED_CLI_BINARY, true},
                                           TBinaryCase{"TheWindow", LPT_WINDOW_BINARY, true},
                                           TBinaryCase{"TheDemo", LPT_DEMO_BINARY, false}),
                         CaseName);

// ---- The install ------------------------------------------------------------------------------------

constexpr const char* Cmake = LPT_CMAKE;
constexpr const char* BuildFolder = LPT_BUILD_FOLDER;
const fs::path Prefix = LPT_INSTALL_PREFIX;
const fs::path WindowProgram = LPT_WINDOW_PROGRAM;
const fs::path Launcher = fs::path(LPT_PRIVILEGED_FOLDER) / "lptremote-launch";
const fs::path PrivilegedCli = fs::path(LPT_PRIVILEGED_FOLDER) / "lptremote-cli";
const fs::path Front = fs::path(LPT_INSTALL_BINDIR) / "lptremote";
const fs::path CliFront = fs::path(LPT_INSTALL_BINDIR) / "lptremote-cli";

// A path of the install inside the staging folder that DESTDIR names.
fs::path Staged(const fs::path& staging, const fs::path& path)
{
    return staging / path.relative_path();
}

unsigned Mode(const fs::path& file)
{
    struct stat status {};
    if (stat(file.c_str(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// An install into a staging folder (DESTDIR), as a packager makes one: the fronts for every user
// in the PATH, the privileged programs for root alone beside the window until the packager gives
// them to the port group, and the desktop entry starts the window's front.
TEST(Install, PutsTheWindowExecuteOnlyWhereTheLauncherLooksAndTheDesktopEntryNamesTheFront)
{
    const TTempFolder staging("lpt-install");
    const TChildRun run = Execute({Cmake, "--install", BuildFolder}, {"DESTDIR=" + staging.Path.string()});
    ASSERT_TRUE(RanToItsEnd(run)) << run.Output << run.Errors;

    // The kernel starts an execute-only program non-dumpable, and the launcher starts no other.
    EXPECT_EQ(Mode(Staged(staging.Path, WindowProgram)), 0711u) << WindowProgram;
    EXPECT_EQ(Mode(Staged(staging.Path, Launcher)), 0750u) << Launcher;
    EXPECT_EQ(Mode(Staged(staging.Path, PrivilegedCli)), 0750u) << PrivilegedCli;
    EXPECT_EQ(Mode(Staged(staging.Path, Front)), 0755u) << Front;
    EXPECT_EQ(Mode(Staged(staging.Path, CliFront)), 0755u) << CliFront;
    EXPECT_FALSE(fs::exists(Staged(staging.Path, fs::path(LPT_INSTALL_BINDIR) / "lptremote-launch")));

    std::ifstream entry(Staged(staging.Path, Prefix / "share" / "applications" / "lptremote.desktop"));
    const std::string text{std::istreambuf_iterator<char>(entry), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("\nExec=" + Front.string() + "\n"), std::string::npos) << text;
}

// The launcher's window and the desktop entry's launcher are fixed when configuring: an install
// with another prefix would put the programs where they do not lead, so it installs nothing.
TEST(Install, RefusesAnotherPrefixThanTheConfiguredOne)
{
    const TTempFolder staging("lpt-install");
    const fs::path other = "/opt/lptremote-elsewhere";
    const TChildRun run =
        Execute({Cmake, "--install", BuildFolder, "--prefix", other}, {"DESTDIR=" + staging.Path.string()});
    EXPECT_FALSE(RanToItsEnd(run));
    EXPECT_NE(run.Errors.find("configured for the install prefix " + Prefix.string()), std::string::npos)
        << run.Errors;
    EXPECT_TRUE(fs::is_empty(staging.Path)) << "something was installed";
}

} // namespace
