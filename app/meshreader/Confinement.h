#pragma once

#include <sys/types.h>

namespace MeshReader
{

// The reader ends when the thread of the engine that started it ends (a
// SIGKILL from the kernel), so that no reader outlives its engine. False
// when the engine (given by its process id) has ended already, which the
// kernel would not tell.
bool EndWithParent(pid_t parent);

// Confines the reader for good, before it reads its first model: a seccomp
// filter lets through only the system calls it needs to read a model
// (reading and writing its pipes and shared memory, memory, time, ending
// itself). Every other call fails: opening a file (EACCES), and creating
// processes, sockets, signals to others, executable memory and file-system
// changes (EPERM). False when the system does not offer seccomp filters
// (the reader then runs unconfined).
bool Confine();

} // namespace MeshReader
