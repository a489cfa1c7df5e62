#pragma once

#include <filesystem>

#include "emulator/TargetServer.h"

// The emulated target's 64 KiB kept in a file between runs, so that a script can print and then
// read the screen back. A missing file leaves the memory as the target starts it; a file of
// another size is refused (EBadArgument).
void LoadTargetMemory(TTargetServer& target, const std::filesystem::path& file);
// Writes the memory as the whole file, or nothing.
void SaveTargetMemory(const TTargetServer& target, const std::filesystem::path& file);
