#pragma once

#include "host/scene/Behaviour.h"
#include "host/scene/Handle.h"

class Camera;
class Canvas;
class GameObject;
class RectTransform;
class Text;

// Points from the edge of the screen at one world object (a market, a depot, a ship) while
// that object is off screen, and can show a number beside it (a depot's stock). On creation
// it moves itself onto the interface manager's pointer canvas, wherever it was placed; its
// owner shows and hides it. It destroys itself once its target is gone.
//
// Screen positions are pixels from the bottom-left; the anchored position is in the pointer
// canvas' units (pixels / scale factor).
class ObjectUIPointer : public Behaviour {
public:
    Handle<GameObject> m_Target;      // scene-set; its transform's world position is pointed at
    Camera* m_Camera = nullptr;       // the main camera, taken at creation
    Canvas* m_Canvas = nullptr;       // the interface manager's `_pointerCanvas`, taken at creation
    GameObject* m_Visuals = nullptr;  // the first child: the arrow, shown while off screen
    float m_MarginSize = 0;           // fraction of the screen width, on every side
    RectTransform* m_RectTransform = nullptr;
    bool m_ShowText = false;
    Text* m_Text = nullptr;  // the first label on the pointer or below; may be none
    // The margin rectangle and the margin, in pixels, recomputed every frame.
    float m_MinX = 0, m_MaxX = 0, m_MinY = 0, m_MaxY = 0;
    float m_Margin = 0;

    // The label shows `i_Value` (nothing without a label).
    void UpdateText(int i_Value);
    // Keeps the pointer on the target, clamped into the margin rectangle per axis, turned
    // toward it; or destroys the pointer when the target is gone.
    void UpdatePosition();

protected:
    void Awake() override { init(); }
    void Update() override { UpdatePosition(); }

private:
    void init();
};
