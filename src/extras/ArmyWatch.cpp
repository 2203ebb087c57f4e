/*
 * Subscribes to the onDeath of each fighter found in the scene and passes the deaths of Blue ones
 * to the record.
 */
#include "extras/ArmyWatch.h"

#include "core/LivingType.h"
#include "entities/LivingCharacter.h"
#include "extras/GameRecord.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

void ArmyWatch::Watch() {
    for (const auto& o : scene().objects()) {
        for (LivingCharacter* c : o->GetComponents<LivingCharacter>()) {
            if (c->_type != LivingType::Fighter && c->_type != LivingType::PlayerFighter) continue;
            // The insert fails for a known character, which keeps one death from being counted
            // twice.
            if (!watched_.insert(c).second) continue;
            c->onDeath.AddListener(lifeToken(), [this, c] { Died(*c); });
        }
    }
}

void ArmyWatch::Died(const LivingCharacter& c) {
    if (c.team == TeamType::Blue && _record) _record->FighterLost();
}
