// Preloaded into the program under test: every sync of a regular file first waits, as a large file
// on a slow or network disk does, so that a second save can start while the first is still
// syncing. It waits SLOW_FSYNC_SECONDS, or while the file SLOW_FSYNC_GATE exists (at most a
// minute), and says on standard error when a sync begins.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static void pause_for(long milliseconds) {
    struct timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
    }
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return real(fd);
    const char* seconds = getenv("SLOW_FSYNC_SECONDS");
    const char* gate = getenv("SLOW_FSYNC_GATE");
    fprintf(stderr, "slow_fsync: sync begins\n");
    if (seconds) pause_for(atol(seconds) * 1000);
    for (int waited = 0; gate && access(gate, F_OK) == 0 && waited < 600; ++waited) pause_for(100);
    return real(fd);
}
