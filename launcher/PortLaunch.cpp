#include "launcher/PortLaunch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "link/ParallelPorts.h"
#include "link/Talk64.h"

namespace {

// ---- The launcher's option ---------------------------------------------------------------------

// What the launcher's arguments say: the base of a leading --port, and the first of the arguments
// that go on to the window (the list ends with a null pointer).
struct TLauncherOptions {
    std::optional<std::uint16_t> Base = std::nullopt;
    const char* const* WindowArguments = nullptr;
};

// The launcher's one option, "--port BASE" or "--port=BASE", counts only as its first argument
// or arguments; everything after it, and everything where it does not come first, is the window's.
TLauncherOptions ReadOptions(const char* const* arguments)
{
    static const char* const NoArguments[] = {nullptr};
    if (arguments == nullptr || arguments[0] == nullptr)
        return TLauncherOptions{.WindowArguments = NoArguments};
    const char* const* rest = arguments + 1;
    if (*rest == nullptr)
        return TLauncherOptions{.WindowArguments = rest};
    const std::string_view first(*rest);
    if (first == "--port") {
        if (rest[1] == nullptr)
            throw ELaunchRefused("--port needs the port's base, as in --port 0x378");
        return TLauncherOptions{.Base = ParsePortBase(rest[1]), .WindowArguments = rest + 2};
    }
    constexpr std::string_view Joined = "--port=";
    if (first.starts_with(Joined))
        return TLauncherOptions{.Base = ParsePortBase(first.substr(Joined.size())), .WindowArguments = rest + 1};
    return TLauncherOptions{.WindowArguments = rest};
}

// ---- The window's environment --------------------------------------------------------------------

// The variables that a desktop Qt window needs as the caller set them: the display, the session
// bus, the runtime folder and the home folder.
constexpr std::array<std::string_view, 6> SessionVariables{
    "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"};

// Qt 6.4's own platform plugins on Linux: qtbase's xcb, eglfs, linuxfb, minimal, minimalegl,
// offscreen, vnc and vkkhrdisplay, and qtwayland's wayland, wayland-egl, wayland-brcm,
// wayland-xcomposite-egl and wayland-xcomposite-glx. Qt loads the one named from its own plugin
// folder (QT_PLUGIN_PATH does not reach the window), so the choice picks none of the caller's code.
constexpr std::array<std::string_view, 13> QtPlatforms{
    "xcb", "eglfs", "linuxfb", "minimal", "minimalegl", "offscreen", "vnc", "vkkhrdisplay",
    "wayland", "wayland-egl", "wayland-brcm", "wayland-xcomposite-egl", "wayland-xcomposite-glx"};

// The window's PATH, whatever the caller's: a program that the window or Qt starts by name runs
// with the port granted (a forked child shares the grant), so it comes from the system's own
// folders, which only root may write.
constexpr const char* WindowPath = "/usr/bin:/bin";

// One of Qt's platforms, or a list of them separated by ';' (Qt tries them in turn); never with
// the arguments that Qt takes after a ':', since some of them name files.
bool IsQtPlatform(std::string_view value)
{
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(value.find(';', start), value.size());
        if (std::ranges::find(QtPlatforms, value.substr(start, end - start)) == QtPlatforms.end())
            return false;
        if (end == value.size())
            return true;
        start = end + 1;
    }
}

// LANG, LANGUAGE and every LC_ variable.
bool IsLocaleVariable(std::string_view name)
{
    return name == "LANG" || name == "LANGUAGE" || name.starts_with("LC_");
}

bool PassesToWindow(std::string_view name, std::string_view value)
{
    if (std::ranges::find(SessionVariables, name) != SessionVariables.end())
        return true;
    // A locale name with a '/' is a path to locale files of the caller's choice, which glibc
    // would read in the process that holds the grant; names such as de_DE.UTF-8 pass.
    if (IsLocaleVariable(name))
        return value.find('/') == std::string_view::npos;
    if (name == "QT_QPA_PLATFORM")
        return IsQtPlatform(value);
    return false;
}

// ---- The window's file ---------------------------------------------------------------------------

class TDescriptor {
public:
    explicit TDescriptor(int descriptor) : Descriptor(descriptor) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor()
    {
        if (Descriptor >= 0)
            close(Descriptor);
    }

    const int Descriptor = -1;
};

std::string ModeText(mode_t mode)
{
    std::ostringstream text;
    text << '0' << std::oct << (mode & 07777);
    return text.str();
}

