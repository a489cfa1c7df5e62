#include "cli/PingCommand.h"

#include <chrono>
#include <cstdio>

#include "cli/CheckedOutput.h"

void RunPing(TRemote64& remote, std::ostream& out)
{
    remote.OpenPortDriver();
    const auto start = std::chrono::steady_clock::now();
    remote.Connect();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    char text[80];
    std::snprintf(text, sizeof text, "the target answered the handshake in %.3f ms\n", took.count());
    out << text;
    FinishOutput(out, "standard output");
}
