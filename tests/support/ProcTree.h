#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// Writes a parallel port's entry into a proc tree of a test's own, as the kernel lists one:
// ROOT/sys/dev/parport/NAME/base-addr with `baseAddr` as its text ("53248\t53256\n").
inline void AddParallelPort(const std::filesystem::path& procRoot, const std::string& name,
                            const std::string& baseAddr)
{
    const std::filesystem::path folder = procRoot / "sys" / "dev" / "parport" / name;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "base-addr") << baseAddr;
}
