#include <cstdio>
#include <exception>
#include <unistd.h>

#include "launcher/PortLaunch.h"

#ifndef LPT_WINDOW_PROGRAM
#error "LPT_WINDOW_PROGRAM names the window program; the build fixes it"
#endif

// lptremote-launch: starts the window with the parallel port granted and no capability. It takes
// no options of its own and hands every argument on to the window. The window's path is fixed
// when the launcher is built, and it is executed by that path, so nothing the caller sets
// chooses another program.
int main(int, char** argv)
{
    try {
        LaunchWindow(TLaunch{LPT_WINDOW_PROGRAM}, argv, environ);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", LauncherName, error.what());
    }
    return 127;
}
