// SPDX-License-Identifier: MIT
// The allocator the instruction counts run with (bench/countalloc.cpp) is built into this test
// program, so every allocation here, GoogleTest's own among them, goes through it.

#include <dlfcn.h>
#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

bool alignedTo(const void* p, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

bool filledWith(const unsigned char* p, std::size_t n, unsigned char byte)
{
    return std::all_of(p, p + n, [byte](unsigned char b) { return b == byte; });
}

// Blocks far apart: from different regions, which are a gigabyte each.
bool farApart(const void* a, const void* b)
{
    const auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
    return (x > y ? x - y : y - x) >= (std::uintptr_t{1} << 29);
}

TEST(CountAlloc, BlocksOfEverySizeAreAlignedLargeEnoughAndApart)
{
    const std::size_t sizes[] = {0, 1, 15, 16, 17, 255, 256, 257, 320, 321, 4096, 100000, std::size_t{5} << 20};
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    for (const std::size_t n : sizes) {
        auto* p = static_cast<unsigned char*>(std::malloc(n));
        ASSERT_NE(p, nullptr) << n;
        EXPECT_TRUE(alignedTo(p, 16)) << n;
        EXPECT_GE(malloc_usable_size(p), n) << n;
        blocks.emplace_back(p, n);
    }
    // Each filled with a byte of its own: a block overlapping another would show the other's.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        std::memset(blocks[i].first, int(i + 1), blocks[i].second);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_TRUE(filledWith(blocks[i].first, blocks[i].second, static_cast<unsigned char>(i + 1))) << blocks[i].second;
        std::free(blocks[i].first);
    }
}

TEST(CountAlloc, AlignedBlocksAreAlignedAndFreeTheirWholeBlock)
{
    struct Case {
        std::size_t alignment, size;
    };
    for (const Case c : {Case{32, 1}, Case{64, 100}, Case{4096, 100}, Case{4096, 5000}}) {
        void* viaPosix = nullptr;
        ASSERT_EQ(posix_memalign(&viaPosix, c.alignment, c.size), 0);
        void* viaAligned = aligned_alloc(c.alignment, c.size);
        void* viaMemalign = memalign(c.alignment, c.size);
        for (void* p : {viaPosix, viaAligned, viaMemalign}) {
            ASSERT_NE(p, nullptr) << c.alignment << " " << c.size;
            EXPECT_TRUE(alignedTo(p, c.alignment)) << c.alignment << " " << c.size;
            EXPECT_GE(malloc_usable_size(p), c.size) << c.alignment << " " << c.size;
            std::memset(p, 0x5a, c.size);
        }
        // Freed, the block under the aligned pointer is the next of its size.
        const auto freed = reinterpret_cast<std::uintptr_t>(viaMemalign);
        std::free(viaMemalign);
        const auto again = reinterpret_cast<std::uintptr_t>(std::malloc(c.size + c.alignment));
        EXPECT_LE(again, freed) << c.alignment << " " << c.size;
        EXPECT_GT(again + c.alignment, freed) << c.alignment << " " << c.size;
        std::free(reinterpret_cast<void*>(again));
        std::free(viaPosix);
        std::free(viaAligned);
    }
}

TEST(CountAlloc, ReallocKeepsTheContents)
{
    struct Case {
        const char* what;
        std::size_t from, to;
        bool blockAfter;  // another block taken after it, so that it cannot grow where it is
    };
    // Sizes of their own, so that no freed block of the same size stands in for a new one.
    for (const Case c : {Case{"grows at the end", 700001, 900001, false}, Case{"grows and moves", 500001, 1100001, true},
                         Case{"shrinks", 3000, 10, false}}) {
        auto* p = static_cast<unsigned char*>(std::malloc(c.from));
        ASSERT_NE(p, nullptr) << c.what;
        void* after = c.blockAfter ? std::malloc(1300001) : nullptr;
        for (std::size_t i = 0; i < c.from; ++i)
            p[i] = static_cast<unsigned char>(i * 7);
        const auto before = reinterpret_cast<std::uintptr_t>(p);
        auto* q = static_cast<unsigned char*>(std::realloc(p, c.to));
        ASSERT_NE(q, nullptr) << c.what;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) == before, !c.blockAfter) << c.what;
        EXPECT_GE(malloc_usable_size(q), c.to) << c.what;
        for (std::size_t i = 0; i < std::min(c.from, c.to); ++i)
            ASSERT_EQ(q[i], static_cast<unsigned char>(i * 7)) << c.what << " at " << i;
        std::free(q);
        std::free(after);
    }
    void* fresh = std::realloc(nullptr, 40);
    EXPECT_NE(fresh, nullptr);
    std::free(fresh);
}

