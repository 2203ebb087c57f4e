#pragma once

#include <map>
#include <string>
#include <variant>

#include "host/services/Store.h"

// A store that lives in memory: for tests, and the fallback when no file can be kept.
// `flushed()` is what a flush last made durable.
class MemoryStore : public KeyValueStore {
public:
    using Value = std::variant<int, float>;

    void SetInt(const std::string& key, int value) override { pending_[key] = value; }
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetFloat(const std::string& key, float value) override { pending_[key] = value; }
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    bool HasKey(const std::string& key) const override { return pending_.contains(key); }
    void DeleteKey(const std::string& key) override { pending_.erase(key); }
    void DeleteAll() override { pending_.clear(); }
    bool Flush() override {
        flushed_ = pending_;
        ++flushCount_;
        return true;
    }

    const std::map<std::string, Value>& values() const { return pending_; }
    const std::map<std::string, Value>& flushed() const { return flushed_; }
    int flushCount() const { return flushCount_; }

protected:
    std::map<std::string, Value> pending_;
    std::map<std::string, Value> flushed_;
    int flushCount_ = 0;
};
