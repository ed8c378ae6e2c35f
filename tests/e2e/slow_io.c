// Preloaded into the program under test to hold a save at one step, as a slow or network disk
// does, while the test starts another save or kills the program. Each wrapper acts only when its
// own variable is set, and says on standard error when it begins to wait.
// - fsync of a regular file: waits SLOW_FSYNC_SECONDS, or while the file SLOW_FSYNC_GATE exists.
// - write to a save's temporary (a regular file named *.scrivo-save.part): waits while the file
//   SLOW_WRITE_GATE exists, before writing anything.
// A gate is waited on for at most a minute, so a test that dies never leaves a program stuck.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static void pause_for(long milliseconds) {
    struct timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
    }
}

static void wait_at_gate(const char* gate) {
    for (int waited = 0; gate && access(gate, F_OK) == 0 && waited < 600; ++waited) pause_for(100);
}

static int is_regular(int fd) {
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    const char* seconds = getenv("SLOW_FSYNC_SECONDS");
    const char* gate = getenv("SLOW_FSYNC_GATE");
    if ((!seconds && !gate) || !is_regular(fd)) return real(fd);
    fprintf(stderr, "slow_io: sync begins\n");
    if (seconds) pause_for(atol(seconds) * 1000);
    wait_at_gate(gate);
    return real(fd);
}

static int writes_temporary(int fd) {
    static const char suffix[] = ".scrivo-save.part";
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < (ssize_t)(sizeof suffix - 1)) return 0;
    path[length] = '\0';
    return strcmp(path + length - (sizeof suffix - 1), suffix) == 0;
}

ssize_t write(int fd, const void* data, size_t size) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    const char* gate = getenv("SLOW_WRITE_GATE");
    if (gate && is_regular(fd) && writes_temporary(fd)) {
        fprintf(stderr, "slow_io: temporary write begins\n");
        wait_at_gate(gate);
    }
    return real(fd, data, size);
}
