#pragma once

#include <memory>
#include <string>

// The persistent key-value store that holds the saved game. A key holds one value of one
// type; reading it as the other type gives the default. Writes stay in memory until Flush.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Makes every write so far durable at once (all or nothing). False when it could not.
    virtual bool Flush() = 0;
};

// The game's access to the installed store (an in-memory one until the host installs its own).
class Store {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    // GetInt held within [min, max]. A value outside cannot come from a save: `owner` (who
    // reads it, as "Island 'Island1'") warns that it is damaged, and the nearest bound is used.
    static int GetIntWithin(const std::string& key, int defaultValue, int min, int max,
                            const std::string& owner);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static bool Flush();

    static KeyValueStore& current();
    // Installs a store (nullptr restores the built-in in-memory one); returns the previous.
    static KeyValueStore* Install(KeyValueStore* store);
};
