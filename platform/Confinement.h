#pragma once

#include <sys/types.h>

namespace Platform
{

// The confinement of a helper process that reads untrusted files for its
// parent (the model reader).

// The process ends when the thread of its parent that started it ends (a
// SIGKILL from the kernel), so that it never outlives its parent. False
// when the parent (given by its process id) has ended already, which the
// kernel would not tell.
bool EndWithParent(pid_t parent);

// Confines the process for good, before it reads its first file: a seccomp
// filter lets through only the system calls a reader needs (reading and
// writing its pipes and shared memory, memory, time, ending itself). Every other call fails: opening a file
// (EACCES), and creating processes, sockets, signals to others, executable memory and file-system changes
// (EPERM). False when the system does not offer seccomp filters (the process then runs unconfined).
bool Confine();

} // namespace Platform
