#pragma once

#include <string>
#include <vector>

#if !defined(_WIN32)
#include <chrono>
#include <sys/types.h>
#endif

// A program of the project's run as a whole, its standard input empty, its standard output and
// error read by the test.

// What the child's standard output or error is: a pipe that the test reads; on POSIX systems
// also a terminal that the test reads, or one of the outputs that take nothing.
enum class TStream { Pipe, Terminal, Full, Closed, ReaderGone };

struct TRun {
    // POSIX: waitpid's status. Windows: the exit code, or -1 where the program was ended after
    // running too long.
    int Status = -1;
    std::string Out;
    std::string Err;

    // The exit status, or -1 where the program did not exit by itself.
    int Exit() const;
};

// Runs `program` with `arguments` until it ends. On Windows only TStream::Pipe is offered
// (std::invalid_argument for the others), and the arguments are the C runtime's, in the system's
// code page, as the program's own argv gets them.
TRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, TStream out = TStream::Pipe,
                TStream err = TStream::Pipe);

#if !defined(_WIN32)
// One of the child's streams: the descriptor it gets (-1: none, the stream is closed) and the
// one the test reads (-1: none).
struct TEnd {
    int Child = -1;
    int Test = -1;
    // The child ignores SIGPIPE, so that a write to a pipe without a reader fails instead.
    bool IgnoresBrokenPipe = false;
};

TEnd OpenEnd(TStream kind);

struct TChild {
    pid_t Pid = -1;
    int Out = -1;
    int Err = -1;
};

// Starts the program on the ends, which the test keeps hold of, and after it has run reads both
// ends until the child has closed them and waits for it.
TChild Start(const std::string& program, const std::vector<std::string>& arguments, const TEnd& out, const TEnd& err);
TRun Finish(const TChild& child);

// Whether the child ends within `bound`; it stays to be waited for.
bool EndsWithin(pid_t child, std::chrono::seconds bound);
#endif
