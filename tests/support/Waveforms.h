#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/ValueChanges.h"

// Reading waveform files back with the tools that no one here wrote: sigrok-cli and GTKWave's
// converters, which scripts/setup installs.

struct TToolRun {
    int Exit = -1;
    std::string Out;
};

// Runs a shell command line; its standard output is kept, its standard error goes with it.
inline TToolRun RunTool(const std::string& commandLine)
{
    TToolRun run;
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run " + commandLine);
    char chunk[65536];
    std::size_t length = 0;
    while ((length = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run.Out.append(chunk, length);
    const int status = pclose(pipe);
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The samples that sigrok-cli reads from a value change dump, one per nanosecond of its time
// scale: the channels' names, and each sample as one '0' or '1' per channel.
struct TSigrokSamples {
    std::vector<std::string> Channels;
    std::vector<std::string> Rows;
};

inline TSigrokSamples ReadWithSigrok(const std::filesystem::path& dump)
{
    const TToolRun run =
        RunTool("sigrok-cli -I vcd -i '" + dump.string() + "' -O csv:header=false:label=channel");
    if (run.Exit != 0)
        throw std::runtime_error("sigrok-cli failed (scripts/setup installs it): " + run.Out.substr(0, 500));
    // After the sample rate, the first line names the channels, and each later one is a sample.
    TSigrokSamples samples;
    std::istringstream lines(run.Out);
    std::string line;
    bool named = false;
    while (std::getline(lines, line)) {
        if (line.empty() || line.rfind("META", 0) == 0)
            continue;
        std::istringstream fields(line);
        std::string field;
        std::string row;
        while (std::getline(fields, field, ',')) {
            if (named)
                row += field;
            else
                samples.Channels.push_back(field);
        }
        if (named)
            samples.Rows.push_back(row);
        named = true;
    }
    return samples;
}
