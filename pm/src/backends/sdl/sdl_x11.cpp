// The one place that sees Xlib's headers (their macros clash with ours).
#include "backends/sdl/sdl_x11.h"

#include <SDL_syswm.h>

namespace pm::sdl {

int x11ConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

}  // namespace pm::sdl
