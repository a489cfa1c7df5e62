#include "launcher/PortLaunch.h"

#include <algorithm>
#include <array>
#include <cctype>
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

#include "launcher/Front.h"
#include "port/ParallelPorts.h"
#include "program/ProgramQuestions.h"

namespace {

// ---- The launcher's option ---------------------------------------------------------------------

// The base of the launcher's one option, "--port BASE" or "--port=BASE", where it is given. It is
// the only argument the launcher takes, and the window takes none: Qt reads options of its own
// from a program's arguments, and some of them load code (-platformpluginpath, -platform), so
// any other argument is refused before anything is granted.
std::optional<std::uint16_t> ReadOptions(const char* const* arguments)
{
    if (arguments == nullptr || arguments[0] == nullptr || arguments[1] == nullptr)
        return std::nullopt;
    const char* const* rest = arguments + 1;
    const std::string_view first(*rest);
    constexpr std::string_view Joined = "--port=";
    std::optional<std::uint16_t> base;
    // A base that is no number is a bad argument; one that is no parallel port's is refused
    // with the grant (TakePort).
    const auto parse = [](std::string_view text) {
        try {
            return ParsePortBase(text);
        } catch (const EPortChoice& error) {
            throw ELaunchArgument(error.what());
        }
    };
    if (first == "--port") {
        if (rest[1] == nullptr)
            throw ELaunchArgument("--port needs the port's base, as in --port 0x378");
        base = parse(rest[1]);
        rest += 2;
    } else if (first.starts_with(Joined)) {
        base = parse(first.substr(Joined.size()));
        rest += 1;
    }
    if (*rest != nullptr)
        throw ELaunchArgument("'" + std::string(*rest) + "' is no option of the launcher's: it takes --port BASE, "
                             "or --help or --version alone, and the window takes no arguments");
    return base;
}

// ---- The window's environment --------------------------------------------------------------------

// The variables that a desktop Qt window needs as the caller set them: the display, the runtime
// folder and the home folder. The session bus's address passes only as a local socket's.
constexpr std::array<std::string_view, 5> SessionVariables{"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY",
                                                           "XDG_RUNTIME_DIR", "HOME"};

// The platforms that a desktop window runs on: the X server, a Wayland compositor, and none
// (offscreen, for tests). Qt has others, none of them for a desktop: vnc serves the window to
// anyone who reaches its TCP port, without a password, and eglfs and linuxfb drive the machine's
// screen and input devices themselves. Qt loads the one named from its own plugin folder
// (QT_PLUGIN_PATH does not reach the window), so the choice picks none of the caller's code.
constexpr std::array<std::string_view, 3> QtPlatforms{"xcb", "wayland", "offscreen"};

// The window's PATH, whatever the caller's: a program that the window or Qt starts by name runs
// with the port granted (a forked child shares the grant), so it comes from the system's own
// folders, which only root may write.
constexpr const char* WindowPath = "/usr/bin:/bin";

// One of those platforms, or a list of them separated by ';' (Qt tries them in turn); never with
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

bool IsHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// D-Bus's optionally escaped characters, and a '%' with two hexadecimal digits: what a path or
// an abstract socket's name may hold in an address, without a ',' or ';' that would begin
// another key or another address. Not empty.
bool IsAddressValue(std::string_view value)
{
    constexpr std::string_view Plain = "-_/.\\*";
    for (std::size_t index = 0; index < value.size(); ++index) {
        const char c = value[index];
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || Plain.find(c) != std::string_view::npos)
            continue;
        if (c != '%' || index + 2 >= value.size() || !IsHexDigit(value[index + 1]) || !IsHexDigit(value[index + 2]))
            return false;
        index += 2;
    }
    return !value.empty();
}

