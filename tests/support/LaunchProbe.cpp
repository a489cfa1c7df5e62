// Stands in for the window behind the port-access launcher in its tests. It prints what it was
// started with: its capability lines and no-new-privileges from /proc/self/status, its process,
// name and arguments, and its standard input; and it writes one line to standard error. One
// "key: value" line each.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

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
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::cout << "Input: " << input << '\n';
    std::cerr << "the probe's standard error\n";
    return 0;
}
