// SPDX-License-Identifier: MIT
// Preloaded into a measured program: logs when it hands pixels to the X server, so the time of
// its first complete frame can be read from outside. Each xcb call that copies or puts an image
// appends "<CLOCK_REALTIME ns> <width> <height>" to $CODEFUSE_FRAMELOG, then does its work.
//
// Under callgrind (run.sh's instruction rows) it also ends the run at a fixed point, so that
// the count is the same from run to run:
//   CODEFUSE_FRAME_AREA=A    the first frame is the first image of at least A pixels
//   CODEFUSE_EXIT_AT_FRAME=1 the program exits right after handing over its first frame
//   CODEFUSE_IDLE_TICKS="K N" after the first frame, the program's own K-th call of time()
//                            zeroes the counts and its (K+N)-th ends the run: N whole ticks
//                            of a program that reads the time once a tick
//   CODEFUSE_FAKE_CLOCK=1    the program's own clock reads become exact: each call of time()
//                            from the program (not from its libraries) returns one second more
//                            than the one before, from a fixed date, and the steady clock
//                            follows the same count, so every run shows the same digits on
//                            every tick
//   CODEFUSE_FIXED_RANDOM=1  arc4random_buf, which the XML parser under the font configuration
//                            calls for its hash salt, gives the same bytes in every run: with
//                            a salt of its own each run its tables collide differently, and
//                            the count of the whole start moves by about 0.1 %
//   CODEFUSE_VIRTUAL_TIME=1  the main thread's monotonic clock runs in whole seconds until the
//                            program's third tick after the first frame (by when the X server
//                            has sent all it sends after a window's first paint), and from then
//                            on moves only when the main thread would sleep: a poll of the main
//                            thread with a timeout first looks whether anything is ready, and
//                            if nothing is, returns at once with the clock that much later. So
//                            the timers made at start (the program's tick, the 30 s sweep of
//                            Qt's pixmap cache) fall due at the same points of the clock in
//                            every run, and the ticks fall the same way against them. On the
//                            real clock, whether the sweep came with a tick or woke the
//                            program once more moved the idle count by 0.2-0.3 %, and Qt's
//                            timer code branched on the clock's milliseconds. The ticks also
//                            run as fast as the program can go. Other threads keep the real
//                            clock.

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#endif

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

struct Cookie {
    unsigned int sequence;
};
struct Connection;

std::mutex g_mutex;
std::FILE* g_log = nullptr;
int g_lines = 0;
bool g_firstFrameSeen = false;

long long envNumber(const char* name, long long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoll(text) : fallback;
}

// The main thread's virtual monotonic clock (ns), once running.
std::atomic<bool> g_virtual{false};
std::atomic<long long> g_virtualNs{0};
constexpr long long kSecond = 1000000000LL;

bool virtualTimeWanted()
{
    static const bool wanted = envNumber("CODEFUSE_VIRTUAL_TIME", 0) != 0;
    return wanted;
}

int realClockGettime(clockid_t id, timespec* ts)
{
    static const auto real = reinterpret_cast<int (*)(clockid_t, timespec*)>(::dlsym(RTLD_NEXT, "clock_gettime"));
    return real(id, ts);
}

bool monotonic(clockid_t id)
{
    return id == CLOCK_MONOTONIC || id == CLOCK_MONOTONIC_RAW || id == CLOCK_MONOTONIC_COARSE || id == CLOCK_BOOTTIME;
}

bool onMainThread()
{
    static thread_local const bool main = ::syscall(SYS_gettid) == ::getpid();
    return main;
}

// The main thread's monotonic clock in ns: whole seconds of the real one, or the virtual one.
long long mainThreadNow()
{
    if (g_virtual)
        return g_virtualNs;
    timespec now{};
    realClockGettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * kSecond;
}

// The program's tick after the first frame from which its clock is virtual.
constexpr long long kVirtualFromTick = 3;

// Starts the virtual clock where the main thread's clock stands, when asked for.
void startVirtualTime()
{
    if (!virtualTimeWanted() || g_virtual)
        return;
    g_virtualNs = mainThreadNow();
    g_virtual = true;
}

