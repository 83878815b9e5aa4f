#pragma once

#include <cstddef>

// Memory made ready ahead of use. The first touch of each fresh page of memory is a trap into the kernel, and on a
// virtual machine one such trap can cost as much as making a dozen pages present in a single call; a start touches a
// few megabytes of fresh heap.
namespace Memory
{
// Grows this thread's heap by about `bytes` and makes the new pages present in one call, so that the next
// allocations of this thread write to them without a fault. The space stays with the heap (a small block above it
// is kept for the life of the process, so that the freed space is not handed back to the system). Where the system
// cannot make pages present ahead, the heap is only grown.
void ReadyHeap(std::size_t bytes);
} // namespace Memory
