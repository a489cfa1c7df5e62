// The resources that every Windows program carries: the version information, the icon and the
// application manifest, read from each program's file, and what they give a program at run time,
// seen from this test program, which links the same resources: its own version and icon, the
// common controls 6 of the manifest, and the icon on the window's class. It runs under Wine.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "emulator/EmulatedPort.h"
#include "remote/Remote64.h"
#include "win32/Controls.h"
#include "win32/Form1Win.h"
#include "win32/Latin1.h"

namespace {

std::wstring Wide(const char* text)
{
    return WideFromLatin1(text);
}

// The programs that the Windows build makes, each with its resources.
const std::vector<std::wstring>& Programs()
{
    static const std::vector<std::wstring> programs{Wide(LPT_WINDOW_PROGRAM), Wide(LPT_DEMO_PROGRAM),
                                                    Wide(LPT_CLI_PROGRAM)};
    return programs;
}

std::wstring OwnFile()
{
    std::vector<wchar_t> path(MAX_PATH);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return std::wstring(path.data(), length);
}

// A file's version information: its fixed part and its U.S. English texts.
struct TVersionInfo {
    VS_FIXEDFILEINFO Fixed{};
    std::vector<char> Block;

    std::wstring Text(const wchar_t* name) const
    {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(Block.data(), path.c_str(), &value, &length) || length == 0)
            return L"";
        return std::wstring(static_cast<const wchar_t*>(value));
    }
};

TVersionInfo VersionOf(const std::wstring& file)
{
    TVersionInfo info;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    if (size == 0)
        return info;
    info.Block.resize(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, info.Block.data()))
        return info;
    void* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(info.Block.data(), L"\\", &fixed, &length) && length >= sizeof(VS_FIXEDFILEINFO))
        info.Fixed = *static_cast<const VS_FIXEDFILEINFO*>(fixed);
    return info;
}

// A program's file loaded as resources alone, without running any of its code.
class TResourceFile {
public:
    explicit TResourceFile(const std::wstring& file)
        : Module(LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~TResourceFile()
    {
        if (Module != nullptr)
            FreeLibrary(Module);
    }
    TResourceFile(const TResourceFile&) = delete;
    TResourceFile& operator=(const TResourceFile&) = delete;

    HMODULE Handle() const { return Module; }

    std::string Bytes(const wchar_t* type, const wchar_t* name) const
    {
        const HRSRC found = FindResourceW(Module, name, type);
        if (found == nullptr)
            return {};
        const HGLOBAL loaded = LoadResource(Module, found);
        const auto* bytes = static_cast<const char*>(LockResource(loaded));
        return std::string(bytes, SizeofResource(Module, found));
    }

private:
    HMODULE Module;
};

// The sizes in an icon group resource: a header of three WORDs, then one 14-byte entry per
// image, whose first two bytes are its width and height (0 for 256).
std::vector<int> IconSizes(const std::string& group)
{
    std::vector<int> sizes;
    if (group.size() < 6)
        return sizes;
    const auto count = static_cast<std::size_t>(static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5]) << 8);
    for (std::size_t i = 0; i < count && 6 + 14 * (i + 1) <= group.size(); ++i) {
        const int width = static_cast<unsigned char>(group[6 + 14 * i]);
        sizes.push_back(width == 0 ? 256 : width);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

int IconWidth(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor != nullptr)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

} // namespace

// ---- Each program's file -------------------------------------------------------------------------

