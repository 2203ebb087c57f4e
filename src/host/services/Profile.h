#pragma once

#include <string>

#include "host/services/Store.h"

// The player's own keys — settings, progress, stars, hints already learnt — kept beside the
// saved game but never among its keys: a new game, a damaged save or a newer save leaves
// them alone. An in-memory store until the host installs its own (the desktop game keeps
// them in the save's SQLite file, in a table of their own).
class Profile {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static bool Flush();

    static KeyValueStore& current();
    // Installs a store (nullptr restores the built-in in-memory one); returns the previous.
    static KeyValueStore* Install(KeyValueStore* store);
};
