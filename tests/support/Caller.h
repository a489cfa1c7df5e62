#pragma once

// Running a program as the ordinary caller that the tests of the privileged programs play: a
// child process of this root process that becomes uid 65534, with the groups and capabilities
// of a case, and whose standard streams the test reads.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <memory>
#include <string>
#include <sys/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <system_error>
#include <type_traits>
#include <unistd.h>
#include <vector>

// The ordinary caller that the tests play.
inline constexpr uid_t Nobody = 65534;
inline constexpr gid_t NoGroup = 65534;

struct TChildRun {
    pid_t Process = -1;
    std::string Output;
    std::string Errors;
    int Status = -1;
};

inline std::string ReadAll(int descriptor)
{
    std::string text;
    char chunk[4096];
    for (ssize_t length; (length = read(descriptor, chunk, sizeof chunk)) != 0;) {
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0)
            break;
        text.append(chunk, static_cast<std::size_t>(length));
    }
    close(descriptor);
    return text;
}

// Runs `body` in a child process whose standard streams are pipes, with `input` on standard
// input. The body is to replace the child with another program; if it returns or throws, the
// child ends with 126 or 127.
inline TChildRun RunChild(const std::function<void()>& body, const std::string& input = "")
{
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    TChildRun run;
    run.Process = fork();
    if (run.Process == 0) {
        // dup2 leaves the standard streams open across execve; every other end closes there.
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        try {
            body();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            _exit(127);
        }
        _exit(126);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    const bool written =
        input.empty() || write(in[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    close(in[1]);
    run.Output = ReadAll(out[0]);
    run.Errors = ReadAll(err[0]);
    waitpid(run.Process, &run.Status, 0);
    if (!written)
        run.Errors += "(the child's input was not written)\n";
    return run;
}

inline bool RanToItsEnd(const TChildRun& run)
{
    return WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0;
}

// Texts as the null-terminated array that argv and envp are.
inline std::vector<const char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<const char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(text.c_str());
    pointers.push_back(nullptr);
    return pointers;
}

// ---- This process ------------------------------------------------------------------------------

struct TCapabilitiesFree {
    void operator()(void* capabilities) const { cap_free(capabilities); }
};
using TCapabilities = std::unique_ptr<std::remove_pointer_t<cap_t>, TCapabilitiesFree>;

inline bool HoldsEffective(cap_value_t capability)
{
    const TCapabilities current(cap_get_proc());
    cap_flag_value_t value = CAP_CLEAR;
    return current && cap_get_flag(current.get(), capability, CAP_EFFECTIVE, &value) == 0 && value == CAP_SET;
}

// Whether this process may play the caller: switch users and groups and give files to them.
inline bool MayPlayTheCaller()
{
    for (const cap_value_t needed : {CAP_SETUID, CAP_SETGID, CAP_CHOWN, CAP_SYS_RAWIO, CAP_SETPCAP})
        if (!HoldsEffective(needed))
            return false;
    return true;
}

// A line of a process's status in /proc ("/proc/self" or "/proc/PID"), without its key.
inline std::string StatusField(const std::filesystem::path& process, const std::string& key)
{
    std::ifstream status(process / "status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", key.size() + 1));
    return {};
}

// ---- The caller ----------------------------------------------------------------------------------

// Who runs a program: the user ids, the groups, and the capabilities held effective and
// permitted (those that its file capabilities give an installed launcher, or none), and those
// held only permitted.
struct TCaller {
    uid_t RealUser = Nobody;
    uid_t EffectiveUser = Nobody;
    gid_t Group = NoGroup;
    std::vector<gid_t> Groups = {};
    std::vector<cap_value_t> Capabilities = {};
    std::vector<cap_value_t> PermittedOnly = {};
};

// In a child process of this root process: becomes `caller`, or ends with 124.
inline void Become(const TCaller& caller)
{
    const auto check = [](bool done, const char* step) {
        if (!done) {
            std::fprintf(stderr, "cannot become the caller: %s: %s\n", step, std::strerror(errno));
            _exit(124);
        }
    };
    const TCapabilities held(cap_init());
    check(held != nullptr, "cap_init");
    const int count = static_cast<int>(caller.Capabilities.size());
    if (count > 0) {
        check(cap_set_flag(held.get(), CAP_EFFECTIVE, count, caller.Capabilities.data(), CAP_SET) == 0, "cap_set_flag");
        check(cap_set_flag(held.get(), CAP_PERMITTED, count, caller.Capabilities.data(), CAP_SET) == 0, "cap_set_flag");
    }
    const int permittedOnly = static_cast<int>(caller.PermittedOnly.size());
    if (permittedOnly > 0)
        check(cap_set_flag(held.get(), CAP_PERMITTED, permittedOnly, caller.PermittedOnly.data(), CAP_SET) == 0,
              "cap_set_flag");
    // The permitted set survives the change of user ids only so.
    check(prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) == 0, "PR_SET_KEEPCAPS");
    check(setgroups(caller.Groups.size(), caller.Groups.data()) == 0, "setgroups");
    check(setresgid(caller.Group, caller.Group, caller.Group) == 0, "setresgid");
    check(setresuid(caller.RealUser, caller.EffectiveUser, caller.EffectiveUser) == 0, "setresuid");
    check(cap_set_proc(held.get()) == 0, "cap_set_proc");
}

// Runs `body` in a child process as `caller`, with the child's streams as RunChild gives them.
inline TChildRun RunAs(const TCaller& caller, const std::function<void()>& body, const std::string& input = "")
{
    return RunChild(
        [&] {
            Become(caller);
            body();
        },
        input);
}

// What a child does besides becoming the caller and executing the program: steps as root before
// it becomes the caller, and as the caller just before it executes the program.
struct TChildSteps {
    std::function<void()> AsRoot = {};
    std::function<void()> AsCaller = {};
};

// Runs a program as `caller` in a child process.
inline TChildRun ExecuteAs(const TCaller& caller, const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {}, const TChildSteps& steps = {})
{
    const std::vector<const char*> argv = Pointers(arguments);
    const std::vector<const char*> envp = Pointers(environment);
    return RunChild([&] {
        if (steps.AsRoot)
            steps.AsRoot();
        Become(caller);
        if (steps.AsCaller)
            steps.AsCaller();
        execve(program.c_str(), const_cast<char* const*>(argv.data()), const_cast<char* const*>(envp.data()));
    });
}

// Why the ordinary caller cannot run `program` where it is, or nothing where it can.
inline std::string WhyNobodyCannotRun(const std::string& program)
{
    const TChildRun run = RunAs(TCaller{}, [&program] { _exit(access(program.c_str(), X_OK) == 0 ? 0 : 1); });
    if (!RanToItsEnd(run))
        return "uid 65534 cannot execute " + program + " (every folder on its path must let others search it)";
    return {};
}
