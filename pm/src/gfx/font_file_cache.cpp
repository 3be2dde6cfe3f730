#include "gfx/font_file_cache.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "gfx/cache_file.h"
#include "host/host.h"

namespace pm::gfx {

namespace {

// The first line: the program's name and the format's version.
std::string magic() { return host::Host::current().name() + " font files 1"; }
// A program asks for a handful of faces; a bound keeps a caller that asks for
// ever new names (presentation parameters from outside) from growing the
// file, and every start that reads it, without end.
constexpr size_t kMaxEntries = 64;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The stamp of a file or folder, "-" when it is not there.
std::string statStamp(const std::string& path) {
    const std::string stamp = fileStamp(path);
    return stamp.empty() ? "-" : stamp;
}

// What fontconfig's answer depends on: its configuration, the font folders
// and its caches (fc-cache rewrites those whenever fonts come or go).
std::string fontSetStamp() {
    const std::string home = env("HOME");
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    std::string data = env("XDG_DATA_HOME");
    if (data.empty() && !home.empty()) data = home + "/.local/share";
    std::string cache = env("XDG_CACHE_HOME");
    if (cache.empty() && !home.empty()) cache = home + "/.cache";
    const std::vector<std::string> paths = {
        "/etc/fonts",           "/etc/fonts/fonts.conf",       "/etc/fonts/conf.d",
        "/usr/share/fonts",     "/usr/share/fonts/truetype",   "/usr/share/fonts/opentype",
        "/usr/local/share/fonts", "/var/cache/fontconfig",     config + "/fontconfig",
        config + "/fontconfig/fonts.conf", data + "/fonts",    home + "/.fonts",
        cache + "/fontconfig",
    };
    std::string stamp = env("FONTCONFIG_FILE") + "|" + env("FONTCONFIG_PATH");
    for (const std::string& p : paths) stamp += "|" + statStamp(p);
    return stamp;
}

std::string key(std::string_view faceName, bool bold) {
    std::string k(faceName);
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k + (bold ? "|b" : "|r");
}

bool clean(const std::string& s) { return s.find_first_of("\t\n") == std::string::npos; }

}  // namespace

FontFileCache::FontFileCache(std::string path) : path_(std::move(path)) {}

std::string FontFileCache::defaultPath() { return cacheFilePath("font-files"); }

void FontFileCache::load() {
    loaded_ = true;
    stamp_ = fontSetStamp();
    if (path_.empty()) return;
    // Read whole and split by hand: a stream per line cost more than the
    // rest of the look-up.
    const std::string text = readCacheFile(path_, 1 << 20);
    std::string_view rest = text;
    auto nextLine = [&rest](std::string_view& line) {
        if (rest.empty()) return false;
        const size_t end = rest.find('\n');
        line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != magic()) return;
    if (!nextLine(line) || line != "stamp\t" + stamp_) return;  // the font set changed
    while (nextLine(line)) {
        std::vector<std::string_view> f;
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            f.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        if (f.size() != 6) continue;
        Entry e;
        e.file.path = f[1];
        e.file.index = std::atoi(std::string(f[2]).c_str());
        e.file.family = f[3];
        e.file.bold = f[4] == "1";
        e.fileStamp = f[5];
        if (entries_.size() >= kMaxEntries) break;
        entries_[std::string(f[0])] = std::move(e);
    }
}

std::optional<FontFile> FontFileCache::find(std::string_view faceName, bool bold) {
    if (!loaded_) load();
    auto it = entries_.find(key(faceName, bold));
    if (it == entries_.end()) return std::nullopt;
    if (statStamp(it->second.file.path) != it->second.fileStamp) {
        entries_.erase(it);
        return std::nullopt;
    }
    return it->second.file;
}

void FontFileCache::store(std::string_view faceName, bool bold, const FontFile& file) {
    if (!loaded_) load();
    if (file.path.empty() || !clean(file.path) || !clean(file.family) || !clean(std::string(faceName))) return;
    const std::string fileStamp = statStamp(file.path);
    if (fileStamp == "-") return;
    const std::string k = key(faceName, bold);
    auto it = entries_.find(k);
    if (it != entries_.end() && it->second.fileStamp == fileStamp && it->second.file.path == file.path &&
        it->second.file.index == file.index && it->second.file.family == file.family &&
        it->second.file.bold == file.bold)
        return;
    if (it == entries_.end() && entries_.size() >= kMaxEntries) return;
    entries_[k] = Entry{file, fileStamp};
    save();
}

void FontFileCache::save() const {
    if (path_.empty()) return;
    std::ostringstream out;
    out << magic() << "\n" << "stamp\t" << stamp_ << "\n";
    for (const auto& [k, e] : entries_)
        out << k << '\t' << e.file.path << '\t' << e.file.index << '\t' << e.file.family << '\t'
            << (e.file.bold ? 1 : 0) << '\t' << e.fileStamp << '\n';
    writeCacheFile(path_, out.str());
}

}  // namespace pm::gfx
