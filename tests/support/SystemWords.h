#pragma once

#include <cerrno>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <winerror.h>
#endif

// The system's words for the failures that the tests meet, as the whole-file reader and writer
// give them: POSIX's for errno, and on Windows the system's own for its error codes.

// What is not there: a file, in a folder that is, or a file's folder.
enum class TMissing { File, Folder };

inline std::string MissingWords(TMissing missing)
{
#if defined(_WIN32)
    return std::system_category().message(missing == TMissing::File ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
#else
    static_cast<void>(missing);
    return std::generic_category().message(ENOENT);
#endif
}

// What the writer says of a kind of file that it refuses ("a folder").
inline std::string RefusedForWriting(const std::string& kind)
{
#if defined(_WIN32)
    return kind + ", not a regular file, a pipe or a character device";
#else
    return kind + ", not a regular file, a FIFO or a character device";
#endif
}