TEST(CountAlloc, CallocZeroesABlockUsedBefore)
{
    auto* used = static_cast<unsigned char*>(std::malloc(64));
    ASSERT_NE(used, nullptr);
    std::memset(used, 0xab, 64);
    const auto freed = reinterpret_cast<std::uintptr_t>(used);
    std::free(used);
    auto* zeroed = static_cast<unsigned char*>(std::calloc(8, 8));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(zeroed), freed);  // the freed block is the next of its size
    EXPECT_TRUE(filledWith(zeroed, 64, 0));
    std::free(zeroed);
}

TEST(CountAlloc, ImpossibleRequestsFailAsTheCLibraryDocumentsThem)
{
    volatile std::size_t huge = SIZE_MAX / 2;  // not known to the compiler, which would refuse it
    errno = 0;
    EXPECT_EQ(std::calloc(huge, 3), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    errno = 0;
    EXPECT_EQ(std::malloc(huge), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    void* p = nullptr;
    EXPECT_EQ(posix_memalign(&p, 24, 10), EINVAL);
    EXPECT_EQ(posix_memalign(&p, 2, 10), EINVAL);
    EXPECT_EQ(p, nullptr);
}

// What makes the counts repeat: the blocks the main thread gets do not depend on what another
// thread allocated meanwhile, and a block another thread frees goes back to its maker.
TEST(CountAlloc, AnotherThreadLeavesTheMainThreadsBlocksAlone)
{
    void* first = std::malloc(200);
    void* handedOver = std::malloc(200);
    const auto handedOverAt = reinterpret_cast<std::uintptr_t>(handedOver);
    std::vector<void*> theirs(64);
    std::thread([&] {
        for (void*& p : theirs)
            p = std::malloc(200);
        std::free(handedOver);
    }).join();
    void* next = std::malloc(200);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(next), handedOverAt);
    void* last = std::malloc(200);
    for (void* p : theirs) {
        EXPECT_TRUE(farApart(p, first));
        EXPECT_TRUE(farApart(p, last));
    }
    for (void* p : theirs)
        std::free(p);
    for (void* p : {first, next, last})
        std::free(p);
}

// A reply from the X server is allocated by whichever thread reads it: all that the X connection
// library allocates comes from one region of its own.
TEST(CountAlloc, TheXLibrarysBlocksShareOneRegionWhateverTheThread)
{
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(xcb, nullptr) << dlerror();
    using ParseDisplay = int (*)(const char*, char**, int*, int*);
    auto parse = reinterpret_cast<ParseDisplay>(dlsym(xcb, "xcb_parse_display"));
    ASSERT_NE(parse, nullptr);
    // It hands back the host name in a block of its own allocating.
    auto hostOf = [parse](const char* display) {
        char* host = nullptr;
        int number = 0, screen = 0;
        return parse(display, &host, &number, &screen) ? host : nullptr;
    };
    void* mine = std::malloc(32);
    char* onMain = hostOf("alpha:0");
    char* onOther = nullptr;
    std::thread([&] { onOther = hostOf("beta:1"); }).join();
    ASSERT_NE(onMain, nullptr);
    ASSERT_NE(onOther, nullptr);
    EXPECT_STREQ(onMain, "alpha");
    EXPECT_STREQ(onOther, "beta");
    EXPECT_FALSE(farApart(onMain, onOther));
    EXPECT_TRUE(farApart(onMain, mine));
    std::free(onMain);
    std::free(onOther);
    std::free(mine);
    dlclose(xcb);
}

} // namespace
