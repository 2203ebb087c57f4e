/*
 * Gives static access to the saved game through one replaceable store pointer, never null because
 * Install falls back to the built-in store. Calls are passed straight on, except that GetIntWithin
 * also checks the value it reads.
 */
#include "host/services/Store.h"

#include <algorithm>

#include "host/services/Log.h"
#include "host/services/MemoryStore.h"

namespace {
MemoryStore g_builtIn;
KeyValueStore* g_store = &g_builtIn;
}  // namespace

void Store::SetInt(const std::string& key, int value) { g_store->SetInt(key, value); }
int Store::GetInt(const std::string& key, int d) { return g_store->GetInt(key, d); }
// The default passes through the same check, so it must lie within the bounds to avoid a warning,
// and min must not exceed max, as std::clamp requires. With bounds 0 to 5, a saved 9 logs a
// warning and returns 5; the stored 9 is not rewritten, so the next read warns again.
int Store::GetIntWithin(const std::string& key, int defaultValue, int min, int max,
                        const std::string& owner) {
    const int saved = GetInt(key, defaultValue);
    const int used = std::clamp(saved, min, max);
    if (used != saved)
        Log::Warning(owner + ": the saved \"" + key + "\" is " + std::to_string(saved) +
                     ", outside " + std::to_string(min) + " to " + std::to_string(max) +
                     " (damaged save); " + std::to_string(used) + " is used");
    return used;
}
void Store::SetFloat(const std::string& key, float value) { g_store->SetFloat(key, value); }
float Store::GetFloat(const std::string& key, float d) { return g_store->GetFloat(key, d); }
bool Store::HasKey(const std::string& key) { return g_store->HasKey(key); }
void Store::DeleteKey(const std::string& key) { g_store->DeleteKey(key); }
bool Store::Flush() { return g_store->Flush(); }
KeyValueStore& Store::current() { return *g_store; }
// The store is borrowed, and no values are copied into it from the old one.
KeyValueStore* Store::Install(KeyValueStore* store) {
    KeyValueStore* old = g_store;
    g_store = store ? store : &g_builtIn;
    return old;
}
