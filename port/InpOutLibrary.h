#pragma once

#if defined(_WIN32)

#include <cstdint>
#include <memory>

// The InpOut driver's library, which users of 64-bit Windows put beside the program: the
// port-access driver that opens the port instructions does not load there. The library's driver
// does each access for the process. This system does not ship it.
#if defined(_WIN64)
inline constexpr const wchar_t* InpOutLibraryName = L"inpoutx64.dll";
#else
inline constexpr const wchar_t* InpOutLibraryName = L"inpout32.dll";
#endif

class TInpOutLibrary;

// What stands beside the program: no library of that name, one that does not load or lacks one
// of the three functions, one whose driver is not open, or one that the program can use.
enum class TInpOutState { Missing, Unusable, DriverClosed, Open };

struct TInpOutFound {
    TInpOutState State = TInpOutState::Missing;
    // The library where State is Open, else nothing.
    std::unique_ptr<TInpOutLibrary> Library;
};

class TInpOutLibrary {
public:
    // Loads the library as Open does, and says what it found. The system's last error is left as
    // it was.
    static TInpOutFound Find();

    // Loads InpOutLibraryName from the folder of the program's own file, never from the current
    // folder or the search path, where anyone may plant a library of that name. Gives nothing
    // where it is not there, lacks one of its three functions, or its IsInpOutDriverOpen says
    // that its driver is not open: without the driver its accesses would reach no port, so the
    // program goes on as without the library. The system's last error is left as it was.
    static std::unique_ptr<TInpOutLibrary> Open() { return Find().Library; }

    ~TInpOutLibrary();
    TInpOutLibrary(const TInpOutLibrary&) = delete;
    TInpOutLibrary& operator=(const TInpOutLibrary&) = delete;

    // One call of the library's Inp32 or Out32 each.
    std::uint8_t In(std::uint16_t port) const { return static_cast<std::uint8_t>(Read(static_cast<short>(port))); }
    void Out(std::uint16_t port, std::uint8_t value) const { Write(static_cast<short>(port), value); }

private:
    using TRead = short(__stdcall*)(short port);
    using TWrite = void(__stdcall*)(short port, short value);

    TInpOutLibrary(void* module, TRead read, TWrite write) : Module(module), Read(read), Write(write) {}

    void* Module = nullptr;
    TRead Read = nullptr;
    TWrite Write = nullptr;
};

#endif
