#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where the saved game lives.
class SavePaths {
public:
    // `setting` when not empty (the app's --save PATH, taken as given), else the default place
    // read from the environment. nullopt when there is no setting and no data folder is named.
    static std::optional<std::filesystem::path> Resolve(const std::string& setting);

    // The same with the environment passed in (either may be null): $XDG_DATA_HOME/islands/
    // save.db, or $HOME/.local/share/islands/save.db when XDG_DATA_HOME is unset, empty or
    // relative (relative data folders are ignored, as the XDG base-directory rules say).
    static std::optional<std::filesystem::path> Resolve(const std::string& setting,
                                                        const char* xdgDataHome, const char* home);
};