// The session bus's address as the window may have it: one local socket, "unix:path=FILE" or
// "unix:abstract=NAME", with at most the server's guid after it (",guid=" and 32 hexadecimal
// digits, as dbus-daemon prints its address). libdbus's other transports start a program
// (unixexec:, autolaunch:) or reach the network (tcp:, nonce-tcp:), and a ';' list would let
// one of them follow the socket; the window's connection starts nothing and stays on the machine.
bool IsSessionBusAddress(std::string_view value)
{
    for (const std::string_view kind : {std::string_view("unix:path="), std::string_view("unix:abstract=")}) {
        if (!value.starts_with(kind))
            continue;
        const std::string_view rest = value.substr(kind.size());
        const std::size_t comma = rest.find(',');
        if (!IsAddressValue(rest.substr(0, comma)))
            return false;
        if (comma == std::string_view::npos)
            return true;
        constexpr std::string_view Guid = "guid=";
        const std::string_view key = rest.substr(comma + 1);
        return key.starts_with(Guid) && key.size() == Guid.size() + 32
               && std::ranges::all_of(key.substr(Guid.size()), IsHexDigit);
    }
    return false;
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
    if (name == "DBUS_SESSION_BUS_ADDRESS")
        return IsSessionBusAddress(value);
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
    // The kernel starts a program non-dumpable only where its user may not read its file, so that
    // no process of the same user can trace the window between its start and its own guard.
    if ((file.st_mode & (S_IRGRP | S_IROTH)) != 0)
        return "its group or others may read it (mode " + ModeText(file.st_mode)
               + "), and a window that its user may read can be traced as it starts; install it execute-only "
                 "(mode 0711)";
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

void StartWindow(const TLaunch& launch, std::optional<std::uint16_t> base, std::optional<TPortRefusal> refusal,
                 const char* const* environment)
{
    std::vector<std::string> variables = WindowEnvironment(environment);
    // After the allow-list, which keeps the caller's own variables of these names from the window.
    if (base)
        variables.push_back(std::string(PortBaseVariable) + "=" + PortBaseText(*base));
    if (refusal)
        variables.push_back(std::string(PortRefusalVariable) + "=" + std::string(PortRefusalCode(*refusal)));
    std::vector<char*> windowEnvironment;
    for (std::string& variable : variables)
        windowEnvironment.push_back(variable.data());
    windowEnvironment.push_back(nullptr);

    // The window's own name, and nothing else.
    char* const windowArguments[] = {const_cast<char*>(launch.Program.c_str()), nullptr};

    const TDescriptor window(OpenWindowFile(launch.Program));
    CheckWindowFile(launch, window.Descriptor);
    if (launch.AfterWindowChecked)
        launch.AfterWindowChecked();
    execveat(window.Descriptor, "", windowArguments, windowEnvironment.data(), AT_EMPTY_PATH);
    throw std::system_error(errno, std::generic_category(), "cannot start " + launch.Program);
}

void LaunchWindow(const TLaunch& launch, const char* const* arguments, const char* const* environment)
{
    // The arguments are the one input read before the grant: the grant depends on the base.
    const std::optional<std::uint16_t> base = ReadOptions(arguments);
    const TPortGrantOutcome port = TakePort(TPortRequest{.Base = base.value_or(DefaultPortBase),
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
    StartWindow(launch, base ? std::optional(port.Base) : std::nullopt, port.Reason, environment);
}

namespace {

// The options of the launcher and of the window's front, which takes the launcher's arguments.
constexpr const char* OptionsHelp =
    "  --port BASE  The parallel port's base: 0x378 (the default), 0x278, 0x3BC, or a port that\n"
    "               the kernel lists\n"
    "  --help       Print this help and exit\n"
    "  --version    Print the version and exit\n";

// Runs a start that returns only by an exception, which it tells in one line on standard error
// after the program's name; the status says what failed (TLaunchStatus).
int RunStart(const char* name, const std::function<void()>& start)
{
    TLaunchStatus status = TLaunchStatus::PortRefused;
    try {
        start();
    } catch (const ELaunchArgument& error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
        status = TLaunchStatus::BadArgument;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
    }
    return static_cast<int>(status);
}

} // namespace

int RunLauncher(const TLaunch& launch, const char* const* arguments, const char* const* environment)
{
    // The help and the version are answered before anything is asked for or granted.
    if (const TProgramQuestion question = ProgramQuestion(arguments); question != TProgramQuestion::None) {
        const std::string help =
            "Usage: lptremote-launch [--port BASE]\n"
            "Starts the lptremote window with the parallel port granted and no capability, for a member of\n"
            "the group " + launch.PortGroup + " who is not root.\n" + OptionsHelp;
        return AnswerProgramQuestion(question, LauncherName, help);
    }
    return RunStart(LauncherName, [&] { LaunchWindow(launch, arguments, environment); });
}

int RunWindowFront(const TWindowFront& front, const char* const* arguments, const char* const* environment)
{
    if (const TProgramQuestion question = ProgramQuestion(arguments); question != TProgramQuestion::None) {
        const std::string help =
            "Usage: lptremote [--port BASE]\n"
            "Opens the lptremote window, which controls the target computer on the parallel port. For a\n"
            "member of the group " + front.PortGroup + " it starts the window through lptremote-launch, with the port;\n"
            "for anyone else it says how to join the group and opens the window without the port.\n" + OptionsHelp;
        return AnswerProgramQuestion(question, WindowFrontName, help);
    }
    return RunStart(WindowFrontName, [&] {
        // The base first, as the launcher checks it whoever asks.
        const std::optional<std::uint16_t> base = ReadOptions(arguments);
        CheckParallelPort(base.value_or(DefaultPortBase), ParallelPorts());
        const TFrontDecision decision = HandToPrivileged(
            TFrontFacts{.Program = TFrontProgram::Window,
                        .NeedsPort = true,
                        .InGroup = CallerInGroup(front.PortGroup, front.FindGroup).value_or(false),
                        .HelperExecutable = MayExecute(front.Launcher),
                        .Group = front.PortGroup,
                        .HelperFile = front.Launcher},
            const_cast<char* const*>(arguments), const_cast<char* const*>(environment));
        std::fprintf(stderr, "%s: %s\n", WindowFrontName, decision.Words.c_str());
        std::fflush(stderr);
        StartWindow(TLaunch{.Program = front.Window, .PortGroup = front.PortGroup}, base, decision.Reason,
                    environment);
    });
}
