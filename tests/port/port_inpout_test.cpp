#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

#include "emulator/EmulatedPort.h"
#include "port/HardwarePort.h"
#include "port/InpOutLibrary.h"
#include "link/LinkErrors.h"
#include "remote/Remote64.h"
#include "support/EmulatedInpOut.h"

namespace {

// This program stands beside the tests' InpOut library, whose port has the emulated target on
// its far end. Under Wine the port device does not exist, as on 64-bit Windows, so every port
// of the default device takes the library at its first grant.
class InpOutPortTest : public ::testing::Test {
protected:
    void SetUp() override { InstallPortFaultHandler(); }
};

void NoPause(int) {}

bool LibraryLoaded()
{
    return GetModuleHandleW(InpOutLibraryName) != nullptr;
}

// One of the library's own counts; the library is loaded while a port that chose it lives.
std::uint64_t LibraryCount(const char* function)
{
    const HMODULE library = GetModuleHandleW(InpOutLibraryName);
    if (library == nullptr)
        throw std::logic_error("the InpOut library is not loaded");
    const auto count = reinterpret_cast<TEmulatedInpOutCount>(reinterpret_cast<void (*)()>(GetProcAddress(library, function)));
    if (count == nullptr)
        throw std::logic_error(std::string("the InpOut library has no ") + function);
    return count();
}

// Prints a text and then reads the whole screen back, in two connections.
std::vector<std::uint8_t> PrintAndReadScreen(TPortIo& port)
{
    {
        TRemote64 remote(port, NoPause);
        remote.OpenPortDriver();
        remote.Connect();
        remote.PrintAt("HELLO", 3, 2);
    }
    std::vector<std::uint8_t> screen(ScreenCells);
    TRemote64 remote(port, NoPause);
    remote.OpenPortDriver();
    remote.Connect();
    remote.ReadMemory(screen, ScreenAddress, ScreenCells);
    return screen;
}

// Sets an environment variable for a test's length.
class TVariableOverride {
public:
    TVariableOverride(const char* name, const char* value) : Name(name) { SetEnvironmentVariableA(name, value); }
    ~TVariableOverride() { SetEnvironmentVariableA(Name, nullptr); }

    TVariableOverride(const TVariableOverride&) = delete;
    TVariableOverride& operator=(const TVariableOverride&) = delete;

private:
    const char* Name;
};

// A connection on `port` that gets as far as its first access: whether that access faulted.
bool ConnectFaults(THardwarePort& port)
{
    TRemote64 remote(port, NoPause);
    remote.OpenPortDriver();
    try {
        remote.Connect();
    } catch (const EPrivilege&) {
        return true;
    }
    return false;
}

TEST_F(InpOutPortTest, APrintAndAReadGoThroughTheLibraryOneCallPerAccess)
{
    THardwarePort port;
    TEmulatedPort reference;
    const std::vector<std::uint8_t> screen = PrintAndReadScreen(port);
    // The same commands give the same screen, and as many library calls as port accesses, as on
    // an emulated port of this program's own.
    EXPECT_EQ(screen, PrintAndReadScreen(reference));
    EXPECT_EQ(LibraryCount(AccessesFunction), reference.AccessCount);
    const auto printed = screen.begin() + 2 * ScreenColumns + 3;
    EXPECT_EQ(std::string(printed, printed + 5), "HELLO");
}

TEST_F(InpOutPortTest, TheFirstGrantAsksTheDriverOnceAndTheAnswerStaysTheDevices)
{
    THardwarePort port;
    for (int connection = 0; connection < 3; ++connection) {
        TRemote64 remote(port, NoPause);
        // The device's refusal is what OpenPortDriver answers, the library's search left no trace.
        EXPECT_EQ(remote.OpenPortDriver(), -1);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        EXPECT_NO_THROW(remote.Connect());
    }
    EXPECT_EQ(LibraryCount(DriverChecksFunction), 1u);
    EXPECT_GT(LibraryCount(AccessesFunction), 0u);
}

TEST_F(InpOutPortTest, ALibraryWhoseDriverIsNotOpenCountsAsNoneForAsLongAsThePortLives)
{
    THardwarePort port;
    {
        const TVariableOverride closed(DriverStateVariable, DriverClosed);
        EXPECT_TRUE(ConnectFaults(port));
        EXPECT_FALSE(LibraryLoaded()) << "the library was kept";
    }
    // The driver is open now, but the choice was made: the port keeps faulting, and says why.
    EXPECT_TRUE(ConnectFaults(port));
    TRemote64 remote(port, NoPause);
    remote.OpenPortDriver();
    try {
        remote.Connect();
        ADD_FAILURE() << "the port did not fault";
    } catch (const EPrivilege& error) {
        EXPECT_EQ(std::string(error.what()),
                  std::string("Privileged instruction.\nNo access to the parallel port at 0x378: the port driver "
                              "\\\\.\\giveio does not open, and the InpOut driver of the ")
                      + (sizeof(void*) == 8 ? "inpoutx64.dll" : "inpout32.dll")
                      + " beside the program is not open: run the program once as administrator, which installs it "
                        "(README-WINDOWS.txt says more)");
    }
    EXPECT_FALSE(LibraryLoaded()) << "the library was asked again";
    // A port whose first grant comes now takes the library.
    THardwarePort later;
    EXPECT_FALSE(ConnectFaults(later));
}

// "NUL" opens, as the port device does where its driver is installed: then the instructions
// have the permission, and the library is not looked for.
TEST_F(InpOutPortTest, AnOpenedDeviceKeepsThePortInstructions)
{
    THardwarePort port("NUL");
    EXPECT_TRUE(ConnectFaults(port));
    EXPECT_FALSE(LibraryLoaded());
}

} // namespace
