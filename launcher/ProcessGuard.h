#pragma once

// Linux: the guards of a process that holds the parallel port's I/O permission. The permission
// reaches every process that it forks (a forked child shares it), so no other process of the
// same user may take such a process over, and no program may start in it or in its children.

// Makes this process non-dumpable, so that no other process of the same user may trace it, read
// or write its memory through /proc, or take a core dump of it; its /proc entries then belong to
// root. The window program calls it first thing in main, before Qt starts, and the command line
// before it asks for the ports. Throws std::system_error where the kernel refuses.
void ForbidTracing();

// Forbids this process, its threads and every process that it forks from then on to execute a
// program: execve and execveat answer EPERM. A seccomp filter does it, which nothing in the process
// can lift again. The window program installs it before Qt starts, since D-Bus transports
// (unixexec:, autolaunch:), plugins and desktop settings can all make a library start a program.
// An answer rather than an end: a library that tries to start a program sees a failed start, as
// on a system without that program, and the window, with the user's edits, goes on. Sets
// no-new-privileges, as a filter needs. Throws std::system_error where the filter cannot be made
// or the kernel refuses it.
void ForbidStartingPrograms();
