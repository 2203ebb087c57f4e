/*
 * Times two costs of a SqliteStore on disk: flushing a batch of changed keys, and opening a filled
 * file. SaveKeys makes the names and Fill writes a value to each. The first benchmark keeps one
 * store open and rewrites it every round; the second fills a file once and then opens it again and
 * again. Any failure ends the run through SkipWithError.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/SqliteStore.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Names shaped like a saved game's (depot values and coin stack positions).
std::vector<std::string> SaveKeys(int count) {
    // Each pass adds a pair under one prefix: i = 5 gives "1island1currValue" and
    // "1island1coinStackPosX0".
    std::vector<std::string> keys;
    for (int i = 0; keys.size() < static_cast<std::size_t>(count); ++i) {
        keys.push_back(std::to_string(i % 4) + "island" + std::to_string(i / 4) + "currValue");
        keys.push_back(std::to_string(i % 4) + "island" + std::to_string(i / 4) + "coinStackPosX0");
    }
    // An odd count overshoots by one, since names are added in pairs.
    keys.resize(count);
    return keys;
}

void Fill(SqliteStore& store, const std::vector<std::string>& keys, int generation) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Parity follows the pairs of SaveKeys, so a key keeps its type in every generation.
        if (i % 2 == 0) {
            store.SetInt(keys[i], generation);
        } else {
            store.SetFloat(keys[i], static_cast<float>(generation) + 0.5f);
        }
    }
}

// One save: every key changed, committed with a full sync (target: at most 20 ms for 2,000).
void BM_FlushChangedKeys(benchmark::State& state) {
    TempFolder folder("store-bench");
    auto opened = SqliteStore::Open(folder.path() / "save.db");
    if (!opened.store) {
        state.SkipWithError(opened.message.c_str());
        return;
    }
    const std::vector<std::string> keys = SaveKeys(static_cast<int>(state.range(0)));
    Fill(*opened.store, keys, 0);
    opened.store->Flush();
    // Generation 0 is already stored, so each round writes values that differ from the last.
    int generation = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(*opened.store, keys, generation++);
        state.ResumeTiming();
        if (!opened.store->Flush()) {
            state.SkipWithError("flush failed");
            return;
        }
    }
}
BENCHMARK(BM_FlushChangedKeys)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The start-up cost: open the file, check it and read every key into memory.
void BM_OpenAndLoad(benchmark::State& state) {
    TempFolder folder("store-bench");
    const fs::path file = folder.path() / "save.db";
    const std::vector<std::string> keys = SaveKeys(static_cast<int>(state.range(0)));
    {
        // The inner scope destroys this store before the timed loop opens the same file.
        auto opened = SqliteStore::Open(file);
        if (!opened.store) {
            state.SkipWithError(opened.message.c_str());
            return;
        }
        Fill(*opened.store, keys, 1);
        opened.store->Flush();
    }
    for (auto _ : state) {
        auto opened = SqliteStore::Open(file);
        if (!opened.store || !opened.store->HasKey(keys.back())) {
            state.SkipWithError("open failed");
            return;
        }
        benchmark::DoNotOptimize(opened.store.get());
    }
}
BENCHMARK(BM_OpenAndLoad)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