// Why the launcher will not execute this file; empty where it will.
std::string WindowFileFault(const struct stat& file, uid_t launcherOwner)
{
    if (S_ISLNK(file.st_mode))
        return "it is a symbolic link, which the launcher does not follow";
    if (S_ISDIR(file.st_mode))
        return "it is a directory, not a regular file";
    if (!S_ISREG(file.st_mode))
        return "it is not a regular file";
    if (file.st_uid != 0 && file.st_uid != launcherOwner)
        return "it belongs to user " + std::to_string(file.st_uid) + ", not to root or to the launcher's owner (user "
               + std::to_string(launcherOwner) + ")";
    if ((file.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "its group or others may write it (mode " + ModeText(file.st_mode) + ")";
    return {};
}

// Opens the window program without following a link: O_PATH with O_NOFOLLOW opens a link itself,
// which the check then refuses.
int OpenWindowFile(const std::string& program)
{
    const int descriptor = open(program.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), "cannot start " + program);
    return descriptor;
}

// Checks the opened file, not its path: whatever the path names later, the descriptor stays the
// file that was checked, and that file is what runs.
void CheckWindowFile(const TLaunch& launch, int descriptor)
{
    struct stat launcher {};
    if (stat(launch.LauncherFile.c_str(), &launcher) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot read the owner of " + launch.LauncherFile);
    struct stat file {};
    if (fstat(descriptor, &file) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot start " + launch.Program);
    const std::string fault = WindowFileFault(file, launcher.st_uid);
    if (!fault.empty())
        throw ELaunchRefused("cannot start " + launch.Program + ": " + fault);
}

} // namespace

std::vector<std::string> WindowEnvironment(const char* const* environment)
{
    std::vector<std::string> passed;
    std::vector<std::string_view> seen;
    for (const char* const* variable = environment; variable != nullptr && *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos)
            continue;
        // The first occurrence is the one that getenv finds, so it alone decides.
        const std::string_view name = entry.substr(0, equals);
        if (std::ranges::find(seen, name) != seen.end())
            continue;
        seen.push_back(name);
        if (PassesToWindow(name, entry.substr(equals + 1)))
            passed.emplace_back(entry);
    }
    passed.push_back(std::string("PATH=") + WindowPath);
    return passed;
}

void LaunchWindow(const TLaunch& launch, const char* const* arguments, const char* const* environment)
{
    // The base is the one input read before the grant: the grant depends on it.
    const TLauncherOptions options = ReadOptions(arguments);
    const TPortGrantOutcome port = TakePort(TPortRequest{.Base = options.Base.value_or(DefaultPortBase),
                                                         .PortGroup = launch.PortGroup,
                                                         .Root = TPortRequest::TRoot::Refuse,
                                                         .GrantPorts = launch.GrantPorts,
                                                         .FindGroup = launch.FindGroup,
                                                         .ProcRoot = launch.ProcRoot});
    if (!port.Refusal.empty()) {
        std::fprintf(stderr, "%s\n", port.Refusal.c_str());
        std::fflush(stderr);
    }

    // From here on the launcher holds nothing but the ports, and reads the caller's input.
    std::vector<std::string> variables = WindowEnvironment(environment);
    // After the allow-list, which keeps the caller's own variable of that name from the window.
    if (options.Base)
        variables.push_back(std::string(PortBaseVariable) + "=" + PortBaseText(port.Base));
    std::vector<char*> windowEnvironment;
    for (std::string& variable : variables)
        windowEnvironment.push_back(variable.data());
    windowEnvironment.push_back(nullptr);

    // The window's own name first, then whatever followed the launcher's name and its option.
    std::vector<char*> windowArguments{const_cast<char*>(launch.Program.c_str())};
    for (const char* const* argument = options.WindowArguments; *argument != nullptr; ++argument)
        windowArguments.push_back(const_cast<char*>(*argument));
    windowArguments.push_back(nullptr);

    const TDescriptor window(OpenWindowFile(launch.Program));
    CheckWindowFile(launch, window.Descriptor);
    if (launch.AfterWindowChecked)
        launch.AfterWindowChecked();
    execveat(window.Descriptor, "", windowArguments.data(), windowEnvironment.data(), AT_EMPTY_PATH);
    throw std::system_error(errno, std::generic_category(), "cannot start " + launch.Program);
}
