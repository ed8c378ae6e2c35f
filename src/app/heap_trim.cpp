#include "heap_trim.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreedHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    // Other C libraries give large blocks back on their own or have no such call.
}
