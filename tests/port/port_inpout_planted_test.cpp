#include <gtest/gtest.h>

#include <string>
#include <windows.h>

#include "port/HardwarePort.h"
#include "port/InpOutLibrary.h"
#include "link/LinkErrors.h"
#include "remote/Remote64.h"

namespace {

// This program has no InpOut library beside it; its current folder holds the tests' one, as a
// library planted where the program is started. The port device does not exist under Wine, so
// the first grant looks for the library: it must look in the program's folder only, and the
// accesses must stay the instructions, which fault.
class InpOutPlantedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallPortFaultHandler();
        ASSERT_NE(GetFileAttributesW(InpOutLibraryName), INVALID_FILE_ATTRIBUTES)
            << "the current folder should hold the planted library";
    }

    static void ExpectTheLibraryUnused()
    {
        THardwarePort port;
        TRemote64 remote(port, [](int) {});
        remote.OpenPortDriver();
        EXPECT_THROW(remote.Connect(), EPrivilege);
        EXPECT_EQ(GetModuleHandleW(InpOutLibraryName), nullptr);
    }
};

TEST_F(InpOutPlantedTest, ALibraryInTheCurrentFolderIsNotLoaded)
{
    ExpectTheLibraryUnused();
}

TEST_F(InpOutPlantedTest, ALibraryOnTheSearchPathIsNotLoaded)
{
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    ASSERT_FALSE(folder.empty());
    std::wstring path(32768, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
    // The library's folder on the front of PATH and as the process's library folder, and a
    // current folder without it, so that only those two lead to it.
    ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", (folder + L";" + path).c_str()));
    ASSERT_TRUE(SetDllDirectoryW(folder.c_str()));
    ASSERT_TRUE(SetCurrentDirectoryW(L".."));
    ASSERT_EQ(GetFileAttributesW(InpOutLibraryName), INVALID_FILE_ATTRIBUTES);
    ExpectTheLibraryUnused();
    SetCurrentDirectoryW(folder.c_str());
    SetDllDirectoryW(nullptr);
    SetEnvironmentVariableW(L"PATH", path.c_str());
}

} // namespace
