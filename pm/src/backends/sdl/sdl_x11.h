#pragma once

#include <SDL.h>

namespace pm::sdl {

// The socket of the X connection behind the window; -1 when not on X11.
int x11ConnectionFd(SDL_Window* window);

}  // namespace pm::sdl
