#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "support/Caller.h"
#include "support/FileOwners.h"
#include "support/PortChoiceTexts.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

// The window program as built (app/main.cpp), started as an ordinary caller: looked at from /proc
// while it runs, given the base that the launcher would tell it, and given what a caller could
// slip into it: arguments for Qt, a session bus's address and, on a virtual X display, the
// accessibility bus's property.

namespace {

namespace fs = std::filesystem;

constexpr const char* WindowProgramPath = LPT_WINDOW_BINARY;
constexpr const char* DemoProgramPath = LPT_DEMO_BINARY;
// A platform plugin of a caller's own, which leaves a file beside itself when it is loaded.
constexpr const char* MarkerPluginPath = LPT_MARKER_PLUGIN;

// How long a test waits at most for the window to reach a point.
constexpr auto Patience = std::chrono::seconds(30);

// Ends a child process of the test, and waits for it.
void Stop(pid_t process)
{
    if (process <= 0)
        return;
    kill(process, SIGKILL);
    int status = 0;
    waitpid(process, &status, 0);
}

// Each test has a folder that every user may enter, with a copy of the window program in it and
// a folder of the caller's own, where whatever the caller's code would make appears.
class WindowProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!MayPlayTheCaller())
            GTEST_SKIP() << "playing an ordinary caller (uid 65534) needs root";
        fs::permissions(Folder, fs::perms(0755));
        // A readable copy: it starts dumpable, so that whatever is not is the program's own doing.
        fs::copy_file(WindowProgramPath, Program);
        fs::permissions(Program, fs::perms(0755));
        fs::create_directory(CallersFolder);
        ChangeOwner(CallersFolder, Nobody, NoGroup);
    }

    void TearDown() override { Stop(Window); }

    // Starts the copy of the window program as the ordinary caller, with `arguments` after its
    // name and `variables` besides its home (and an offscreen platform where they name none);
    // its standard output and error go to Log.
    void Start(const std::vector<std::string>& variables = {}, const std::vector<std::string>& arguments = {})
    {
        const int logFile = open(Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (logFile < 0)
            throw std::system_error(errno, std::generic_category(), "open " + Log.string());
        std::vector<std::string> argv{Program.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment{"HOME=/nonexistent"};
        if (std::ranges::none_of(variables, [](const std::string& v) { return v.starts_with("QT_QPA_PLATFORM="); }))
            environment.push_back("QT_QPA_PLATFORM=offscreen");
        environment.insert(environment.end(), variables.begin(), variables.end());
        const std::vector<const char*> argp = Pointers(argv);
        const std::vector<const char*> envp = Pointers(environment);
        Window = fork();
        if (Window == 0) {
            dup2(logFile, STDOUT_FILENO);
            dup2(logFile, STDERR_FILENO);
            Become(TCaller{});
            execve(Program.c_str(), const_cast<char* const*>(argp.data()), const_cast<char* const*>(envp.data()));
            _exit(127);
        }
        close(logFile);
    }

    // Waits until `reached` holds, the window has ended or the test's patience runs out; tells
    // whether it holds.
    bool WaitFor(const std::function<bool()>& reached)
    {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        while (!reached()) {
            if (Ended() || std::chrono::steady_clock::now() >= deadline)
                return reached();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Whether the window has ended; its status is then in Status.
    bool Ended()
    {
        if (Window > 0 && waitpid(Window, &Status, WNOHANG) == Window)
            Window = -1;
        return Window <= 0;
    }

    std::string Output() const
    {
        std::ifstream messages(Log);
        return {std::istreambuf_iterator<char>(messages), std::istreambuf_iterator<char>()};
    }

    bool OutputHas(const std::string& text) const { return Output().find(text) != std::string::npos; }

    TTempFolder Temporary{"lptremote-window"};
    const fs::path Folder = Temporary.Path;
    const fs::path Program = Folder / "lptremote";
    const fs::path Log = Folder / "lptremote.log";
    const fs::path CallersFolder = Folder / "callers";
    pid_t Window = -1;
    int Status = 0;
};

// Once its main has begun, its /proc entries (such as mem, through which another process could
// write into it) belong to root, which only a non-dumpable process's do. The kernel makes a
// process of a readable program dumpable at its start, so the change is the program's own.
TEST_F(WindowProgram, MakesItselfNonDumpableWhileItRuns)
{
    Start();
    // The entries belong to root before the child has become the caller, and after the window's
    // main has made it non-dumpable; in between, once the program runs, to the caller.
    const fs::path entry = "/proc/" + std::to_string(Window);
    bool started = false;
    const bool nonDumpable = WaitFor([&] {
        std::error_code error;
        started = started || fs::read_symlink(entry / "exe", error) == Program;
        return started && StatusOf(entry / "mem").st_uid == 0;
    });
    const std::string user = StatusField(entry, "Uid");
    EXPECT_TRUE(started) << "the window program did not start; its output:\n" << Output();
    EXPECT_TRUE(nonDumpable) << "its /proc entries stayed the caller's; its output:\n" << Output();
    EXPECT_EQ(user.substr(0, user.find_first_of(" \t")), std::to_string(Nobody));
}

TEST_F(WindowProgram, RefusesToStartOnABaseThatIsNoParallelPortWithOneLine)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"0x3F8", MachinesPortChoice(0x3F8)}, {"$D001", MachinesPortChoice(0xD001)}, {"3F8", NoPortBase("3F8")},
        {"", NoPortBase("")}, {"0", SystemBoardsPorts("0x0")}};
    for (const auto& [base, line] : cases) {
        Start({"LPTREMOTE_PORT_BASE=" + base});
        EXPECT_TRUE(WaitFor([this] { return Ended(); })) << base << ": the window did not end";
        EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) != 0) << base << ": status " << Status;
        EXPECT_EQ(Output(), "lptremote: " + line + "\n") << base;
    }
}

