#pragma once

#include <filesystem>
#include <string_view>

// Writes `bytes` as the whole file that the command line names (files/WholeFile.h says how), or
// raises EBadArgument naming the file and the reason.
void WriteNamedFile(const std::filesystem::path& path, std::string_view bytes);
