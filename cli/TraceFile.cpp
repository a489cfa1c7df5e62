#include "cli/TraceFile.h"

#include "cli/CliFiles.h"
#include "link/ValueChangeDump.h"

std::size_t TraceRoom(std::size_t bytes)
{
    return 4 * bytes + 4096;
}

void WriteTraceFile(const std::filesystem::path& file, TPortTrace& trace, int argc, const char* const* argv,
                    int status, const std::string& told)
{
    std::string comment;
    for (int i = 0; i < argc; ++i)
        comment += (i == 0 ? "" : " ") + std::string(argv[i]);
    comment += "\nexit status " + std::to_string(status) + "\n" + told;
    comment += std::to_string(trace.AccessCount()) + " port accesses; the levels are those on the connector, the time "
               "runs in nanoseconds from the command's start";
    WriteNamedFile(file, ValueChangeDump(trace, comment));
}
