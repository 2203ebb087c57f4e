/*
 * Forwards each call to one installed key-value store, through a pointer that starts at a built-in
 * in-memory store and is never null. This pointer is separate from the one behind Store, so each
 * needs its own Install.
 */
#include "host/services/Profile.h"

#include "host/services/MemoryStore.h"

namespace {
MemoryStore g_builtIn;
KeyValueStore* g_profile = &g_builtIn;
}  // namespace

void Profile::SetInt(const std::string& key, int value) { g_profile->SetInt(key, value); }
int Profile::GetInt(const std::string& key, int d) { return g_profile->GetInt(key, d); }
void Profile::SetFloat(const std::string& key, float value) { g_profile->SetFloat(key, value); }
float Profile::GetFloat(const std::string& key, float d) { return g_profile->GetFloat(key, d); }
bool Profile::HasKey(const std::string& key) { return g_profile->HasKey(key); }
void Profile::DeleteKey(const std::string& key) { g_profile->DeleteKey(key); }
bool Profile::Flush() { return g_profile->Flush(); }
KeyValueStore& Profile::current() { return *g_profile; }
// Values are not carried over to the new store, which the caller must keep alive while it is
// installed.
KeyValueStore* Profile::Install(KeyValueStore* store) {
    KeyValueStore* old = g_profile;
    g_profile = store ? store : &g_builtIn;
    return old;
}
