#include "presentation/ParticlePooler.h"

#include <algorithm>

#include "host/scene/Scene.h"
#include "host/services/Log.h"
#include "presentation/AnimatedFeedBack.h"

namespace {
const std::string kMissingPoolBefore = "Pool with tag ";
const std::string kMissingPoolAfter = " doesn't exist";
}  // namespace

void ParticlePooler::Start() {
    for (const Pool& pool : pools) {
        if (poolDictionary_.contains(pool._type)) {
            Log::Error("ParticlePooler on '" + gameObject().name + "': the pool '" + pool._type +
                       "' is configured twice; the pools from there on are not set up");
            return;
        }
        Queue queue;
        if (pool._preSpawnedFeedbacks) {
            for (AnimatedFeedBack* feedback : *pool._preSpawnedFeedbacks) {
                if (!feedback) {
                    Log::Error("ParticlePooler: pool '" + pool._type +
                               "' has an empty made-ahead entry; it is skipped");
                    continue;
                }
                queue.push_back(feedback);
            }
        } else {
            if (pool.size < 0)
                Log::Error("ParticlePooler: pool '" + pool._type + "' has the negative size " +
                           std::to_string(pool.size) + "; it starts empty");
            for (int i = 0; i < pool.size; ++i) {
                AnimatedFeedBack* feedback = MakeCopy(pool);
                if (!feedback) break;  // MakeCopy said why; the pool still grows on demand
                queue.push_back(feedback);
            }
        }
        poolDictionary_.emplace(pool._type, std::move(queue));
    }
}

AnimatedFeedBack* ParticlePooler::SpawnFromPool(const std::string& _name, Vector3 position,
                                                Quaternion rotation, Transform* _parent) {
    auto it = poolDictionary_.find(_name);
    if (it == poolDictionary_.end()) {
        Log::Error(kMissingPoolBefore + _name + kMissingPoolAfter);
        return nullptr;
    }
    Queue& queue = it->second;
    if (queue.empty()) {
        auto pool = std::find_if(pools.begin(), pools.end(),
                                 [&](const Pool& p) { return p._type == _name; });
        if (pool == pools.end()) {
            Log::Error("ParticlePooler: the pool '" + _name +
                       "' is empty and no longer configured, so it cannot grow");
            return nullptr;
        }
        AnimatedFeedBack* feedback = MakeCopy(*pool);
        if (!feedback) return nullptr;
        queue.push_back(feedback);
    }
    AnimatedFeedBack* feedback = queue.front();
    queue.pop_front();
    Transform& t = feedback->transform();
    t.SetParent(_parent, true);
    t.localPosition = position;
    t.localRotation = rotation;
    feedback->gameObject().SetActive(true);
    return feedback;
}

void ParticlePooler::PoolDestroy(const std::string& _name, AnimatedFeedBack& _object) {
    _object.gameObject().SetActive(false);
    auto it = poolDictionary_.find(_name);
    if (it == poolDictionary_.end()) {
        Log::Error(kMissingPoolBefore + _name + kMissingPoolAfter + "; '" +
                   _object.gameObject().name + "' was given back to it and is not queued");
        return;
    }
    Queue& queue = it->second;
    if (std::find(queue.begin(), queue.end(), &_object) != queue.end()) return;
    _object.transform().SetParent(_poolObjectsParent, true);
    queue.push_back(&_object);
}

void ParticlePooler::PreSpawn() {
    for (Pool& pool : pools) {
        std::vector<AnimatedFeedBack*> made;
        for (int i = 0; i < pool.size; ++i) {
            AnimatedFeedBack* feedback = MakeCopy(pool);
            if (!feedback) break;
            made.push_back(feedback);
        }
        pool._preSpawnedFeedbacks = std::move(made);
    }
}

void ParticlePooler::PreDestroy() {
    for (Pool& pool : pools) {
        if (!pool._preSpawnedFeedbacks) continue;
        auto queue = poolDictionary_.find(pool._type);
        for (AnimatedFeedBack* feedback : *pool._preSpawnedFeedbacks) {
            if (!feedback) continue;
            // Nothing may hand out a feedback that is on its way out.
            if (queue != poolDictionary_.end()) std::erase(queue->second, feedback);
            scene().Destroy(feedback->gameObject());
        }
        pool._preSpawnedFeedbacks.reset();
    }
}

AnimatedFeedBack* ParticlePooler::MakeCopy(const Pool& pool) {
    if (!pool.template_) {
        Log::Error("ParticlePooler: pool '" + pool._type + "' has no template to copy");
        return nullptr;
    }
    GameObject& copy = scene().Instantiate(pool.template_, _poolObjectsParent);
    auto* feedback = copy.GetComponent<AnimatedFeedBack>();
    if (!feedback) {
        Log::Error("ParticlePooler: the template '" + pool.template_.name + "' of pool '" +
                   pool._type + "' makes no AnimatedFeedBack; the copy is destroyed");
        scene().Destroy(copy);
        return nullptr;
    }
    copy.SetActive(false);
    return feedback;
}
