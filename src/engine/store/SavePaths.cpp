/*
 * Picks the path of the saved game from an explicit setting or, failing that, from two environment
 * variables, without touching the disk.
 */
#include "engine/store/SavePaths.h"

#include <cstdlib>

namespace {

bool IsAbsoluteFolder(const char* value) {
    // Null and empty are ruled out before a path is built from the pointer; `data/x` is relative
    // and so counts as unset.
    return value && *value && std::filesystem::path(value).is_absolute();
}

}  // namespace

std::optional<std::filesystem::path> SavePaths::Resolve(const std::string& setting) {
    return Resolve(setting, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::optional<std::filesystem::path> SavePaths::Resolve(const std::string& setting,
                                                        const char* xdgDataHome, const char* home) {
    if (!setting.empty()) return std::filesystem::path(setting);
    if (IsAbsoluteFolder(xdgDataHome))
        return std::filesystem::path(xdgDataHome) / "islands" / "save.db";
    if (IsAbsoluteFolder(home))
        return std::filesystem::path(home) / ".local" / "share" / "islands" / "save.db";
    return std::nullopt;
}
