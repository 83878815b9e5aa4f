#include "platform/Memory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace
{
// Below the size from which malloc asks the system for a separate mapping: the pieces come from the heap itself.
constexpr std::size_t PieceSize = 120 * 1024;
constexpr std::size_t MaxPieces = 256;

// The last block kept to hold readied space in a heap. Each call keeps one and none is ever freed; the name only
// keeps the block reachable.
std::atomic<void*> g_kept{nullptr};
} // namespace

void Memory::ReadyHeap(std::size_t bytes)
{
    void* pieces[MaxPieces];
    const std::size_t wanted = std::min(bytes / PieceSize, MaxPieces);
    std::size_t count = 0;
    std::uintptr_t high = 0;
    std::size_t top = 0;
    for (; count < wanted; ++count) {
        void* piece = std::malloc(PieceSize);
        if (!piece)
            break;
        pieces[count] = piece;
        const auto at = reinterpret_cast<std::uintptr_t>(piece);
        if (at >= high) {
            high = at;
            top = count;
        }
    }
    if (count == 0)
        return;
    // Piece by piece: pieces found in free space of a used heap lie apart. The call writes nothing: what the pages
    // hold stays, and pages already present cost next to nothing.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t i = 0; i < count; ++i) {
        const auto at = reinterpret_cast<std::uintptr_t>(pieces[i]);
        const std::uintptr_t from = (at + page - 1) & ~(page - 1);
        const std::uintptr_t to = (at + PieceSize) & ~(page - 1);
        if (to > from)
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    }
    // The highest piece, shrunk where it lies, keeps the others (freed below it) from going back to the system.
    void* const kept = std::realloc(pieces[top], 16);
    g_kept.store(kept ? kept : pieces[top], std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i) {
        if (i != top)
            std::free(pieces[i]);
    }
}
