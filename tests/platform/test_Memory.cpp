#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace
{
long MinorFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Whether this system makes pages present ahead (a kernel since 5.14).
bool CanPopulate()
{
    const long page = ::sysconf(_SC_PAGESIZE);
    void* probe = ::mmap(nullptr, std::size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool can = probe != MAP_FAILED && ::madvise(probe, std::size_t(page), MADV_POPULATE_WRITE) == 0;
    if (probe != MAP_FAILED)
        ::munmap(probe, std::size_t(page));
    return can;
}

// The page faults of filling `fill` bytes of small blocks, written through, in a child process (so that the heap is
// this one's as it stands, and nothing of the run stays): after readying `ready` bytes of heap first, or not.
// The blocks are checked afterwards, so that a readied heap also holds what is written.
long FaultsOfFilling(std::size_t ready, std::size_t fill)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (ready > 0)
            Memory::ReadyHeap(ready);
        constexpr std::size_t Block = 1000;
        std::vector<char*> blocks;
        blocks.reserve(fill / Block);
        const long before = MinorFaults();
        for (std::size_t done = 0; done + Block <= fill; done += Block) {
            auto* block = static_cast<char*>(std::malloc(Block));
            std::memset(block, int(blocks.size() % 251), Block);
            blocks.push_back(block);
        }
        long faults = MinorFaults() - before;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (blocks[i][0] != char(i % 251) || blocks[i][Block - 1] != char(i % 251))
                faults = -2;
            std::free(blocks[i]);
        }
        const ssize_t written = ::write(channel[1], &faults, sizeof faults);
        ::_exit(written == sizeof faults ? 0 : 1);
    }
    ::close(channel[1]);
    long faults = -1;
    if (::read(channel[0], &faults, sizeof faults) != sizeof faults)
        faults = -1;
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? faults : -1;
}
} // namespace

TEST(Memory, ReadiedHeapTakesTheNextAllocationsWithoutFaults)
{
    if (!CanPopulate())
        GTEST_SKIP() << "this kernel cannot make pages present ahead";
    const std::size_t fill = std::size_t(1) << 20;
    const long plain = FaultsOfFilling(0, fill);
    const long readied = FaultsOfFilling(fill * 2, fill);
    ASSERT_GE(plain, 0);
    ASSERT_GE(readied, 0) << "a block written after readying the heap did not hold its bytes";
    // A mebibyte is 256 pages: each is met once without readying, next to none with it.
    EXPECT_GT(plain, 200);
    EXPECT_LT(readied, plain / 8) << "plain " << plain << ", readied " << readied;
}

TEST(Memory, ReadyingLeavesTheHeapUsable)
{
    // Any size, even none or more than is readied at once: allocations around it still work.
    for (const std::size_t bytes : {std::size_t(0), std::size_t(100), std::size_t(5) << 20, std::size_t(64) << 20}) {
        Memory::ReadyHeap(bytes);
        std::vector<char*> blocks;
        for (int i = 0; i < 200; ++i) {
            blocks.push_back(static_cast<char*>(std::malloc(std::size_t(1 + i * 997))));
            std::memset(blocks.back(), i, std::size_t(1 + i * 997));
        }
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(blocks[std::size_t(i)][i * 997], char(i)) << bytes;
            std::free(blocks[std::size_t(i)]);
        }
    }
}
