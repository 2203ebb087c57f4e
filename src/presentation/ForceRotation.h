#pragma once

#include "host/math/Math.h"
#include "host/scene/Behaviour.h"

// Holds its object at a fixed world rotation, whatever its parent does.
class ForceRotation : public Behaviour {
public:
    Vector3 m_EulerAngles{0, 0, 0};  // degrees, world

protected:
    void Awake() override;
    void Update() override;

private:
    Quaternion m_Rotation{1, 0, 0, 0};  // m_EulerAngles as a rotation, fixed on creation
};