void note(unsigned width, unsigned height)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::lock_guard lock(g_mutex);
    static const long long frameArea = envNumber("CODEFUSE_FRAME_AREA", 1);
    const bool firstFrame = !g_firstFrameSeen && static_cast<long long>(width) * height >= frameArea;
    if (firstFrame)
        g_firstFrameSeen = true;
    if (!g_log) {
        const char* path = std::getenv("CODEFUSE_FRAMELOG");
        if (path)
            g_log = std::fopen(path, "w");
    }
    if (g_log && g_lines++ <= 1000) {
        std::fprintf(g_log, "%lld %u %u\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                     width, height);
        std::fflush(g_log);
    }
}

// After the image has been handed over: the end of a first-frame run.
void afterImage()
{
    static const bool exitAtFrame = envNumber("CODEFUSE_EXIT_AT_FRAME", 0) != 0;
    if (exitAtFrame && g_firstFrameSeen)
        ::_exit(0);
}

// The real function, from the library Qt's platform plugin loaded. RTLD_NEXT cannot see it:
// the plugin and its libraries are loaded locally, outside the global scope.
template <typename F>
F next(const char* library, const char* name)
{
    void* handle = ::dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return reinterpret_cast<F>(::dlsym(handle ? handle : RTLD_NEXT, name));
}

// The address range of the program itself (the first object dl_iterate_phdr reports).
struct Range {
    std::uintptr_t begin = 0, end = 0;
};

Range programRange()
{
    static const Range range = [] {
        Range r;
        ::dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* data) {
                auto* out = static_cast<Range*>(data);
                out->begin = UINTPTR_MAX;
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const auto& ph = info->dlpi_phdr[i];
                    if (ph.p_type != PT_LOAD)
                        continue;
                    const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
                    if (start < out->begin)
                        out->begin = start;
                    if (start + ph.p_memsz > out->end)
                        out->end = start + ph.p_memsz;
                }
                return 1;  // the program comes first
            },
            &r);
        return r;
    }();
    return range;
}

bool fromProgram(const void* returnAddress)
{
    static const bool fake = envNumber("CODEFUSE_FAKE_CLOCK", 0) != 0;
    if (!fake)
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(returnAddress);
    const Range& r = programRange();
    return at >= r.begin && at < r.end;
}

// 2026-06-01 12:00:30 UTC: a fixed start, clear of any ten-minute or hour boundary for the
// first nine minutes of ticks.
constexpr std::time_t kFakeStart = 1780315230;
long long g_timeCalls = 0;  // time() calls from the program
long long g_ticksAfterFrame = 0;

void countTick()
{
    static const auto window = [] {
        long long k = 0, n = 0;
        if (const char* text = std::getenv("CODEFUSE_IDLE_TICKS"))
            std::sscanf(text, "%lld %lld", &k, &n);
        return std::pair{k, n};
    }();
    if (window.second <= 0 || !g_firstFrameSeen)
        return;
    ++g_ticksAfterFrame;
    // A few real seconds first, for what the X server still has to say after the first frame.
    if (g_ticksAfterFrame == kVirtualFromTick)
        startVirtualTime();
    if (g_ticksAfterFrame == window.first)
        CALLGRIND_ZERO_STATS;
    else if (g_ticksAfterFrame == window.first + window.second)
        ::_exit(0);
}

} // namespace

