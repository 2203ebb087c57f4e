#include "host/services/Store.h"

#include "host/services/MemoryStore.h"

namespace {
MemoryStore g_builtIn;
KeyValueStore* g_store = &g_builtIn;
}  // namespace

void Store::SetInt(const std::string& key, int value) { g_store->SetInt(key, value); }
int Store::GetInt(const std::string& key, int d) { return g_store->GetInt(key, d); }
void Store::SetFloat(const std::string& key, float value) { g_store->SetFloat(key, value); }
float Store::GetFloat(const std::string& key, float d) { return g_store->GetFloat(key, d); }
bool Store::HasKey(const std::string& key) { return g_store->HasKey(key); }
void Store::DeleteKey(const std::string& key) { g_store->DeleteKey(key); }
bool Store::Flush() { return g_store->Flush(); }
KeyValueStore& Store::current() { return *g_store; }
KeyValueStore* Store::Install(KeyValueStore* store) {
    KeyValueStore* old = g_store;
    g_store = store ? store : &g_builtIn;
    return old;
}
