#include <unistd.h>

#include "launcher/PortLaunch.h"

#ifndef LPT_WINDOW_PROGRAM
#error "LPT_WINDOW_PROGRAM names the window program; the build fixes it"
#endif
#ifndef LPT_LAUNCHER_PROGRAM
#error "LPT_LAUNCHER_PROGRAM names the launcher; the build fixes it"
#endif
#ifndef LPT_PORT_GROUP
#error "LPT_PORT_GROUP names the group whose members may use the port; the build fixes it"
#endif

// lptremote: the window's front, which every user may run and which holds no capability. A member
// of the port group gets the window through the launcher, with the port; anyone else learns how to
// join the group and gets the window with the port refused. The paths and the group are fixed when
// the front is built.
int main(int, char** argv)
{
    return RunWindowFront(
        TWindowFront{.Window = LPT_WINDOW_PROGRAM, .Launcher = LPT_LAUNCHER_PROGRAM, .PortGroup = LPT_PORT_GROUP},
        argv, environ);
}
