#pragma once

#include <filesystem>

#include "emulator/TargetServer.h"

// The emulated target's 64 KiB kept in a file between runs, so that a script can print and then
// read the screen back. A missing file leaves the memory as the target starts it; anything but a
// regular file of exactly the memory's size is refused (EBadArgument, naming the file and what
// is wrong with it), and no more than one byte past that size is read.
void LoadTargetMemory(TTargetServer& target, const std::filesystem::path& file);
// Writes the memory as the whole file, or nothing (EBadArgument).
void SaveTargetMemory(const TTargetServer& target, const std::filesystem::path& file);

// Refuses (EBadArgument) an output file that is the state's file too, which the target's memory
// would overwrite after the command.
void CheckOutputBesideState(const std::filesystem::path& output, const std::filesystem::path& state);
