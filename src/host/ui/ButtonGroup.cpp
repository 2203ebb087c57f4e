/*
 * Combines the settings of the enabled groups found on a transform's object or up its parent
 * chain; with no such group the results are 1 and true.
 */
#include "host/ui/ButtonGroup.h"

#include "host/scene/GameObject.h"

float ButtonGroup::GroupAlpha(const Transform& t) {
    float a = 1;
    for (const Transform* p = &t; p; p = p->parent())
        for (const ButtonGroup* g : p->gameObject().GetComponents<ButtonGroup>())
            if (g->enabled()) a *= g->alpha;
    return a;
}

bool ButtonGroup::AllowsInteraction(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        for (const ButtonGroup* g : p->gameObject().GetComponents<ButtonGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

// Unlike the two walks above, this asks one object and ignores its ancestors.
bool ButtonGroup::BlocksRaycastsHere(const Transform& t) {
    for (const ButtonGroup* g : t.gameObject().GetComponents<ButtonGroup>())
        if (g->enabled() && !g->blocksRaycasts) return false;
    return true;
}
