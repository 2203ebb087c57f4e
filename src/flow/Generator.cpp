/*
 * Turns the UI manager's level number into a Level and starts its build. With `spawn` a template
 * is copied under this object, otherwise a Level already placed there is used; either way level_
 * is set before Initialize runs. Each failure is logged and returns without calling Initialize,
 * which the GameManager notices when it checks the level.
 */
#include "flow/Generator.h"

#include <string>

#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "host/services/Random.h"

void Generator::Load(bool load, const std::vector<int>& _counts) {
    GameManager* gm = GameManager::instance();
    if (!gm || !gm->_ui) {
        Log::Error("Generator '" + name() +
                   "': no GameManager with a UIManager to read the level number from");
        return;
    }
    const int templates = static_cast<int>(levelInstances.size());
    int n = gm->_ui->level();
    if (n < 1) {
        // Only a damaged store gets here; the first level is the safe choice.
        Log::Warning("Generator '" + name() + "': level number " + std::to_string(n) +
                     " is below 1; playing level 1");
        n = 1;
    }
    // Beyond the last template one is drawn at random, the upper bound being excluded: with 5
    // templates, level 8 draws from Range(1, 6), so 1 to 5. The level number held by the UI
    // manager is not changed.
    if (n > templates) n = Random::Range(1, templates + 1);  // 1 when there are none
    levelIndex = n;

    if (spawn) {
        if (templates == 0) {
            Log::Error(
                "Generator '" + name() +
                "': `spawn` is set but `levelInstances` is empty; the scene has no level to play");
            return;
        }
        // Level numbers start at 1 and elements at 0, so n = 3 takes element 2. The checks above
        // keep n between 1 and the number of templates.
        const Template& t = levelInstances[static_cast<std::size_t>(n - 1)];
        if (!t) {
            Log::Error("Generator '" + name() + "': level template " + std::to_string(n) +
                       " is empty");
            return;
        }
        // The copy's Awake may build the level itself (initInStart); Initialize then does nothing.
        GameObject& root = scene().Instantiate(t, Vector3{0, 0, 0}, Math::Identity(), &transform());
        Level* made = root.GetComponent<Level>();
        if (!made) {
            Log::Error("Generator '" + name() + "': level template '" + t.name +
                       "' has no Level on its root");
            return;
        }
        level_ = made;
        made->Initialize(load, _counts);
    } else {
        // The number chosen above has no say here: the placed Level is played whatever it is.
        level_ = GetComponentInChildren<Level>();
        if (!level_) {
            Log::Error(
                "Generator '" + name() +
                "': `spawn` is cleared and no Level sits on the generator or among its children; "
                "the scene has no level to play");
            return;
        }
        level_->Initialize(load, _counts);
    }
}
