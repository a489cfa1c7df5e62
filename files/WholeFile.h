#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// Whole files for the window and the command line: one reader and one writer with the same
// safety for both. Each failure is an EFileAccess whose message is the reason alone, so that each
// caller words it with the path in its own way.

// A file that could not be read or written, with the reason ("No such file or directory", "a
// FIFO, not a regular file").
class EFileAccess : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole of the regular file at `path`, at most `limit` bytes. A folder, a FIFO, a device or a
// socket is refused without waiting for it, and a file that holds more than `limit` bytes is
// refused after at most `limit` + 1 bytes have been read, whatever size it claims: a file that
// grows while it is read costs no more than that. On Windows, a pipe and a device (NUL, CON) are
// refused in the same way.
std::string ReadWholeFile(const std::filesystem::path& path, std::size_t limit);

// Writes `bytes` as the whole file at `path`, or nothing.
//
// A regular file, or a new one, is replaced at once: the bytes go into a new file of its own in
// the same folder, which is flushed to the disk and renamed over the old one, and the folder is
// flushed too, so that a success once reported survives a power loss. The new file keeps the old
// one's mode, and its owner and group where the process may give them, from before its first
// byte on, so that the new bytes are never open to more users than the old ones were; a new file
// gets the mode that the umask leaves of 0666. A failure leaves the old file as it was.
//
// A symbolic link stays a link: the file at the end of its chain is written in that way, beside
// itself. A FIFO or a character device (a terminal, say) is written into in place, as a shell's
// redirection would, but a FIFO that no program reads is refused at once where a shell would
// wait for a reader. A folder, a socket or a block device is refused.
//
// On Windows the same, with the system's replace-file call: the new file keeps the old one's
// attributes and access rules as ReplaceFileW keeps them, and a new file gets the folder's
// inheritable access rules. A pipe and a character device (NUL, CON, a serial port) are written
// into in place; a folder is refused. The differences: Windows gives no way to flush a folder,
// a symbolic link that leads to no file is refused where POSIX systems make the file where it
// points (WholeFileWindows.cpp says why), and where the replace-file call fails after the old
// file has left its name, the new file is moved into the name, or else kept beside it and named
// in the failure's reason: the new bytes are never lost with the old ones.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// Whether `first` and `second` name one file: the same path as written, the same file once every
// symbolic link is followed (also where it does not exist yet), or the same device and inode (on
// Windows: the same volume serial number and file index, and names compared without regard to
// case where the file is not there yet).
bool NameTheSameFile(const std::filesystem::path& first, const std::filesystem::path& second);
