#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "trace/PortTrace.h"

// The room that the trace of a command takes before its first access: four changes for each
// byte that the command moves, and room for the handshake and the command around them.
std::size_t TraceRoom(std::size_t bytes);

// Writes `trace` into `file` as a value change dump, whole (EBadArgument naming the file where
// that fails). Its comment holds the command line `argv` and the outcome: the exit status and
// what the command told on standard error.
void WriteTraceFile(const std::filesystem::path& file, TPortTrace& trace, int argc, const char* const* argv,
                    int status, const std::string& told);

// Refuses (EBadArgument, in the words that the trace's write would use) a trace file whose folder
// is not there or is no folder: checked before the command's first access of the port, so that a
// bad path never lets the command run on the target and then lose its trace.
void CheckTraceFolder(const std::filesystem::path& file);
