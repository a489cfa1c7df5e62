#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

// What the launcher's probe (LaunchProbe.cpp) printed, one "key: value" line each; keys such as
// Argument repeat.
struct TProbeReport {
    std::map<std::string, std::vector<std::string>> Lines;

    // The value of a key's first line, empty where the probe printed none.
    std::string Field(const std::string& key) const
    {
        const auto found = Lines.find(key);
        return found == Lines.end() ? std::string() : found->second.front();
    }

    // The values of every line of a key, in the probe's order.
    std::vector<std::string> All(const std::string& key) const
    {
        const auto found = Lines.find(key);
        return found == Lines.end() ? std::vector<std::string>() : found->second;
    }
};

inline TProbeReport ParseProbe(const std::string& output)
{
    TProbeReport report;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const auto start = line.find_first_not_of(" \t", colon + 1);
        report.Lines[line.substr(0, colon)].push_back(start == std::string::npos ? "" : line.substr(start));
    }
    return report;
}
