// A preloaded library for window-start-bench: it tells the moment a program's first picture
// reaches the X server. Qt's xcb platform puts a window's painted backing store on the screen
// through xcb_shm_put_image (shared memory) or xcb_image_put; the probe passes the first such call
// on, waits for the server to have carried it out (a round trip), and writes the monotonic clock
// in nanoseconds, as text, to the file descriptor named by KORIMBA_PAINT_PROBE_FD. Later calls pass
// straight through. With KORIMBA_PAINT_PROBE_EXIT set, the program ends there.
#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::atomic<bool> told{false};

void tell(xcb_connection_t* connection) {
    if (told.exchange(true)) {
        return;
    }
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const char* fd = std::getenv("KORIMBA_PAINT_PROBE_FD");
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (fd != nullptr) {
        [[maybe_unused]] const ssize_t written = ::write(std::atoi(fd), text, n);
    }
    if (std::getenv("KORIMBA_PAINT_PROBE_EXIT") != nullptr) {
        ::_exit(0);  // for profiles of the start-up alone (perf record, perf stat)
    }
}

// The real function, in the library that Qt's xcb plugin loaded with itself (outside the global
// scope that RTLD_NEXT searches).
template <typename F>
F real(const char* library, const char* name) {
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        handle = ::dlopen(library, RTLD_NOW);
    }
    return reinterpret_cast<F>(handle != nullptr ? ::dlsym(handle, name) : nullptr);
}

}  // namespace

extern "C" {

// The declarations of libxcb-shm and libxcb-image, whose headers need not be installed.
struct xcb_image_t;

__attribute__((visibility("default"))) xcb_void_cookie_t xcb_shm_put_image(
    xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc, uint16_t totalWidth,
    uint16_t totalHeight, uint16_t srcX, uint16_t srcY, uint16_t srcWidth, uint16_t srcHeight,
    int16_t dstX, int16_t dstY, uint8_t depth, uint8_t format, uint8_t sendEvent, uint32_t shmseg,
    uint32_t offset) {
    using Real = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, uint16_t,
                                       uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, int16_t,
                                       int16_t, uint8_t, uint8_t, uint8_t, uint32_t, uint32_t);
    static const Real put = real<Real>("libxcb-shm.so.0", "xcb_shm_put_image");
    const xcb_void_cookie_t cookie =
        put(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight, dstX, dstY,
            depth, format, sendEvent, shmseg, offset);
    tell(c);
    return cookie;
}

__attribute__((visibility("default"))) xcb_void_cookie_t xcb_image_put(
    xcb_connection_t* c, xcb_drawable_t draw, xcb_gcontext_t gc, xcb_image_t* image, int16_t x,
    int16_t y, uint8_t leftPad) {
    using Real = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t,
                                       xcb_image_t*, int16_t, int16_t, uint8_t);
    static const Real put = real<Real>("libxcb-image.so.0", "xcb_image_put");
    const xcb_void_cookie_t cookie = put(c, draw, gc, image, x, y, leftPad);
    tell(c);
    return cookie;
}

}  // extern "C"
