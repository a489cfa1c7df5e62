#include <unistd.h>

#include "launcher/PortLaunch.h"

#ifndef LPT_WINDOW_PROGRAM
#error "LPT_WINDOW_PROGRAM names the window program; the build fixes it"
#endif
#ifndef LPT_PORT_GROUP
#error "LPT_PORT_GROUP names the group whose members may use the port; the build fixes it"
#endif

// lptremote-launch: starts the window with the parallel port granted and no capability, for a
// member of the port group who is not root. Its one option, "--port BASE", chooses another
// parallel port than 0x378; it takes no other argument, and the window gets none. The window's
// path and the group are fixed when the launcher is built, so nothing the caller sets chooses
// another program or another group.
int main(int, char** argv)
{
    return RunLauncher(TLaunch{.Program = LPT_WINDOW_PROGRAM, .PortGroup = LPT_PORT_GROUP}, argv, environ);
}
