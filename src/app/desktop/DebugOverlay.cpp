/*
 * Draws a Dear ImGui window with frame timing, scene counts and the state of the running game,
 * gathered afresh each time the visible window is drawn. Measure fills a ring of recent frame
 * times that Draw averages, so it has to run while the window is hidden too if the figures are to
 * be current on opening. Game data is reached by pointers from GameManager::instance(), and a null
 * on the way to the ledger or the island gives a fallback text.
 */
#include "app/desktop/DebugOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "core/TeamType.h"
#include "economy/GlobalStorage.h"
#include "entities/LivingCharacter.h"
#include "entities/LivingPlayer.h"
#include "flow/GameManager.h"
#include "flow/Generator.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "host/nav/NavMeshAgent.h"
#include "host/render/Camera.h"
#include "host/scene/Scene.h"
#include "world/Island.h"
#include "world/IslandGenerator.h"

namespace {

// Column heads in the numeric order of LivingCharacter's _type, which indexes the counts in Draw.
// The order and the 5 used there have to change together with it.
const char* const kKinds[] = {"Player", "PlayerFighter", "Fighter", "Hunter", "Miner"};

}  // namespace

void DebugOverlay::Measure(float seconds) {
    // Once the ring is full the oldest of its 120 slots is overwritten: next_ goes 118, 119, 0,
    // while filled_ stops at 120. Before that only the first filled_ slots hold measurements.
    frames_[static_cast<std::size_t>(next_)] = seconds;
    next_ = (next_ + 1) % static_cast<int>(frames_.size());
    filled_ = std::min(filled_ + 1, static_cast<int>(frames_.size()));
}

void DebugOverlay::Draw(Scene& scene, int drawnShapes, int drawnWidgets) {
    if (!visible) return;
    ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.82f);
    // ImGui wants an End for every Begin, even when Begin returns false for a collapsed window.
    // The close button clears visible through the pointer, so the next Draw returns at once.
    if (!ImGui::Begin("Debug (F3)", &visible, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::End();
        return;
    }
    float sum = 0, worst = 0;
    for (int i = 0; i < filled_; ++i) {
        sum += frames_[static_cast<std::size_t>(i)];
        worst = std::max(worst, frames_[static_cast<std::size_t>(i)]);
    }
    // Both guards avoid a division by zero: no samples give a mean of 0, and a mean of 0 prints 0
    // fps. Ten frames lasting 0.2 s together give 0.02, shown as 20 ms and 50 fps.
    const float mean = filled_ ? sum / static_cast<float>(filled_) : 0;
    ImGui::Text("frame %.2f ms (%.0f fps), worst %.2f ms", mean * 1000, mean > 0 ? 1 / mean : 0,
                worst * 1000);
    ImGui::Text("game time %.1f s, frame %lld", scene.time(), scene.frameCount());
    ImGui::Text("shapes %d, widgets %d, objects %zu", drawnShapes, drawnWidgets,
                scene.objects().size());
    if (const Camera* camera = Camera::main()) {
        const Vector3 p = camera->transform().position();
        const Vector3 e = camera->transform().eulerAngles();
        ImGui::Text("camera at (%.1f, %.1f, %.1f), turned (%.0f, %.0f, %.0f)", p.x, p.y, p.z, e.x,
                    e.y, e.z);
    }

    int counts[4][5] = {};
    int total = 0;
    for (LivingCharacter* c : scene.FindObjectsOfType<LivingCharacter>()) {
        const int t = static_cast<int>(c->team), k = static_cast<int>(c->_type);
        // A team or kind outside the table is left out of the cells but still counted in total, so
        // total can exceed their sum.
        if (t >= 0 && t < 4 && k >= 0 && k < 5) ++counts[t][k];
        ++total;
    }
    int agents = 0, onMesh = 0;
    for (NavMeshAgent* a : scene.FindObjectsOfType<NavMeshAgent>())
        if (a->enabled()) {
            ++agents;
            if (a->isOnNavMesh()) ++onMesh;
        }
    ImGui::Separator();
    ImGui::Text("characters %d, agents %d (%d on the mesh)", total, agents, onMesh);
    // Unlike End, EndTable may only be called when BeginTable returned true.
    if (ImGui::BeginTable("characters", 6,
                          ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn("team");
        for (const char* k : kKinds) ImGui::TableSetupColumn(k);
        ImGui::TableHeadersRow();
        for (int t = 0; t < 4; ++t) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(TeamTypeName(static_cast<TeamType>(t)));
            for (int k = 0; k < 5; ++k) {
                ImGui::TableNextColumn();
                ImGui::Text("%d", counts[t][k]);
            }
        }
        ImGui::EndTable();
    }

    ImGui::Separator();
    GameManager* game = GameManager::instance();
    GlobalStorage* ledger = game && game->_ui ? game->_ui->_globalStorage : nullptr;
    if (!ledger) {
        ImGui::TextUnformatted("ledger: none (no game controller or no `_globalStorage`)");
    } else if (ImGui::BeginTable("ledger", 3,
                                 ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn("ledger");
        ImGui::TableSetupColumn("meat");
        ImGui::TableSetupColumn("gold");
        ImGui::TableHeadersRow();
        for (std::size_t t = 0; t < ledger->resourses.size(); ++t) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(TeamTypeName(static_cast<TeamType>(t)));
            for (std::size_t r = 0; r < 2; ++r) {
                ImGui::TableNextColumn();
                // A team's list may be shorter than the two columns; the dash tells a missing
                // entry from an amount of 0.
                if (r < ledger->resourses[t].size())
                    ImGui::Text("%d", ledger->resourses[t][r]);
                else
                    ImGui::TextUnformatted("-");
            }
        }
        ImGui::EndTable();
    }

    ImGui::Separator();
    Level* level = game && game->_generator ? game->_generator->level() : nullptr;
    IslandGenerator* archipelago = level ? level->_generator : nullptr;
    LivingPlayer* player = level ? level->_player : nullptr;
    if (!archipelago || !player) {
        ImGui::TextUnformatted("island: no level or no player yet");
    } else if (Island* island = archipelago->GetClosestIsland(player->transform().position())) {
        ImGui::Text("island: %s, %s's", island->gameObject().name.c_str(),
                    TeamTypeName(island->team));
    } else if (archipelago->islands().size() == 1) {
        Island* only = archipelago->islands().front();
        ImGui::Text("island: %s, %s's", only->gameObject().name.c_str(), TeamTypeName(only->team));
    }
    if (game)
        ImGui::Text("game %s, level %d", game->gameOn() ? "on" : "off",
                    game->_ui ? game->_ui->level() : 0);
    ImGui::End();
}
