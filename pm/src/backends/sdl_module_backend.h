// The program's side of the SDL2 desktop-window module: a Backend over the
// module's C table (backends/sdl/sdl_module_abi.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backends/sdl/sdl_module_abi.h"
#include "core/backend.h"

namespace pm {

// Fetches the table from the module file at path and creates the desktop,
// of desktopSize ("WIDTHxHEIGHT") or, when that is empty or no size, of what
// the screen allows; null with the reason in error when the module is
// missing, of another version, incomplete or cannot create one.
std::unique_ptr<Backend> loadSdlModuleBackend(const std::string& path, std::string_view desktopSize,
                                              std::string& error);

// The same over a table already fetched (tests hand in their own).
std::unique_ptr<Backend> createSdlModuleBackend(const PmSdlModule& table, std::string_view desktopSize,
                                                std::string& error);

// The module's event as the window system's; nullopt for a type it does not know.
std::optional<InputEvent> inputEventFrom(const PmSdlEvent& e);

}  // namespace pm
