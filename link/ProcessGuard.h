#pragma once

// Linux: makes this process non-dumpable, so that no other process of the same user may trace
// it, read or write its memory through /proc, or take a core dump of it; its /proc entries then
// belong to root. The window program calls it first thing in main, before Qt starts, since the
// port-access launcher hands it the I/O permission for the port, and any code slipped into it
// would hold that permission too. Throws std::system_error where the kernel refuses.
void ForbidTracing();
