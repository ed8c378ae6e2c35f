// Preloaded into the program under test: every sync of a regular file first waits
// SLOW_FSYNC_SECONDS, as a large file on a slow or network disk does, so that a second save can
// start while the first is still syncing. Each slowed sync is reported on standard error.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    const char* seconds = getenv("SLOW_FSYNC_SECONDS");
    struct stat status;
    if (seconds && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        fprintf(stderr, "slow_fsync: syncing for %s s\n", seconds);
        struct timespec pause = {atoi(seconds), 0};
        while (nanosleep(&pause, &pause) != 0) {
        }
    }
    return real(fd);
}
