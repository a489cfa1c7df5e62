#include "port/InpOutLibrary.h"

#if defined(_WIN32)

#include <string>
#include <windows.h>

namespace {

// The full name of the program's file. A name cut short to fit the buffer is never used: it
// would name another file.
std::wstring ProgramFileName()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        // The longest name that Windows gives is 32767 characters.
        if (name.size() >= 32768)
            return {};
        name.resize(name.size() * 2);
    }
}

// The library's full name in the program's folder, or nothing where that folder is not known.
std::wstring LibraryBesideProgram()
{
    const std::wstring program = ProgramFileName();
    const std::size_t folderEnd = program.find_last_of(L"\\/");
    if (folderEnd == std::wstring::npos)
        return {};
    return program.substr(0, folderEnd + 1) + InpOutLibraryName;
}

template <typename TFunction>
TFunction Function(HMODULE module, const char* name)
{
    // Through the generic function type, which the compiler accepts as a cast to any other.
    return reinterpret_cast<TFunction>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

using TDriverOpen = BOOL(__stdcall*)();

} // namespace

TInpOutFound TInpOutLibrary::Find()
{
    const DWORD lastError = GetLastError();
    TInpOutFound found;
    const std::wstring file = LibraryBesideProgram();
    if (!file.empty() && GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        found.State = TInpOutState::Unusable;
        // A full name, and a search for the library's own imports in its folder and the system's
        // folder only.
        const HMODULE module =
            LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module != nullptr) {
            const auto driverOpen = Function<TDriverOpen>(module, "IsInpOutDriverOpen");
            const auto read = Function<TRead>(module, "Inp32");
            const auto write = Function<TWrite>(module, "Out32");
            if (driverOpen != nullptr && read != nullptr && write != nullptr) {
                found.State = driverOpen() != 0 ? TInpOutState::Open : TInpOutState::DriverClosed;
            }
            if (found.State == TInpOutState::Open)
                found.Library.reset(new TInpOutLibrary(module, read, write));
            else
                FreeLibrary(module);
        }
    }
    SetLastError(lastError);
    return found;
}

TInpOutLibrary::~TInpOutLibrary()
{
    FreeLibrary(static_cast<HMODULE>(Module));
}

#endif
