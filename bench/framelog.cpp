// SPDX-License-Identifier: MIT
// Preloaded into a measured program: logs when it hands pixels to the X server, so the time of
// its first complete frame can be read from outside. Each xcb call that copies or puts an image
// appends "<CLOCK_REALTIME ns> <width> <height>" to $CODEFUSE_FRAMELOG, then does its work.

#include <dlfcn.h>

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

void note(unsigned width, unsigned height)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::lock_guard lock(g_mutex);
    if (!g_log) {
        const char* path = std::getenv("CODEFUSE_FRAMELOG");
        if (!path || !(g_log = std::fopen(path, "w")))
            return;
    }
    if (g_lines++ > 1000)
        return;
    std::fprintf(g_log, "%lld %u %u\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                 width, height);
    std::fflush(g_log);
}

// The real function, from the library Qt's platform plugin loaded. RTLD_NEXT cannot see it:
// the plugin and its libraries are loaded locally, outside the global scope.
template <typename F>
F next(const char* library, const char* name)
{
    void* handle = ::dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return reinterpret_cast<F>(::dlsym(handle ? handle : RTLD_NEXT, name));
}

} // namespace

extern "C" {

Cookie xcb_copy_area(Connection* c, uint32_t src, uint32_t dst, uint32_t gc, int16_t srcX, int16_t srcY,
                     int16_t dstX, int16_t dstY, uint16_t width, uint16_t height)
{
    note(width, height);
    static const auto real = next<decltype(&xcb_copy_area)>("libxcb.so.1", "xcb_copy_area");
    return real(c, src, dst, gc, srcX, srcY, dstX, dstY, width, height);
}

Cookie xcb_put_image(Connection* c, uint8_t format, uint32_t drawable, uint32_t gc, uint16_t width,
                     uint16_t height, int16_t dstX, int16_t dstY, uint8_t leftPad, uint8_t depth,
                     uint32_t length, const uint8_t* data)
{
    note(width, height);
    static const auto real = next<decltype(&xcb_put_image)>("libxcb.so.1", "xcb_put_image");
    return real(c, format, drawable, gc, width, height, dstX, dstY, leftPad, depth, length, data);
}

Cookie xcb_shm_put_image(Connection* c, uint32_t drawable, uint32_t gc, uint16_t totalWidth,
                         uint16_t totalHeight, uint16_t srcX, uint16_t srcY, uint16_t srcWidth,
                         uint16_t srcHeight, int16_t dstX, int16_t dstY, uint8_t depth, uint8_t format,
                         uint8_t sendEvent, uint32_t segment, uint32_t offset)
{
    note(srcWidth, srcHeight);
    static const auto real = next<decltype(&xcb_shm_put_image)>("libxcb-shm.so.0", "xcb_shm_put_image");
    return real(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight, dstX, dstY, depth,
                format, sendEvent, segment, offset);
}

} // extern "C"
