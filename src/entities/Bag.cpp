/*
 * Keeps a load between zero and a capacity, and stores it under a key built from name, hierarchy
 * and index. Put signals the moment the load reaches capacity, and Take hands the whole load over
 * and reopens the bag. Saving and loading build the same key, so they must be given the same three
 * parts.
 */
#include "entities/Bag.h"

#include <algorithm>
#include <cstdint>

#include "host/scene/GameObject.h"
#include "host/services/Log.h"
#include "host/services/Store.h"

namespace {
const std::string kValueKey = "Bagvalue";

std::string Key(const std::string& name, const std::string& hierarchy, int index) {
    return name + hierarchy + kValueKey + std::to_string(index);
}

// Into [0, maxValue]; a negative capacity holds nothing.
int Bounded(std::int64_t v, int maxValue) {
    return static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(v, maxValue)));
}
}  // namespace

void Bag::Put(int count) {
    if (isFull_) return;
    // Added in 64 bits so the sum cannot overflow before it is clamped: 3 held plus 4 with a
    // capacity of 5 gives 7, kept as 5.
    value_ = Bounded(static_cast<std::int64_t>(value_) + count, maxValue);
    isFull_ = value_ == maxValue;
    if (isFull_) onFull();
}

int Bag::Take() {
    const int amount = value_;
    // Cleared before the signal, so a listener to onEmpty already sees an empty bag that accepts
    // puts.
    isFull_ = false;
    value_ = 0;
    onEmpty();
    return amount;
}

void Bag::SaveValues(const std::string& _saveName, const std::string& _saveHierarchy,
                     int index) const {
    Store::SetInt(Key(_saveName, _saveHierarchy, index), value_);
}

void Bag::LoadValues(const std::string& _saveName, const std::string& _saveHierarchy, int index) {
    const std::string key = Key(_saveName, _saveHierarchy, index);
    const int saved = Store::GetInt(key, value_);
    value_ = Bounded(saved, maxValue);
    if (value_ != saved)
        Log::Warning("Bag '" + name() + "': the saved value " + std::to_string(saved) +
                     " under \"" + key + "\" is outside 0 to " + std::to_string(maxValue) + "; " +
                     std::to_string(value_) + " is used");
    isFull_ = value_ == maxValue;
}
