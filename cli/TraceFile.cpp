#include "cli/TraceFile.h"

#include <system_error>

#include "cli/CliErrors.h"
#include "cli/CliFiles.h"
#include "trace/ValueChangeDump.h"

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

void CheckTraceFolder(const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::is_directory(status))
        return;
    // A folder that is not there is a path that is not found, as the write would say it.
    if (status.type() == fs::file_type::not_found) {
#if defined(_WIN32)
        error = std::error_code(3 /* ERROR_PATH_NOT_FOUND */, std::system_category());
#else
        error = std::make_error_code(std::errc::no_such_file_or_directory);
#endif
    } else if (!error) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    throw EBadArgument("cannot write " + PathText(file) + ": " + error.message());
}
