/*
 * Converts the angles once in Awake, then reapplies that rotation every update.
 */
#include "presentation/ForceRotation.h"

#include "host/scene/GameObject.h"

void ForceRotation::Awake() { m_Rotation = Math::Euler(m_EulerAngles); }

void ForceRotation::Update() { transform().SetRotation(m_Rotation); }
