#pragma once

// Shows a program the kernel's list of parallel ports of a test's own: in a child, before it
// executes the program, its own mount namespace gets the test's proc tree's sys/dev folder
// (ProcTree.h) in place of /proc/sys/dev, so that the program reads the test's list where it
// reads the kernel's.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include "support/Caller.h"

// In a child, as root: gives the child a mount namespace of its own in which /proc/sys/dev is
// `procRoot`/sys/dev. Ends the child with 124 where it cannot.
inline void ShowKernelList(const std::filesystem::path& procRoot)
{
    const auto check = [](bool done, const char* step) {
        if (!done) {
            std::fprintf(stderr, "cannot show the program a list of parallel ports: %s: %s\n", step,
                         std::strerror(errno));
            _exit(124);
        }
    };
    check(unshare(CLONE_NEWNS) == 0, "unshare");
    check(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "mount --make-rprivate /");
    const std::string folder = (procRoot / "sys" / "dev").string();
    check(mount(folder.c_str(), "/proc/sys/dev", nullptr, MS_BIND, nullptr) == 0, "mount --bind");
}

// Why this machine cannot show a program a list of its own, or nothing where it can.
inline std::string WhyNoKernelList(const std::filesystem::path& procRoot)
{
    const TChildRun run = RunChild([&procRoot] {
        ShowKernelList(procRoot);
        _exit(0);
    });
    if (!RanToItsEnd(run))
        return "a mount namespace of its own is needed to show a program a list of parallel ports: " + run.Errors;
    return {};
}
