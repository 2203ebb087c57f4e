#pragma once

#include <string>

#include "core/ResourceType.h"
#include "core/TeamType.h"
#include "host/scene/Template.h"

// The templates of the small pooled effects: arrows, each team's blood, and the flying
// resource icons and number labels of the feedback pooler.
class EffectTemplates {
public:
    static inline const std::string kArrow = "Arrow";
    static inline const std::string kText = "AnimatedText";

    // "Blood" + the team's name, as the palette asks for it.
    static std::string BloodPool(TeamType team);
    // "Animated" + the resource's name.
    static std::string FeedbackPool(ResourceType type);

    // An Arrow with its shaft renderer.
    static Template Arrow();
    // A BloodParticle returning to `BloodPool(team)`, with a 5.5 s particle effect. The
    // teams' blood differs only in its pool's name.
    static Template Blood(TeamType team);
    // A flying icon of the resource (no number of its own; the palette labels it).
    static Template Feedback(ResourceType type);
    // A floating number label: an AnimatedFeedBack with a child "Label".
    static Template FloatingText();
};
