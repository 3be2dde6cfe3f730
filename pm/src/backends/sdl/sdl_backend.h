// The SDL2 screen: one host window is the desktop.  It is built as a module
// of its own and loaded by name only when chosen (backends/backend_choice.cpp).
#pragma once

#include "core/backend.h"

// The module's one entry point; the caller owns the backend it returns.
// `desktopSize`, as "900x620", asks for a desktop of that size (the
// program's environment says so; the module knows no program).
extern "C" pm::Backend* telvane_create_sdl_backend(const char* desktopSize);