// Qt tells of the plugins it looks at as the application starts, which it does only once the
// window has taken its base and guarded its process.
const std::string QtsPluginLines = "qt.core.plugin";

TEST_F(WindowProgram, StartsOnTheParallelPortThatItsVariableNames)
{
    Start({"LPTREMOTE_PORT_BASE=0x278", "QT_DEBUG_PLUGINS=1"});
    const bool looked = WaitFor([this] { return OutputHas(QtsPluginLines); });
    EXPECT_TRUE(looked) << "the window did not start Qt; its output:\n" << Output();
    EXPECT_FALSE(Ended()) << "the window ended; its output:\n" << Output();
    EXPECT_FALSE(OutputHas("lptremote:")) << Output();
}

// Qt takes options of its own from a program's arguments, and -platformpluginpath with -platform
// loads a library of the caller's: the window gives Qt its name alone, whatever it was started
// with, and runs on the platform of its environment.
TEST_F(WindowProgram, GivesQtNoneOfItsArgumentsSoThatNoPluginOfTheCallersLoads)
{
    const fs::path plugins = CallersFolder / "platforms";
    fs::create_directory(plugins);
    const fs::path plugin = plugins / "libmarker.so";
    fs::copy_file(MarkerPluginPath, plugin);
    ChangeOwner(plugins, Nobody, NoGroup);
    const fs::path loaded = plugin.string() + ".loaded";

    Start({"QT_DEBUG_PLUGINS=1"}, {"-platformpluginpath", plugins.string(), "-platform", "marker"});
    // The offscreen platform, from the environment, is loaded once Qt has chosen its platform.
    const bool offscreen = WaitFor([this] { return OutputHas("libqoffscreen.so"); });
    EXPECT_TRUE(offscreen) << "the window did not load the offscreen platform; its output:\n" << Output();
    EXPECT_FALSE(Ended()) << "the window ended; its output:\n" << Output();
    EXPECT_FALSE(fs::exists(loaded)) << "the caller's plugin was loaded; the window's output:\n" << Output();
}

// ---- On a display ----------------------------------------------------------------------------------

// The program that the caller's address would start: it makes a file in the caller's folder.
std::string MarkingAddress(const fs::path& marker)
{
    return "unixexec:path=/bin/sh,argv0=sh,argv1=-c,argv2=touch%20" + marker.string();
}

// What libdbus says in the forked child when the program of a unixexec: address cannot start.
constexpr const char* RefusedStart = "Failed to execute process /bin/sh: Operation not permitted";

// The window on a virtual X display of the test's own (Xvfb, which keeps the root window's
// properties while no client is connected), with a session bus of the caller's own where a test
// asks for one: Qt finds the accessibility bus through the session bus and the root window's
// AT_SPI_BUS property, and the xcb platform asks for it as the window shows.
class WindowOnADisplay : public WindowProgram {
protected:
    void SetUp() override
    {
        WindowProgram::SetUp();
        if (IsSkipped())
            return;
        for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xprop", "/usr/bin/dbus-daemon"})
            if (access(tool, X_OK) != 0)
                GTEST_SKIP() << tool << " is missing: Xvfb, xprop (x11-utils) and dbus-daemon are needed, which "
                             << "scripts/setup installs";
        StartDisplay();
    }

    void TearDown() override
    {
        WindowProgram::TearDown();
        Stop(Bus);
        Stop(Display);
    }

    // The variables of a window on this display.
    std::vector<std::string> OnTheDisplay(std::vector<std::string> variables = {}) const
    {
        variables.insert(variables.end(), {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + DisplayName});
        return variables;
    }

