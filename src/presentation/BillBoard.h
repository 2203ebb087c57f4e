#pragma once

#include "host/scene/Behaviour.h"

class Transform;

// Keeps a flat display (a health bar) on its owner and turned square to the camera. Moves
// after all per-frame updates, so it sees where its owner ended the frame.
class BillBoard : public Behaviour {
public:
    Transform* camTr = nullptr;  // the main camera's, taken on the first frame
    // What to follow, or none (it then stays where it is and only turns). Must outlive the
    // billboard: the heads of pooled characters, which are never destroyed.
    Transform* _bindTransform = nullptr;
    // What is moved and turned; the billboard's own transform when none is set by the
    // first frame.
    Transform* _parentTransform = nullptr;

    // Removes the object of `_parentTransform` (the whole bar) at the end of the frame.
    void DestroyObject();

protected:
    void Start() override;
    void LateUpdate() override;
};
