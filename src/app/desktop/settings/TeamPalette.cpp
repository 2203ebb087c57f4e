/*
 * Recolours a built scene in place for the ordinary or the colour-blind palette. Apply first sets
 * the teams' entries in each PalletManger, then goes through the scene's objects, finding team
 * materials by name and team images by their present colour. It keeps no state, so it can be run
 * again in either direction.
 */
#include "app/desktop/settings/TeamPalette.h"

#include <string>

#include "content/scene/TeamColors.h"
#include "core/TeamType.h"
#include "host/render/Renderer.h"
#include "host/scene/Scene.h"
#include "host/ui/Image.h"
#include "presentation/PalletManger.h"

namespace {
constexpr TeamType kTeams[] = {TeamType::Blue, TeamType::Red, TeamType::Yellow, TeamType::Pink};
constexpr const char* kMaterialKinds[] = {"Body", "Flag", "Column"};

Color Of(TeamType team, bool colourBlindSafe) {
    return colourBlindSafe ? TeamColors::ColourBlindSafe(team) : TeamColors::Of(team);
}
// An exact comparison, alpha included: an image with a team's colour but another alpha does not
// match.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

void TeamPalette::Apply(Scene& scene, bool colourBlindSafe) {
    for (PalletManger* pallet : scene.FindObjectsOfType<PalletManger>()) {
        for (TeamType team : kTeams) {
            // The team's enum value is its index in these lists; a list too short for a team is
            // left as it is.
            const auto i = static_cast<std::size_t>(team);
            const Color c = Of(team, colourBlindSafe);
            for (auto* list :
                 {&pallet->playerMats, &pallet->flagMaterials, &pallet->columnMaterials})
                if (i < list->size()) (*list)[i].color = c;
            if (i < pallet->uiColors.size()) pallet->uiColors[i] = c;
        }
    }
    // Inactive objects too (pooled characters, switched-off islands): they show up later.
    for (const auto& object : scene.objects()) {
        for (Renderer* renderer : object->GetComponents<Renderer>()) {
            // A material is a team's only if its whole name is a kind followed by the team's name;
            // others keep their colour. Going by name works whatever colour the material has now.
            for (Material& m : renderer->materials)
                for (TeamType team : kTeams)
                    for (const char* kind : kMaterialKinds)
                        if (m.name == std::string(kind) + TeamTypeName(team))
                            m.color = Of(team, colourBlindSafe);
        }
        // Images are matched by colour instead: one that has a team's colour from the other
        // palette gets that team's colour from the wanted one. Any other tint stays.
        for (Image* image : object->GetComponents<Image>())
            for (TeamType team : kTeams)
                if (Same(image->color, Of(team, !colourBlindSafe)))
                    image->color = Of(team, colourBlindSafe);
    }
}
