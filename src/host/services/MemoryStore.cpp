/*
 * Typed lookups over the in-memory map, which see writes before any flush.
 */
#include "host/services/MemoryStore.h"

int MemoryStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = pending_.find(key);
    if (it == pending_.end()) return defaultValue;
    // get_if gives null when the key holds the other type, so a stored float 2.0 reads as the
    // default here.
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float MemoryStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = pending_.find(key);
    if (it == pending_.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}
