#pragma once

// What the demo's --help says after its usage line, on Linux and on Windows alike.
inline constexpr const char* DemoDescription =
    "The lptremote window on an emulated target, beside a window that shows the target's screen and\n"
    "makes it fail on request. It needs no port, no group and no capability.\n"
    "  --help     Print this help and exit\n"
    "  --version  Print the version and exit\n";
