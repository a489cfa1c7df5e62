#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Writes `bytes` as the whole file that the command line names (files/WholeFile.h says how), or
// raises EBadArgument naming the file and the reason.
void WriteNamedFile(const std::filesystem::path& path, std::string_view bytes);

// The path that a file name of the command line names: the name's bytes on POSIX systems. On
// Windows the program takes its arguments as UTF-16 and gives them on as UTF-8 (WindowsMain.cpp),
// and the path is the name's UTF-16 again, which the wide calls of files/ open whatever the code
// page.
std::filesystem::path CliPath(const std::string& name);

// A path as the command line's messages write it: its bytes on POSIX systems, UTF-8 on Windows,
// where a path's narrow form would lose whatever its code page lacks.
std::string PathText(const std::filesystem::path& path);
