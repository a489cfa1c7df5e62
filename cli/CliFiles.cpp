#include "cli/CliFiles.h"

#include <string>

#include "cli/CliErrors.h"
#include "files/WholeFile.h"

void WriteNamedFile(const std::filesystem::path& path, std::string_view bytes)
{
    try {
        WriteWholeFile(path, bytes);
    } catch (const EFileAccess& failure) {
        throw EBadArgument("cannot write " + PathText(path) + ": " + failure.what());
    }
}

std::filesystem::path CliPath(const std::string& name)
{
#if defined(_WIN32)
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
#else
    return name;
#endif
}

std::string PathText(const std::filesystem::path& path)
{
#if defined(_WIN32)
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}
