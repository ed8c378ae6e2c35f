// Handing the heap's freed memory back to the system. The C library keeps what a closed large
// document freed for later use, so without this the program stays as large as it ever was.
#pragma once

// Costs a walk over the heap: call it once after an event that freed much, never per frame.
void releaseFreedHeap();