    // Starts a session bus of the caller's own and returns its address.
    std::string StartSessionBus()
    {
        const fs::path socket = CallersFolder / "session-bus";
        const fs::path configuration = Folder / "session.conf";
        std::ofstream(configuration) << "<busconfig><type>session</type><listen>unix:path=" << socket.string()
                                     << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                        "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                        "<allow own=\"*\"/></policy></busconfig>\n";
        Bus = fork();
        if (Bus == 0) {
            Become(TCaller{});
            execl("/usr/bin/dbus-daemon", "dbus-daemon", "--nofork", "--nosyslog",
                  ("--config-file=" + configuration.string()).c_str(), nullptr);
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        while (!fs::exists(socket) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!fs::exists(socket))
            throw std::runtime_error("the session bus did not start");
        return "unix:path=" + socket.string();
    }

    // Sets the root window's AT_SPI_BUS property, where Qt looks for the accessibility bus.
    void SetAccessibilityBus(const std::string& address) const
    {
        const TChildRun run = RunChild([&] {
            execl("/usr/bin/xprop", "xprop", "-display", DisplayName.c_str(), "-root", "-f", "AT_SPI_BUS", "8s",
                  "-set", "AT_SPI_BUS", address.c_str(), nullptr);
        });
        if (!RanToItsEnd(run))
            throw std::runtime_error("xprop failed: " + run.Errors);
    }

    std::string DisplayName;

private:
    void StartDisplay()
    {
        int ends[2];
        if (pipe(ends) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe");
        Display = fork();
        if (Display == 0) {
            close(ends[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string descriptor = std::to_string(ends[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-nolisten", "tcp", "-noreset",
                  "-screen", "0", "1024x768x24", nullptr);
            _exit(127);
        }
        close(ends[1]);
        // Xvfb writes its display's number once it takes clients.
        std::string number;
        pollfd ready{ends[0], POLLIN, 0};
        char digit = 0;
        while (poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(Patience).count())) > 0
               && read(ends[0], &digit, 1) == 1 && digit != '\n')
            number += digit;
        close(ends[0]);
        if (number.empty())
            throw std::runtime_error("Xvfb did not start");
        DisplayName = ":" + number;
    }

    pid_t Display = -1;
    pid_t Bus = -1;
};

// libdbus's unixexec: transport starts the program that an address names, in a forked child
// that shares the window's grant of the ports. Neither the session bus's address (which the
// launcher would not pass on) nor the accessibility bus's property (which the caller sets on
// the display) starts one: the window forbids itself and its children to execute a program.
TEST_F(WindowOnADisplay, AnAccessibilityBusPropertyThatNamesAProgramStartsNothing)
{
    const fs::path marker = CallersFolder / "started-by-the-property";
    const std::string bus = StartSessionBus();
    SetAccessibilityBus(MarkingAddress(marker));
    Start(OnTheDisplay({"DBUS_SESSION_BUS_ADDRESS=" + bus}));
    const bool tried = WaitFor([&] { return fs::exists(marker) || OutputHas(RefusedStart); });
    EXPECT_FALSE(fs::exists(marker)) << "the property's program ran; the window's output:\n" << Output();
    EXPECT_TRUE(tried && OutputHas(RefusedStart)) << "the window did not try the property; its output:\n" << Output();
}

TEST_F(WindowOnADisplay, ASessionBusAddressThatNamesAProgramStartsNothing)
{
    const fs::path marker = CallersFolder / "started-by-the-session-bus";
    Start(OnTheDisplay({"DBUS_SESSION_BUS_ADDRESS=" + MarkingAddress(marker)}));
    const bool tried = WaitFor([&] { return fs::exists(marker) || OutputHas(RefusedStart); });
    EXPECT_FALSE(fs::exists(marker)) << "the address's program ran; the window's output:\n" << Output();
    EXPECT_TRUE(tried && OutputHas(RefusedStart)) << "the window did not try the address; its output:\n" << Output();
}

// A screen reader's accessibility bus is a socket, which the window still reaches.
TEST_F(WindowOnADisplay, TheAccessibilityBusIsReachedThroughItsSocket)
{
    const fs::path socketPath = CallersFolder / "accessibility-bus";
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    fs::permissions(socketPath, fs::perms(0777));

    const std::string bus = StartSessionBus();
    SetAccessibilityBus("unix:path=" + socketPath.string());
    Start(OnTheDisplay({"DBUS_SESSION_BUS_ADDRESS=" + bus}));
    pollfd ready{listener, POLLIN, 0};
    const int connected = poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(Patience).count()));
    close(listener);
    EXPECT_EQ(connected, 1) << "the window did not connect to the accessibility bus; its output:\n" << Output();
}

// The window and the demo answer --help and --version on standard output and end with 0, before
// they open a window: with no display to open one on, Qt would end them with a failure.
TEST(WindowPrograms, AnswerTheirHelpAndVersionWithoutAWindow)
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        unsetenv(variable);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    for (const auto& [program, name] : {std::pair{WindowProgramPath, "lptremote"}, std::pair{DemoProgramPath,
                                                                                            "lptremote-demo"}}) {
        const TRun help = RunProgram(program, {"--help"});
        EXPECT_EQ(help.Exit(), 0) << name << ": " << help.Err;
        EXPECT_EQ(help.Out.rfind("Usage: ", 0), 0u) << name << ": " << help.Out;
        EXPECT_NE(help.Out.find("--version"), std::string::npos) << name;
        const TRun version = RunProgram(program, {"--version"});
        EXPECT_EQ(version.Exit(), 0) << name << ": " << version.Err;
        EXPECT_EQ(version.Out.rfind(std::string(name) + " ", 0), 0u) << name << ": " << version.Out;
        EXPECT_EQ(version.Err, "") << name;
    }
    unsetenv("QT_QPA_PLATFORM");
}

} // namespace
