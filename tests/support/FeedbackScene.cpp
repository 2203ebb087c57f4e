/*
 * Builds a small scene for testing visual feedback, with pools of blood, flying icons and text, a
 * pallet of team colours, a camera and the game's managers. The template functions only describe
 * objects; the poolers and the pallet hold those descriptions and the objects are made when a
 * template is run. The constructor first diverts the process-wide log and haptics to the scene's
 * own recorders, then loads the objects, starts the object pooler and runs one frame. Tests
 * advance time through Step or StepUntil.
 */
#include "support/FeedbackScene.h"

#include "entities/HealthBar.h"
#include "entities/LivingCharacter.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "host/render/Camera.h"
#include "host/render/ParticleEffect.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Slider.h"
#include "host/ui/TextMeshLabel.h"
#include "presentation/AnimatedFeedBack.h"
#include "presentation/BillBoard.h"
#include "presentation/BloodParticle.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PalletManger.h"
#include "presentation/ParticlePooler.h"

namespace {
// The pallet's lists are filled in this order, so the same index means the same team in each of
// them.
constexpr TeamType kTeams[] = {TeamType::Blue, TeamType::Red, TeamType::Yellow, TeamType::Pink};
}  // namespace

Material TeamMaterial(const std::string& kind, TeamType team) {
    // The team's number sets the red share, so that teams can be told apart by colour: number 2
    // gives 0.2.
    const float t = static_cast<float>(team);
    return Material{kind + TeamTypeName(team), Color{0.1f * t, 0.2f, 0.3f, 1}};
}

Template FeedbackTemplate(const std::string& name, bool withLabel) {
    // The name and the flag are captured by value because the function is run after this call has
    // returned. Without a label numberText is left as the component made it.
    return Template{
        name, [name, withLabel](Scene& s) -> GameObject& {
            GameObject& o = s.CreateObject(name);
            auto& f = o.AddComponent<AnimatedFeedBack>();
            if (withLabel)
                f.numberText =
                    &s.CreateObject("Label", &o.transform()).AddComponent<TextMeshLabel>();
            return o;
        }};
}

Template BloodTemplate(const std::string& poolName) {
    return Template{poolName, [poolName](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject(poolName);
                        auto& blood = o.AddComponent<BloodParticle>();
                        blood._name = poolName;
                        blood._particle = &o.AddComponent<ParticleEffect>();
                        blood._particle->duration = 5.5f;
                        return o;
                    }};
}

// The HealthBar sits beside the Slider on the child, not on the root that is handed back, so code
// holding the root has to look below it.
Template HealthBarTemplate() {
    return Template{"HealthBar", [](Scene& s) -> GameObject& {
                        GameObject& root = s.CreateObject("HealthBar");
                        root.AddComponent<BillBoard>();
                        GameObject& bar = s.CreateObject("Slider", &root.transform());
                        bar.AddComponent<RectTransform>();
                        auto& slider = bar.AddComponent<Slider>();
                        bar.AddComponent<HealthBar>();
                        GameObject& fill = s.CreateObject("Fill", &bar.transform());
                        // The fill is a child of the bar and can only be linked once it exists,
                        // which is why the slider is completed after its own object.
                        slider.fillRect = &fill.AddComponent<RectTransform>();
                        fill.AddComponent<Image>();
                        return root;
                    }};
}

Template LeaderTemplate(const std::string& name, LivingType type, TeamType team) {
    return Template{name, [=](Scene& s) -> GameObject& {
                        GameObject& o = s.CreateObject(name);
                        auto& c = o.AddComponent<LivingCharacter>();
                        c._type = type;
                        c.team = team;
                        c.fullValue = 10;
                        c.destroyName = name;
                        GameObject& head = s.CreateObject("Head", &o.transform());
                        // Relative to the character, so the head point stays two units up wherever
                        // the leader is moved.
                        head.transform().localPosition = {0, 2, 0};
                        c._headPoint = &head.transform();
                        return o;
                    }};
}

// The sink and the haptics are swapped in the initialiser list, ahead of any object, so messages
// from loading are caught too. What they replaced is remembered for the destructor.
FeedbackScene::FeedbackScene(std::vector<ObjectPooler::Pool> extraPools)
    : previousSink_(Log::SetSink(&log)), previousHaptics_(Haptics::Install(&haptics)) {
    scene.SetSystem(Scene::Phase::Tweens, &tweens);
    scene.MakeCurrent();
    scene.Load([this, &extraPools](Scene& s) {
        Transform& idle = s.CreateObject("Pool").transform();
        objectPooler = &s.CreateObject("ObjectPooler").AddComponent<ObjectPooler>();
        objectPooler->_poolObjectsParent = &idle;
        for (TeamType team : kTeams) {
            const std::string blood = std::string("Blood") + TeamTypeName(team);
            objectPooler->pools.push_back({blood, BloodTemplate(blood), 1});
        }
        // The pools are moved out of the constructor's own copy, so this load function can be run
        // only once with the same result.
        for (ObjectPooler::Pool& pool : extraPools) objectPooler->pools.push_back(std::move(pool));
        particlePooler = &s.CreateObject("ParticlePooler").AddComponent<ParticlePooler>();
        particlePooler->_poolObjectsParent = &idle;
        for (auto [type, label] :
             {std::pair{"AnimatedMeat", false}, std::pair{"AnimatedGold", false},
              std::pair{"AnimatedText", true}})
            particlePooler->pools.push_back({type, FeedbackTemplate(type, label), 1});
        pallet = &s.CreateObject("Pallet").AddComponent<PalletManger>();
        for (TeamType team : kTeams) {
            pallet->playerMats.push_back(TeamMaterial("Player", team));
            pallet->flagMaterials.push_back(TeamMaterial("Flag", team));
            pallet->columnMaterials.push_back(TeamMaterial("Column", team));
            pallet->uiColors.push_back(TeamMaterial("UI", team).color);
        }
        pallet->_healthBar = HealthBarTemplate();
        GameObject& cam = s.CreateObject("Main Camera");
        cam.transform().localPosition = {0, 10, -10};
        cam.transform().LookAt({0, 0, 0});
        camera = &cam.AddComponent<Camera>();
        GameObject& ctrl = s.CreateObject("GameManager");
        ui = &ctrl.AddComponent<UIManager>();
        ui->_pallet = pallet;
        game = &ctrl.AddComponent<GameManager>();
        game->_ui = ui;
    });
    // Called by hand once loading is over, because the list of pools has to be complete before the
    // pooler works through it.
    objectPooler->CustumAwake();
    Step();
    // Drops whatever the setup and the first frame logged, so a test counts only the messages it
    // causes itself.
    log.entries.clear();
}

// The log and the haptics are global and outlive the scene; left in place they would point to
// destroyed members. Scenes that overlap must therefore end in the reverse order of their making.
FeedbackScene::~FeedbackScene() {
    Log::SetSink(previousSink_);
    Haptics::Install(previousHaptics_);
}

void FeedbackScene::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(kDt);
}

int FeedbackScene::StepUntil(const std::function<bool()>& done, int maxFrames) {
    int frames = 0;
    // The condition is tested before each frame, so one that already holds costs no frame and
    // gives 0. A result of maxFrames may mean success on the last frame or none at all; a caller
    // who must know asks the condition again.
    while (frames < maxFrames && !done()) {
        scene.Step(kDt);
        ++frames;
    }
    return frames;
}