TEST(Win32ResourcesTest, EveryProgramCarriesTheProjectsVersionIconAndManifest)
{
    for (const std::wstring& program : Programs()) {
        SCOPED_TRACE(ToLatin1(program));
        const TVersionInfo version = VersionOf(program);
        EXPECT_EQ(version.Fixed.dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(version.Fixed.dwFileVersionMS, static_cast<DWORD>(MAKELONG(LPT_VERSION_MINOR, LPT_VERSION_MAJOR)));
        EXPECT_EQ(version.Fixed.dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, LPT_VERSION_PATCH)));
        EXPECT_EQ(version.Fixed.dwProductVersionMS, version.Fixed.dwFileVersionMS);
        EXPECT_EQ(version.Text(L"ProductName"), L"lptremote");
        EXPECT_EQ(version.Text(L"ProductVersion"), Wide(LPT_VERSION));
        EXPECT_EQ(version.Text(L"FileVersion"), Wide(LPT_VERSION));
        EXPECT_FALSE(version.Text(L"FileDescription").empty());
        EXPECT_NE(version.Text(L"LegalCopyright").find(L"lptremote"), std::wstring::npos);
        const std::wstring file = program.substr(program.find_last_of(L"/\\") + 1);
        EXPECT_EQ(version.Text(L"OriginalFilename"), file);

        const TResourceFile resources(program);
        ASSERT_NE(resources.Handle(), nullptr);
        EXPECT_EQ(IconSizes(resources.Bytes(RT_GROUP_ICON, MAKEINTRESOURCEW(1))), (std::vector<int>{16, 24, 32, 48, 256}));
        const std::string manifest = resources.Bytes(RT_MANIFEST, MAKEINTRESOURCEW(1));
        for (const char* part : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"", "PerMonitorV2, System",
                                 "<dpiAware", ">true<", "requestedExecutionLevel level=\"asInvoker\"",
                                 // Windows 10 and 11, and Vista, the oldest of the list.
                                 "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"})
            EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
}

// ---- What the resources give a program -----------------------------------------------------------

TEST(Win32ResourcesTest, AProgramReadsItsOwnVersionAndIcon)
{
    const TVersionInfo version = VersionOf(OwnFile());
    EXPECT_EQ(version.Fixed.dwFileVersionMS, static_cast<DWORD>(MAKELONG(LPT_VERSION_MINOR, LPT_VERSION_MAJOR)));
    EXPECT_EQ(version.Text(L"ProductVersion"), Wide(LPT_VERSION));
    // Each size of the icon, as the system picks it for the size asked for.
    for (const int size : {16, 24, 32, 48, 256}) {
        SCOPED_TRACE(size);
        auto* icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(IconWidth(icon), size);
        DestroyIcon(icon);
    }
    EXPECT_NE(ProgramIcon(false), LoadIconW(nullptr, IDI_APPLICATION));
    EXPECT_NE(ProgramIcon(true), LoadIconW(nullptr, IDI_APPLICATION));
}

// The manifest's dependency on the common controls 6 gives the program comctl32's version 6,
// whose controls take the system's current look, in place of the classic version 5: the process's
// activation context sends comctl32.dll to the side-by-side assembly of version 6, from which the
// loader has loaded it, and the library says it is version 6. (Wine 8 has one comctl32 for both
// versions, which answers 5.81 whoever asks, so that last check stands on Windows alone.)
TEST(Win32ResourcesTest, TheCommonControlsInTheProgramAreVersion6)
{
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&controls));
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof redirection;
    EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                         &redirection));
    const HMODULE comctl32 = GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(comctl32, nullptr);
    std::vector<wchar_t> path(MAX_PATH);
    path.resize(GetModuleFileNameW(comctl32, path.data(), static_cast<DWORD>(path.size())));
    std::wstring loaded(path.begin(), path.end());
    CharLowerBuffW(loaded.data(), static_cast<DWORD>(loaded.size()));
    EXPECT_NE(loaded.find(L"\\winsxs\\"), std::wstring::npos) << ToLatin1(loaded);
    EXPECT_NE(loaded.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << ToLatin1(loaded);

    const auto dllGetVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void (*)()>(GetProcAddress(comctl32, "DllGetVersion")));
    ASSERT_NE(dllGetVersion, nullptr);
    DLLVERSIONINFO version{};
    version.cbSize = sizeof version;
    ASSERT_EQ(dllGetVersion(&version), S_OK);
    const bool underWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (!underWine) {
        EXPECT_EQ(version.dwMajorVersion, 6u);
    }
}

// The window's class, and so its title bar and the taskbar, shows the program's icon.
TEST(Win32ResourcesTest, TheWindowShowsTheProgramsIcon)
{
    TEmulatedPort port;
    TForm1Win form([&port] { return std::make_unique<TRemote64>(port, [](int) {}); });
    const auto large = reinterpret_cast<HICON>(GetClassLongPtrW(form.Form1, GCLP_HICON));
    const auto small = reinterpret_cast<HICON>(GetClassLongPtrW(form.Form1, GCLP_HICONSM));
    EXPECT_EQ(large, ProgramIcon(false));
    EXPECT_EQ(small, ProgramIcon(true));
    EXPECT_NE(large, LoadIconW(nullptr, IDI_APPLICATION));
}
