#include "support/ProgramRun.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

// Reads both ends until the child has closed them; an end of -1 is not read.
void Drain(int out, int err, TRun& run)
{
    std::vector<pollfd> ends{{out, POLLIN, 0}, {err, POLLIN, 0}};
    char chunk[4096];
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        if (poll(ends.data(), ends.size(), 20000) <= 0)
            break;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0)
                continue;
            const ssize_t length = read(ends[i].fd, chunk, sizeof chunk);
            if (length > 0) {
                (i == 0 ? run.Out : run.Err).append(chunk, static_cast<std::size_t>(length));
            } else if (length == 0 || errno != EINTR) {
                // A terminal's far end answers EIO once the child is gone.
                close(ends[i].fd);
                ends[i].fd = -1;
            }
        }
    }
}

} // namespace

int TRun::Exit() const
{
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEnd OpenEnd(TStream kind)
{
    TEnd end;
    int ends[2];
    switch (kind) {
    case TStream::Terminal:
        if (openpty(&end.Test, &end.Child, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        break;
    case TStream::Pipe:
    case TStream::ReaderGone:
        if (pipe(ends) != 0)
            throw std::runtime_error("pipe failed");
        end.Test = ends[0];
        end.Child = ends[1];
        if (kind == TStream::ReaderGone) {
            close(end.Test);
            end.Test = -1;
            end.IgnoresBrokenPipe = true;
        }
        break;
    case TStream::Full:
        end.Child = open("/dev/full", O_WRONLY);
        break;
    case TStream::Closed:
        break;
    }
    return end;
}

TChild Start(const std::string& program, const std::vector<std::string>& arguments, const TEnd& out, const TEnd& err)
{
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        for (const auto& [end, target] : {std::pair{out, STDOUT_FILENO}, std::pair{err, STDERR_FILENO}}) {
            if (end.Child >= 0)
                dup2(end.Child, target);
            else
                close(target);
            if (end.IgnoresBrokenPipe)
                signal(SIGPIPE, SIG_IGN);
        }
        for (const int descriptor : {null, out.Child, out.Test, err.Child, err.Test}) {
            if (descriptor > STDERR_FILENO)
                close(descriptor);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(126);
    }
    for (const int descriptor : {out.Child, err.Child}) {
        if (descriptor >= 0)
            close(descriptor);
    }
    return {child, out.Test, err.Test};
}

TRun Finish(const TChild& child)
{
    TRun run;
    Drain(child.Out, child.Err, run);
    waitpid(child.Pid, &run.Status, 0);
    return run;
}

TRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, TStream out, TStream err)
{
    return Finish(Start(program, arguments, OpenEnd(out), OpenEnd(err)));
}

bool EndsWithin(pid_t child, std::chrono::seconds bound)
{
    const auto stop = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < stop) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
            return true;
        usleep(10000);
    }
    return false;
}
