// Stands in for the window behind the port-access launcher in its tests. It prints what it was
// started with: before anything else, whether it is dumpable and the owner of its /proc/self/mem;
// then its user ids, capability lines and no-new-privileges from /proc/self/status, its process,
// name and arguments, the file that runs (the link /proc/self/exe and that file's inode), its
// environment, and its standard input; and it writes one line to
// standard error.
// One "key: value" line each.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    // The probe never changes whether it is dumpable, and only a prctl or the next execve can make
    // a process dumpable again: as it is here, it has been since its first instruction.
    const int dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    struct stat memory {};
    const bool memoryRead = stat("/proc/self/mem", &memory) == 0;
    std::cout << "Dumpable: " << dumpable << '\n';
    std::cout << "MemoryOwner: " << (memoryRead ? std::to_string(memory.st_uid) : "unknown") << '\n';

    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Uid:", 0) == 0 || line.rfind("Cap", 0) == 0 || line.rfind("NoNewPrivs:", 0) == 0)
            std::cout << line << '\n';
    std::cout << "Process: " << getpid() << '\n';
    std::cout << "Program: " << argv[0] << '\n';
    for (int index = 1; index < argc; ++index)
        std::cout << "Argument: " << argv[index] << '\n';

    std::vector<char> executable(4096);
    const ssize_t length = readlink("/proc/self/exe", executable.data(), executable.size());
    std::cout << "Executable: " << std::string(executable.data(), length > 0 ? static_cast<std::size_t>(length) : 0)
              << '\n';
    struct stat file {};
    if (stat("/proc/self/exe", &file) == 0)
        std::cout << "ExecutableInode: " << file.st_ino << '\n';

    // As execve gave it: the probe changes none. A non-dumpable process may not open its own
    // /proc/self/environ, which then belongs to root.
    for (char** variable = environ; *variable != nullptr; ++variable)
        std::cout << "Environment: " << *variable << '\n';

    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::cout << "Input: " << input << '\n';
    std::cerr << "the probe's standard error\n";
    return 0;
}
