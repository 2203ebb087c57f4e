/*
 * Times taking one object from an ObjectPooler and returning it, for several stock sizes. The
 * pooled class only switches its object on and off, which keeps the cost of the objects themselves
 * small beside the pool's own work. The pool is described in full during the scene load, and
 * CustumAwake is called on it before the first spawn.
 */
#include <benchmark/benchmark.h>

#include "host/scene/Scene.h"
#include "presentation/ObjectPooler.h"
#include "presentation/PoolObject.h"

namespace {

class Pooled : public PoolObject {
public:
    void OnInstanceCreated() override { gameObject().SetActive(false); }
    void SpawnPoolObject() override { gameObject().SetActive(true); }
    void DestroyPoolObject() override { gameObject().SetActive(false); }
};

// One hand-out and its give-back from a pool holding `idle` objects. The give-back's
// duplicate check scans the idle queue, so this grows with the pool's idle stock.
void BM_PoolHandOutAndGiveBack(benchmark::State& state) {
    const int idle = static_cast<int>(state.range(0));
    Scene scene;
    scene.MakeCurrent();
    ObjectPooler* pooler = nullptr;
    scene.Load([&](Scene& s) {
        Transform& holder = s.CreateObject("Pool").transform();
        pooler = &s.CreateObject("ObjectPooler").AddComponent<ObjectPooler>();
        pooler->_poolObjectsParent = &holder;
        ObjectPooler::Pool pool;
        pool._name = "Arrow";
        pool.size = idle;
        // The factory must add a PoolObject component, here Pooled, since that is the type the
        // pool hands out.
        pool.template_ = Template{"Arrow", [](Scene& sc) -> GameObject& {
                                      GameObject& o = sc.CreateObject("Arrow");
                                      o.AddComponent<Pooled>();
                                      return o;
                                  }};
        pooler->pools.push_back(pool);
    });
    pooler->CustumAwake();
    GameObject& parent = scene.CreateObject("parent");
    for (auto _ : state) {
        PoolObject* o =
            pooler->SpawnFromPool("Arrow", {1, 2, 3}, Math::Identity(), &parent.transform());
        // The object goes back before the next spawn, so at most one is out and even a stock of 10
        // is enough. The name must be the one it was spawned under.
        pooler->PoolDestroy("Arrow", *o);
    }
}
BENCHMARK(BM_PoolHandOutAndGiveBack)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kNanosecond);

}  // namespace
