#include "cli/DemoState.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "cli/AtomicFile.h"
#include "cli/CliErrors.h"

void LoadTargetMemory(TTargetServer& target, const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return;
    const std::string bytes = ReadWholeFile(file);
    if (bytes.size() != target.Memory.size())
        throw EBadArgument("--demo-state: " + file.string() + " holds " + std::to_string(bytes.size())
                           + " bytes, not the target's " + std::to_string(target.Memory.size()));
    std::copy(bytes.begin(), bytes.end(), target.Memory.begin());
}

void SaveTargetMemory(const TTargetServer& target, const std::filesystem::path& file)
{
    WriteWholeFile(file, std::string_view(reinterpret_cast<const char*>(target.Memory.data()), target.Memory.size()));
}
