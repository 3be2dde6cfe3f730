// Where the help manager finds a help library by name.
#pragma once

#include <optional>
#include <string>

namespace pm::host {
class Host;
}

namespace pm::help {

// Where the program's data files are (host::Host::dataFile: the current
// directory, else the data folder), as an absolute path; an absolute name
// as it is.  None when no regular file is there.  Plain strings and POSIX
// calls: this runs at every program start, which has no other use for
// std::filesystem.
std::optional<std::string> locateLibrary(const std::string& name, const host::Host& host);
std::optional<std::string> locateLibrary(const std::string& name);

}  // namespace pm::help
