#include "files/WholeFile.h"

// Whole files for the window's logic on a system for which files/ has no implementation yet:
// every save and load fails with a reason that says so, which the block's actions show as they
// show any other failure. This file goes once files/ is built for every system.

namespace {

[[noreturn]] void Unavailable()
{
    throw EFileAccess("files are not read or written on this system yet");
}

} // namespace

std::string ReadWholeFile(const std::filesystem::path&, std::size_t)
{
    Unavailable();
}

void WriteWholeFile(const std::filesystem::path&, std::string_view)
{
    Unavailable();
}
