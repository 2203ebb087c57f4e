#pragma once

#include <vector>

#include "core/Callback.h"
#include "core/ResourceType.h"
#include "core/Signal.h"
#include "core/TeamType.h"
#include "host/math/Color.h"
#include "host/math/Math.h"
#include "host/render/Material.h"
#include "host/scene/Behaviour.h"
#include "host/scene/Template.h"

class LivingCharacter;
class ObjectPooler;
class ParticlePooler;
class Transform;

// The team palette: each team's materials and interface colour, and the spawner of blood
// splashes, flying resource icons, floating number labels and health bars. One per scene,
// reached through the game controller's interface manager.
//
// Flying icons and labels are placed relative to the palette's own transform while callers
// pass world positions: keep the palette at the world origin, unrotated, with unit scale.
class PalletManger : public Behaviour {
public:
    // One entry per team, indexed by TeamType (Blue 0, Red 1, Yellow 2, Pink 3).
    std::vector<Material> playerMats;       // character bodies
    std::vector<Material> flagMaterials;    // flag cloth: the flag renderer's second slot
    std::vector<Material> columnMaterials;  // island columns
    std::vector<Color> uiColors;            // health bars, strength bar, mini-map
    // Builds a health bar: a BillBoard on the root or below it, with a HealthBar (on a
    // Slider) on the billboard's object or below it.
    Template _healthBar;
    float jumpTime = 0.5f;   // seconds, every feedback flight and hop
    float jumpPower = 0.5f;  // units of height, every feedback flight and hop

    // True when `array` has an entry for `team`; otherwise logs which array of the palette
    // lacks it (`what` names the array and the caller).
    template <class T>
    bool Has(const std::vector<T>& array, TeamType team, const char* what) const {
        if (static_cast<std::size_t>(team) < array.size()) return true;
        ReportMissing(what, team, array.size());
        return false;
    }

    // A splash of the team's blood half a unit above `_position`, from the pool "Blood"
    // followed by the team's name.
    void SpawnBlood(Vector3 _position, TeamType _team);
    // A resource icon flying from `spawnPos` to `_parent` (none: the palette). With `withText`
    // a label shows the amount: "-count" at once at `startParent` when there is one (the
    // amount leaving), else "+count" at the destination when the icon lands. `_callback`
    // runs on landing; raising `onValueEmty` (optional) lands the icon at once.
    void SpawnFeedBack(ResourceType _type, Vector3 spawnPos, Transform* _parent, int count,
                       bool withText, bool textWithOffset, Transform* startParent,
                       Callback _callback, Signal* onValueEmty);
    // A number label hopping at `_parent`, 0.3 above it: "+count" or "-count".
    void SpawnFeedBackUp(Transform* _parent, int count, bool withOffset);
    // A health bar that follows `_bindTransform`, shows `_caller`'s value and is removed
    // when that value ends.
    void SpawnHealthBar(LivingCharacter& _caller, Transform* _bindTransform);

protected:
    void Awake() override;

private:
    void ReportMissing(const char* what, TeamType team, std::size_t size) const;

    ParticlePooler* _pooler = nullptr;
    ObjectPooler* _objPooler = nullptr;
};
