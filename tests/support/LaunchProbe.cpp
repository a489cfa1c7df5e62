// Stands in for the window behind the port-access launcher in its tests. It prints what it was
// started with: its capability lines and no-new-privileges from /proc/self/status, its process,
// name and arguments, the file that runs (the link /proc/self/exe and that file's inode), its
// environment as /proc/self/environ holds it, and its standard input; and it writes one line to
// standard error.
// One "key: value" line each.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Cap", 0) == 0 || line.rfind("NoNewPrivs:", 0) == 0)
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

    std::ifstream environment("/proc/self/environ");
    for (std::string variable; std::getline(environment, variable, '\0');)
        std::cout << "Environment: " << variable << '\n';

    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::cout << "Input: " << input << '\n';
    std::cerr << "the probe's standard error\n";
    return 0;
}
