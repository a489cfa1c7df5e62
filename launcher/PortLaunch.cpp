#include "launcher/PortLaunch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <memory>
#include <sstream>
#include <string_view>
#include <sys/capability.h>
#include <sys/io.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <system_error>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "link/Talk64.h"
#include "protocol/WireProtocol.h"

namespace {

struct TCapabilitiesFree {
    void operator()(void* capabilities) const { cap_free(capabilities); }
};
using TCapabilities = std::unique_ptr<std::remove_pointer_t<cap_t>, TCapabilitiesFree>;

void Check(int result, const char* what)
{
    if (result != 0)
        throw std::system_error(errno, std::generic_category(), what);
}

bool HoldsEffective(cap_value_t capability)
{
    const TCapabilities current(cap_get_proc());
    cap_flag_value_t value = CAP_CLEAR;
    return current && cap_get_flag(current.get(), capability, CAP_EFFECTIVE, &value) == 0 && value == CAP_SET;
}

std::string ReadLockdown()
{
    std::ifstream file("/sys/kernel/security/lockdown");
    std::string state;
    std::getline(file, state);
    return state;
}

std::string OwnPath()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return LauncherName;
    return std::string(path.data(), static_cast<std::size_t>(length));
}

// The mode in brackets, as in "none [integrity] confidentiality"; empty where none is marked.
std::string SelectedLockdown(const std::string& state)
{
    const auto open = state.find('[');
    const auto close = state.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    return state.substr(open + 1, close - open - 1);
}

std::string PortsText()
{
    std::ostringstream text;
    text << "0x" << std::hex << DefaultPortBase;
    return text.str();
}

// ---- Who asks ----------------------------------------------------------------------------------

// A window that runs as user id 0 owns every file of root's, capabilities or not.
void RefuseRoot()
{
    if (getuid() == 0 || geteuid() == 0)
        throw ELaunchRefused("refusing to run as root: a window running as user id 0 owns every file of root's even "
                             "without a capability; start it as an ordinary user");
}

std::vector<gid_t> SupplementaryGroups()
{
    const int count = getgroups(0, nullptr);
    if (count < 0)
        throw std::system_error(errno, std::generic_category(), "cannot read the caller's groups");
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (getgroups(count, groups.data()) != count)
        throw std::system_error(errno, std::generic_category(), "cannot read the caller's groups");
    return groups;
}

// The port is the port group's, as /dev/parport* is: the caller's real group or one of its
// supplementary groups must be that group.
void RefuseOutsiders(const TLaunch& launch)
{
    const std::string& name = launch.PortGroup;
    const std::optional<gid_t> group = launch.FindGroup(name);
    if (!group)
        throw ELaunchRefused("the group " + name + ", whose members may use the parallel port, does not exist on "
                             "this machine");
    const std::vector<gid_t> groups = SupplementaryGroups();
    if (getgid() == *group || std::ranges::find(groups, *group) != groups.end())
        return;
    throw ELaunchRefused("only members of the group " + name + " may use the parallel port; join it with: sudo "
                         "usermod -aG " + name + " \"$USER\", then log in anew: a membership counts from the next "
                         "login on");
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

int SystemGrantPorts(unsigned long first, unsigned long count, int turnOn)
{
    return ioperm(first, count, turnOn);
}

std::optional<gid_t> SystemFindGroup(const std::string& name)
{
    // Large enough for any group of a few hundred members; grown where one is larger.
    std::vector<char> buffer(16384);
    for (;;) {
        struct group entry {};
        struct group* found = nullptr;
        const int error = getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (std::size_t{1} << 24)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0)
            throw std::system_error(error, std::generic_category(), "cannot look up the group " + name);
        if (found == nullptr)
            return std::nullopt;
        return found->gr_gid;
    }
}

std::string RefusalMessage(const TGrantRefusal& refusal)
{
    std::string reason;
    if (refusal.Error == ENOSYS) {
        reason = "this kernel has no I/O port permissions (it was built without CONFIG_X86_IOPL_IOPERM)";
    } else if (refusal.Error == EPERM && !refusal.HoldsRawIo) {
        reason = "the launcher lacks the capability CAP_SYS_RAWIO; give it with: sudo setcap "
                 "cap_setpcap,cap_sys_rawio+ep "
                 + refusal.Launcher;
    } else if (refusal.Error == EPERM) {
        const std::string mode = SelectedLockdown(refusal.Lockdown);
        if (!mode.empty() && mode != "none")
            reason = "the kernel is in lockdown (" + mode + "), which forbids port access even with CAP_SYS_RAWIO";
        else
            reason = "the kernel refuses it even with CAP_SYS_RAWIO, as a kernel in Secure Boot lockdown does";
    } else {
        reason = std::string("ioperm failed: ") + std::strerror(refusal.Error);
    }
    return std::string(LauncherName) + ": no access to the parallel port at " + PortsText() + ": " + reason;
}

void DropEveryCapability()
{
    // The bounding set first, while CAP_SETPCAP is still effective.
    if (HoldsEffective(CAP_SETPCAP)) {
        for (cap_value_t capability = 0; capability < cap_max_bits(); ++capability)
            if (CAP_IS_SUPPORTED(capability))
                Check(cap_drop_bound(capability), "cannot empty the capability bounding set");
    }
    if (CAP_AMBIENT_SUPPORTED())
        Check(cap_reset_ambient(), "cannot clear the ambient capabilities");
    const TCapabilities none(cap_init());
    if (!none)
        throw std::system_error(errno, std::generic_category(), "cannot make an empty capability set");
    Check(cap_set_proc(none.get()), "cannot drop the capabilities");
    Check(cap_prctlw(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0, 0), "cannot forbid new privileges");
}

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
    // Who asks, before anything is granted.
    RefuseRoot();
    RefuseOutsiders(launch);

    if (launch.GrantPorts(DefaultPortBase, RegisterCount, 1) != 0) {
        const int error = errno;
        const TGrantRefusal refusal{error, HoldsEffective(CAP_SYS_RAWIO), ReadLockdown(), OwnPath()};
        std::fprintf(stderr, "%s\n", RefusalMessage(refusal).c_str());
        std::fflush(stderr);
    }
    DropEveryCapability();

    // From here on the launcher holds nothing but the ports, and reads the caller's input.
    std::vector<std::string> variables = WindowEnvironment(environment);
    std::vector<char*> windowEnvironment;
    for (std::string& variable : variables)
        windowEnvironment.push_back(variable.data());
    windowEnvironment.push_back(nullptr);

    // The window's own name first, then whatever followed the launcher's.
    std::vector<char*> windowArguments{const_cast<char*>(launch.Program.c_str())};
    if (arguments != nullptr && arguments[0] != nullptr)
        for (const char* const* argument = arguments + 1; *argument != nullptr; ++argument)
            windowArguments.push_back(const_cast<char*>(*argument));
    windowArguments.push_back(nullptr);

    const TDescriptor window(OpenWindowFile(launch.Program));
    CheckWindowFile(launch, window.Descriptor);
    if (launch.AfterWindowChecked)
        launch.AfterWindowChecked();
    execveat(window.Descriptor, "", windowArguments.data(), windowEnvironment.data(), AT_EMPTY_PATH);
    throw std::system_error(errno, std::generic_category(), "cannot start " + launch.Program);
}
