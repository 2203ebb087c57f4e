#include "presentation/ObjectUIPointer.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Screen.h"
#include "host/ui/Text.h"

void ObjectUIPointer::init() {
    m_Text = GetComponentInChildren<Text>(true);
    UpdateText(0);
    if (m_Text) m_Text->gameObject().SetActive(m_ShowText);

    m_Camera = Camera::main();
    GameManager* game = GameManager::instance();
    m_Canvas = game && game->_ui ? game->_ui->_pointerCanvas : nullptr;
    if (m_Canvas) {
        transform().SetParent(nullptr, true);
        transform().localScale = {1, 1, 1};
        transform().SetParent(&m_Canvas->transform(), true);
    } else {
        Log::Error("ObjectUIPointer '" + name() +
                   "': the interface manager has no `_pointerCanvas`; the pointer stays where "
                   "it was placed");
    }

    m_RectTransform = GetComponent<RectTransform>();
    if (!m_RectTransform) m_RectTransform = &gameObject().AddComponent<RectTransform>();
    // Anchored at the canvas' bottom-left corner, like screen pixels.
    m_RectTransform->anchorMin = {0, 0};
    m_RectTransform->anchorMax = {0, 0};

    m_Visuals = transform().childCount() > 0 ? &transform().GetChild(0)->gameObject() : nullptr;
}

void ObjectUIPointer::UpdateText(int i_Value) {
    if (m_Text) m_Text->text = std::to_string(i_Value);
}

void ObjectUIPointer::UpdatePosition() {
    GameObject* target = m_Target.get();
    if (!target) {
        scene().Destroy(gameObject());
        return;
    }
    if (!m_Camera) m_Camera = Camera::main();  // a camera made after the pointer
    if (!m_Camera) return;
    const Vector3 projected = m_Camera->WorldToScreenPoint(target->transform().position());
    const Vector2 s{projected.x, projected.y};

    const auto width = static_cast<float>(Screen::width());
    const auto height = static_cast<float>(Screen::height());
    // One pixel margin on all four sides, taken from the width.
    m_Margin = m_MarginSize * width;
    m_MinX = m_MinY = m_Margin;
    m_MaxX = width - m_Margin;
    m_MaxY = height - m_Margin;

    const bool inside = m_MinX <= s.x && s.x <= m_MaxX && m_MinY <= s.y && s.y <= m_MaxY;
    // Each axis on its own: a target beyond a corner puts the pointer in that corner.
    const Vector2 c{Math::Clamp(s.x, m_MinX, m_MaxX), Math::Clamp(s.y, m_MinY, m_MaxY)};
    if (m_Visuals) m_Visuals->SetActive(!inside);

    // Inside, c is s and there is no direction: the arrow keeps its last turn (it is hidden).
    const Vector2 toward = Math::Normalized(s - c);
    if (toward != Vector2{0, 0})
        transform().SetRotation(Math::LookRotation(Math::forward, {toward.x, toward.y, 0}));

    const float scale = m_Canvas ? m_Canvas->scaleFactor : 1.0f;
    m_RectTransform->SetAnchoredPosition(c / scale);
}
