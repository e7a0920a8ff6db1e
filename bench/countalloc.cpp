// SPDX-License-Identifier: MIT
// Preloaded beside the frame logger into the programs run.sh counts under callgrind: an
// allocator that makes the counts repeat.
//
// With glibc's allocator the counts moved from run to run by up to 0.6 %. The X event thread
// allocates as the server's messages happen to arrive, and a reply is read, and allocated, by
// whichever thread is reading when it comes. So the heap the main thread allocated from was
// laid out a little differently in every run: that moved the cost of its later allocations,
// and, through the addresses of its strings, the cost of its string compares (those of the font
// configuration alone are 60,000 calls, and a string near the end of a page takes a longer path).
//
// Here each thread takes its blocks from a region of its own, and all that the X connection
// library allocates comes from one more region, whichever thread asks. A freed block goes back
// to the region it came from, to a list of its size class that the next allocation of that
// class takes first. So the blocks, and their addresses, that the main thread gets depend only
// on its own calls, and each call costs the same few instructions. A block grows in place when
// it is the last one taken from its region, as glibc grows a chunk into the free space after
// it; otherwise it moves. Memory goes back to no one: the runs last seconds.

#include <dlfcn.h>
#include <link.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned kRegions = 32;
constexpr std::size_t kRegionBytes = std::size_t{1} << 30;  // reserved, not committed
constexpr std::size_t kLargest = kRegionBytes / 2;
constexpr unsigned kClasses = 160;
constexpr unsigned kMainRegion = 0;
constexpr unsigned kXcbRegion = 1;

// Before each block: the block's start (itself, unless the pointer handed out was moved up
// for an alignment), its size class and its region.
struct Header {
    Header* block;
    std::uint32_t sizeClass;
    std::uint32_t region;
};
static_assert(sizeof(Header) == 16);

struct Region {
    std::atomic<bool> locked{false};
    char* next = nullptr;
    char* end = nullptr;
    Header* free[kClasses] = {};
};

Region g_regions[kRegions];
char* g_memory = nullptr;
std::atomic<unsigned> g_regionsTaken{0};
std::atomic<std::uintptr_t> g_xcbBegin{0}, g_xcbSize{0};
__thread unsigned t_region __attribute__((tls_model("initial-exec"))) = 0;
__thread bool t_hasRegion __attribute__((tls_model("initial-exec"))) = false;

// 16-byte steps to 256 bytes, then four classes to each doubling.
unsigned classOf(std::size_t n)
{
    if (n <= 256)
        return n == 0 ? 1 : static_cast<unsigned>((n + 15) >> 4);
    const auto p = static_cast<unsigned>(63 - __builtin_clzll(n - 1));
    const auto sub = static_cast<unsigned>((n - 1) >> (p - 2)) & 3;
    return 17 + (p - 8) * 4 + sub;
}

std::size_t classBytes(unsigned c)
{
    if (c <= 16)
        return std::size_t{c} * 16;
    const unsigned p = (c - 17) / 4 + 8, sub = (c - 17) % 4;
    return std::size_t{5 + sub} << (p - 2);
}

void lock(Region& region)
{
    while (region.locked.exchange(true, std::memory_order_acquire))
        ::sched_yield();
}

void unlock(Region& region)
{
    region.locked.store(false, std::memory_order_release);
}

// The calling thread's region, taken on its first call: the first thread (the main one, as
// nothing runs before it) gets the first; threads past the last share the last.
unsigned ownRegion()
{
    if (t_hasRegion)
        return t_region;
    unsigned expected = 0;
    if (g_regionsTaken.compare_exchange_strong(expected, kXcbRegion + 1)) {
        void* memory = ::mmap(nullptr, kRegions * kRegionBytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED)
            ::_exit(127);
        for (unsigned i = 0; i < kRegions; ++i) {
            g_regions[i].next = static_cast<char*>(memory) + i * kRegionBytes;
            g_regions[i].end = g_regions[i].next + kRegionBytes;
        }
        __atomic_store_n(&g_memory, static_cast<char*>(memory), __ATOMIC_RELEASE);
        t_region = kMainRegion;
    } else {
        while (!__atomic_load_n(&g_memory, __ATOMIC_ACQUIRE))
            ::sched_yield();
        t_region = std::min(g_regionsTaken.fetch_add(1), kRegions - 1);
    }
    t_hasRegion = true;
    return t_region;
}

bool fromXcb(const void* caller)
{
    return reinterpret_cast<std::uintptr_t>(caller) - g_xcbBegin.load(std::memory_order_relaxed) <
           g_xcbSize.load(std::memory_order_relaxed);
}

// A block of at least n bytes from the caller's region (the X library's, for its own calls).
// fresh: it was never used, so it is still zero.
void* allocate(std::size_t n, const void* caller, bool* fresh = nullptr)
{
    if (n > kLargest) {
        errno = ENOMEM;
        return nullptr;
    }
    const unsigned c = classOf(n);
    const unsigned own = ownRegion();
    const unsigned index = fromXcb(caller) ? kXcbRegion : own;
    Region& region = g_regions[index];
    lock(region);
    Header* h = region.free[c];
    if (fresh)
        *fresh = !h;
    if (h) {
        region.free[c] = *reinterpret_cast<Header**>(h + 1);
    } else {
        const std::size_t bytes = sizeof(Header) + classBytes(c);
        if (static_cast<std::size_t>(region.end - region.next) < bytes) {
            unlock(region);
            errno = ENOMEM;
            return nullptr;
        }
        h = reinterpret_cast<Header*>(region.next);
        region.next += bytes;
        h->block = h;
        h->sizeClass = c;
        h->region = index;
    }
    unlock(region);
    return h + 1;
}

