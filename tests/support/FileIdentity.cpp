#include "support/FileIdentity.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

std::uint64_t FileIdentity(const std::filesystem::path& path)
{
#if defined(_WIN32)
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION information{};
    const BOOL known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return known ? (std::uint64_t{information.nFileIndexHigh} << 32) + information.nFileIndexLow : 0;
#else
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
#endif
}
