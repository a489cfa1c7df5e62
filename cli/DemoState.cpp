#include "cli/DemoState.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "cli/CliErrors.h"
#include "cli/CliFiles.h"
#include "files/WholeFile.h"

namespace fs = std::filesystem;

void LoadTargetMemory(TTargetServer& target, const fs::path& file)
{
    // A file that is not there yet is made after the command; a path that cannot be looked at
    // goes on to the read, which names the reason.
    std::error_code error;
    if (!fs::exists(file, error) && !error)
        return;
    const std::size_t size = target.Memory.size();
    std::string bytes;
    try {
        bytes = ReadWholeFile(file, size);
    } catch (const EFileAccess& refusal) {
        throw EBadArgument("--demo-state: " + PathText(file) + ": " + refusal.what());
    }
    if (bytes.size() != size)
        throw EBadArgument("--demo-state: " + PathText(file) + ": the file holds " + std::to_string(bytes.size())
                           + " bytes, not the target's " + std::to_string(size));
    std::copy(bytes.begin(), bytes.end(), target.Memory.begin());
}

void SaveTargetMemory(const TTargetServer& target, const fs::path& file)
{
    WriteNamedFile(file, std::string_view(reinterpret_cast<const char*>(target.Memory.data()), target.Memory.size()));
}

void CheckOutputBesideState(const fs::path& output, const fs::path& state)
{
    if (NameTheSameFile(output, state))
        throw EBadArgument("-o " + PathText(output) + " names the --demo-state file " + PathText(state)
                           + ", which keeps the target's memory");
}