extern "C" {

Cookie xcb_copy_area(Connection* c, uint32_t src, uint32_t dst, uint32_t gc, int16_t srcX, int16_t srcY,
                     int16_t dstX, int16_t dstY, uint16_t width, uint16_t height)
{
    note(width, height);
    static const auto real = next<decltype(&xcb_copy_area)>("libxcb.so.1", "xcb_copy_area");
    const Cookie cookie = real(c, src, dst, gc, srcX, srcY, dstX, dstY, width, height);
    afterImage();
    return cookie;
}

Cookie xcb_put_image(Connection* c, uint8_t format, uint32_t drawable, uint32_t gc, uint16_t width,
                     uint16_t height, int16_t dstX, int16_t dstY, uint8_t leftPad, uint8_t depth,
                     uint32_t length, const uint8_t* data)
{
    note(width, height);
    static const auto real = next<decltype(&xcb_put_image)>("libxcb.so.1", "xcb_put_image");
    const Cookie cookie = real(c, format, drawable, gc, width, height, dstX, dstY, leftPad, depth, length, data);
    afterImage();
    return cookie;
}

Cookie xcb_shm_put_image(Connection* c, uint32_t drawable, uint32_t gc, uint16_t totalWidth,
                         uint16_t totalHeight, uint16_t srcX, uint16_t srcY, uint16_t srcWidth,
                         uint16_t srcHeight, int16_t dstX, int16_t dstY, uint8_t depth, uint8_t format,
                         uint8_t sendEvent, uint32_t segment, uint32_t offset)
{
    note(srcWidth, srcHeight);
    static const auto real = next<decltype(&xcb_shm_put_image)>("libxcb-shm.so.0", "xcb_shm_put_image");
    const Cookie cookie = real(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight, dstX,
                               dstY, depth, format, sendEvent, segment, offset);
    afterImage();
    return cookie;
}

time_t time(time_t* out)
{
    static const auto real = reinterpret_cast<time_t (*)(time_t*)>(::dlsym(RTLD_NEXT, "time"));
    if (!fromProgram(__builtin_return_address(0)))
        return real(out);
    countTick();
    const std::time_t now = kFakeStart + g_timeCalls++;
    if (out)
        *out = now;
    return now;
}

int clock_gettime(clockid_t id, timespec* ts) noexcept
{
    if (!virtualTimeWanted() || !monotonic(id) || !onMainThread())
        return realClockGettime(id, ts);
    const long long ns = mainThreadNow();
    ts->tv_sec = static_cast<time_t>(ns / kSecond);
    ts->tv_nsec = static_cast<long>(ns % kSecond);
    return 0;
}

int poll(pollfd* fds, nfds_t count, int timeout)
{
    static const auto real = reinterpret_cast<int (*)(pollfd*, nfds_t, int)>(::dlsym(RTLD_NEXT, "poll"));
    if (!g_virtual || timeout <= 0 || !onMainThread())
        return real(fds, count, timeout);
    if (const int ready = real(fds, count, 0); ready != 0)
        return ready;
    g_virtualNs += static_cast<long long>(timeout) * 1000000LL;
    return 0;
}

void arc4random_buf(void* buffer, std::size_t size) noexcept
{
    static const auto real = reinterpret_cast<void (*)(void*, std::size_t)>(::dlsym(RTLD_NEXT, "arc4random_buf"));
    static const bool fixed = envNumber("CODEFUSE_FIXED_RANDOM", 0) != 0;
    if (!fixed) {
        real(buffer, size);
        return;
    }
    // A fixed sequence (64-bit linear congruential steps), the same from run to run.
    static std::uint64_t state = 0x2545f4914f6cdd1dULL;
    const std::lock_guard lock(g_mutex);
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        bytes[i] = static_cast<unsigned char>(state >> 56);
    }
}

} // extern "C"

// The steady clock as the program sees it: as many seconds on from its first read as time()
// has been asked since. Its libraries (Qt's timers among them) keep the real one.
namespace std::chrono::_V2 {
steady_clock::time_point steady_clock::now() noexcept
{
    using Now = steady_clock::time_point (*)();
    static const auto real = reinterpret_cast<Now>(::dlsym(RTLD_NEXT, "_ZNSt6chrono3_V212steady_clock3nowEv"));
    if (!fromProgram(__builtin_return_address(0))) {
        if (virtualTimeWanted() && onMainThread())
            return steady_clock::time_point(std::chrono::nanoseconds(mainThreadNow()));
        return real();
    }
    static const steady_clock::time_point start = real();
    return start + std::chrono::seconds(g_timeCalls);
}
} // namespace std::chrono::_V2
