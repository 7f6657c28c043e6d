/* Preloaded into halvane by tests, it stands for a disk that misbehaves
 * while a save flushes its file. fsync of a file whose path holds
 * $HALVANE_STALL_SYNC_OF creates the file $HALVANE_STALL_SYNC_MARK and then
 * never returns, so that a test finds a save caught between its writes and
 * its rename; fsync of a file whose path holds $HALVANE_FAIL_SYNC_OF fails
 * with ENOSPC, as a full disk answers when the file system allocates late.
 * Every other fsync is the system's. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

/* Whether the open file's path holds the text named by the variable. */
static int PathHolds(int descriptor, const char* variable)
{
    const char* text = getenv(variable);
    if (text == NULL)
        return 0;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return 0;
    path[length] = '\0';
    return strstr(path, text) != NULL;
}

int fsync(int descriptor)
{
    const char* mark = getenv("HALVANE_STALL_SYNC_MARK");
    if (mark != NULL && PathHolds(descriptor, "HALVANE_STALL_SYNC_OF"))
    {
        const int marked = open(mark, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (marked >= 0)
            close(marked);
        for (;;)
            pause();
    }
    if (PathHolds(descriptor, "HALVANE_FAIL_SYNC_OF"))
    {
        errno = ENOSPC;
        return -1;
    }
    return (int)syscall(SYS_fsync, descriptor);
}
