/* Preloaded into halvane by tests: fsync of a file whose path holds
 * $HALVANE_STALL_SYNC_OF creates the file $HALVANE_STALL_SYNC_MARK and then
 * never returns, so that a test finds a save caught between its writes and
 * its rename, for as long as the test likes. Every other fsync is the
 * system's. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

int fsync(int descriptor)
{
    const char* stallOf = getenv("HALVANE_STALL_SYNC_OF");
    const char* mark = getenv("HALVANE_STALL_SYNC_MARK");
    if (stallOf != NULL && mark != NULL)
    {
        char link[64];
        char path[4096];
        snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
        const ssize_t length = readlink(link, path, sizeof path - 1);
        if (length > 0)
        {
            path[length] = '\0';
            if (strstr(path, stallOf) != NULL)
            {
                const int marked = open(mark, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (marked >= 0)
                    close(marked);
                for (;;)
                    pause();
            }
        }
    }
    return (int)syscall(SYS_fsync, descriptor);
}
