#pragma once

#include <filesystem>
#include <string_view>

// Writes `bytes` as the whole file at `path`, or nothing: they go into a new file beside it,
// which is flushed to the disk and then renamed over `path`. A failure leaves an existing file as
// it was and raises EBadArgument naming the file and the reason. A new file gets the mode that
// the umask leaves of 0666, an existing one keeps its own.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// The whole of a file, or EBadArgument naming it and the reason.
std::string ReadWholeFile(const std::filesystem::path& path);
