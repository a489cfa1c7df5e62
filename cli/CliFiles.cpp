#include "cli/CliFiles.h"

#include <string>

#include "cli/CliErrors.h"
#include "files/WholeFile.h"

void WriteNamedFile(const std::filesystem::path& path, std::string_view bytes)
{
    try {
        WriteWholeFile(path, bytes);
    } catch (const EFileAccess& failure) {
        throw EBadArgument("cannot write " + path.string() + ": " + failure.what());
    }
}
