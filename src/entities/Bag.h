#pragma once

#include <string>

#include "core/Signal.h"
#include "host/scene/Component.h"

// The load a character carries between a mine or a deer and a depot: a counter bounded to
// [0, maxValue]. Full from the put that fills it until the next take; puts into a full bag
// are ignored.
class Bag : public Component {
public:
    int maxValue = 5;  // capacity
    Signal onFull;     // a put filled the bag
    Signal onEmpty;    // every take, also of an empty bag

    int value() const { return value_; }
    bool isFull() const { return isFull_; }

    // Adds `count` (a negative count lowers the load), clamped to [0, maxValue].
    void Put(int count);
    // Empties the bag; returns what it held.
    int Take();

    // Key: _saveName + _saveHierarchy + "Bagvalue" + index. Loading keeps the current value
    // when the key is absent and sets isFull without raising a signal.
    void SaveValues(const std::string& _saveName, const std::string& _saveHierarchy,
                    int index) const;
    void LoadValues(const std::string& _saveName, const std::string& _saveHierarchy, int index);

private:
    int value_ = 0;
    bool isFull_ = false;
};