Header* headerOf(void* p)
{
    return static_cast<Header*>(p) - 1;
}

// The bytes from p to the end of its block.
std::size_t usable(void* p)
{
    Header* h = headerOf(p);
    return classBytes(h->block->sizeClass) -
           static_cast<std::size_t>(reinterpret_cast<char*>(h) - reinterpret_cast<char*>(h->block));
}

void release(void* p)
{
    if (!p)
        return;
    Header* block = headerOf(p)->block;
    Region& region = g_regions[block->region];
    lock(region);
    *reinterpret_cast<Header**>(block + 1) = region.free[block->sizeClass];
    region.free[block->sizeClass] = block;
    unlock(region);
}

// Grows the block of p to n bytes where it stands, when it is the last one taken from its region.
bool growInPlace(void* p, std::size_t n)
{
    Header* block = headerOf(p);
    if (block->block != block || n > kLargest)
        return false;
    Region& region = g_regions[block->region];
    const unsigned c = classOf(n);
    auto* start = reinterpret_cast<char*>(block + 1);
    lock(region);
    const bool grown = start + classBytes(block->sizeClass) == region.next &&
                       static_cast<std::size_t>(region.end - start) >= classBytes(c);
    if (grown) {
        block->sizeClass = c;
        region.next = start + classBytes(c);
    }
    unlock(region);
    return grown;
}

void* allocateAligned(std::size_t alignment, std::size_t n, const void* caller)
{
    if (alignment <= alignof(Header))
        return allocate(n, caller);
    if (alignment & (alignment - 1) || n > kLargest) {
        errno = alignment & (alignment - 1) ? EINVAL : ENOMEM;
        return nullptr;
    }
    auto* raw = static_cast<char*>(allocate(n + alignment, caller));
    if (!raw)
        return nullptr;
    const auto at = (reinterpret_cast<std::uintptr_t>(raw) + alignment - 1) & ~(alignment - 1);
    if (at != reinterpret_cast<std::uintptr_t>(raw))
        *headerOf(reinterpret_cast<void*>(at)) = *headerOf(raw);
    return reinterpret_cast<void*>(at);
}

// Notes where the X connection library's code is, once it is loaded (at start for a program
// linked with it, else by dlopen with Qt's platform plugin).
void findXcb()
{
    if (g_xcbSize.load())
        return;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libxcb.so.1"))
                return 0;
            std::uintptr_t begin = UINTPTR_MAX, end = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X))
                    continue;
                begin = std::min<std::uintptr_t>(begin, info->dlpi_addr + ph.p_vaddr);
                end = std::max<std::uintptr_t>(end, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
            }
            if (end > begin) {
                g_xcbBegin = begin;
                g_xcbSize = end - begin;
            }
            return 1;
        },
        nullptr);
}

__attribute__((constructor)) void findXcbAtStart()
{
    findXcb();
}

} // namespace

extern "C" {

void* malloc(std::size_t n) noexcept
{
    return allocate(n, __builtin_return_address(0));
}

void free(void* p) noexcept
{
    release(p);
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    std::size_t n = 0;
    if (__builtin_mul_overflow(count, size, &n)) {
        errno = ENOMEM;
        return nullptr;
    }
    bool fresh = false;
    void* p = allocate(n, __builtin_return_address(0), &fresh);
    if (p && !fresh)
        std::memset(p, 0, n);
    return p;
}

void* realloc(void* p, std::size_t n) noexcept
{
    if (!p)
        return allocate(n, __builtin_return_address(0));
    const std::size_t have = usable(p);
    if (n <= have || growInPlace(p, n))
        return p;
    void* moved = allocate(n, __builtin_return_address(0));
    if (!moved)
        return nullptr;
    std::memcpy(moved, p, have);
    release(p);
    return moved;
}

void* reallocarray(void* p, std::size_t count, std::size_t size) noexcept
{
    std::size_t n = 0;
    if (__builtin_mul_overflow(count, size, &n)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, n);
}

void* memalign(std::size_t alignment, std::size_t n) noexcept
{
    return allocateAligned(alignment, n, __builtin_return_address(0));
}

void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept
{
    return allocateAligned(alignment, n, __builtin_return_address(0));
}

int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)))
        return EINVAL;
    void* p = allocateAligned(alignment, n, __builtin_return_address(0));
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t n) noexcept
{
    return allocateAligned(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), n, __builtin_return_address(0));
}

void* pvalloc(std::size_t n) noexcept
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return allocateAligned(page, (n + page - 1) & ~(page - 1), __builtin_return_address(0));
}

std::size_t malloc_usable_size(void* p) noexcept
{
    return p ? usable(p) : 0;
}

void* dlopen(const char* file, int mode) noexcept
{
    static const auto real = reinterpret_cast<void* (*)(const char*, int)>(::dlsym(RTLD_NEXT, "dlopen"));
    void* handle = real(file, mode);
    if (handle)
        findXcb();
    return handle;
}

} // extern "C"
