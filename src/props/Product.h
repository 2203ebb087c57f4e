#pragma once

#include <vector>

#include "host/scene/Behaviour.h"
#include "host/scene/Handle.h"

class AnimationController;
class Character;

// A scene prop that holds a quantity of a product, gives it away when taken, and is full
// again a fixed time after it was emptied. While it waits it is not charged; takes in that
// time find nothing new to start.
// Known limit: the wait is a delayed routine, so hiding the prop ends it, and a prop hidden
// while it regenerates stays uncharged and empty for good. Do not hide regenerating props.
class Product : public Behaviour {
public:
    int regeneratableValue = 100;          // the full quantity, >= 0
    float _productRegenerationTime = 100;  // seconds an emptied prop waits, >= 0
    int maxTargetCount = 1;                // characters that may hold it as their target
    // The characters that chose it; never shortened (a destroyed one still counts).
    std::vector<Handle<Character>> currTargets;

    // Current quantity, in [0, regeneratableValue] (0 before the first frame).
    int _value() const { return value_; }
    // False while it regenerates.
    bool charged() const { return charged_; }

    // Takes up to `count` and returns what was taken; a negative count gives back, up to the
    // full quantity, and returns a negative number. Emptying a charged prop starts its
    // regeneration.
    int TakeProduct(int count);
    // Takes everything and returns it (0 when empty).
    int TakeFull();

    // Fires the "React" trigger while charged.
    virtual void React();
    // Records a character as holding it as its target (once).
    virtual void Target(Character* _target);
    // Whether one more character may hold it as its target.
    virtual bool GetCanTargeted();
    // Called when regeneration starts; nothing in any kind so far.
    virtual void NullTargets();
    // Called when regeneration starts and when it ends; nothing here.
    virtual void RegenerationStart();
    virtual void RegenerationEnd();

protected:
    // First-frame set-up: full, and the object's animation controller if it has one.
    void Start() override;

    AnimationController* _animator = nullptr;

private:
    void BeginRegeneration();
    Routine Regeneration();

    int value_ = 0;
    bool charged_ = true;
};
