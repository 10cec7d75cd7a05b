// The save store: one Save of a typical progress file (50 ints, three 4 KB texts) under each
// synchronous setting, the same Save as the game's frame sees it with the writer thread (the
// hand-over only), a save that changes one key, and a read from memory. Saves wait on the
// disk, so they are timed in wall time. The file lives on a real disk: a tmpfs would make the
// flush free and the figure meaningless.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"

namespace {

constexpr long TMPFS_MAGIC_NUMBER = 0x01021994;
constexpr int INT_KEYS = 50;
constexpr int TEXT_KEYS = 3;
constexpr std::size_t TEXT_SIZE = 4096;

// A fresh folder on disk: /tmp unless it is a tmpfs, else the working folder (the build tree).
std::string MakeBenchDir() {
    struct statfs info {};
    std::string parent = statfs("/tmp", &info) == 0 && info.f_type != TMPFS_MAGIC_NUMBER
                             ? std::string("/tmp")
                             : std::filesystem::current_path().string();
    std::string pattern = parent + "/bench_prefs_XXXXXX";
    if (!mkdtemp(pattern.data())) return parent;
    return pattern;
}

// Removed last, after the store in it has closed.
struct BenchDir {
    std::string path = MakeBenchDir();
    ~BenchDir() { std::filesystem::remove_all(path); }
};

struct BenchStore {
    BenchDir dir;
    engine::PrefsStore store;
    std::vector<std::string> intKeys;
    std::vector<std::string> textKeys;

    explicit BenchStore(engine::SaveSync sync,
                        engine::SaveThread thread = engine::SaveThread::Caller)
        : store(engine::PrefsStore::Open(dir.path + "/prefs.db", sync, thread)) {
        for (int i = 0; i < INT_KEYS; ++i) intKeys.push_back("level" + std::to_string(i) + ".best");
        for (int i = 0; i < TEXT_KEYS; ++i) textKeys.push_back("replay" + std::to_string(i));
        Change(0);
        store.Save();
    }
    void Change(int generation) {
        for (const std::string& key : intKeys) store.SetInt(key, generation);
        std::string text(TEXT_SIZE, static_cast<char>('a' + generation % 26));
        for (const std::string& key : textKeys) store.SetString(key, text);
    }
};

engine::SaveSync SyncOf(const benchmark::State& state) {
    return state.range(0) == 0 ? engine::SaveSync::Full : engine::SaveSync::Normal;
}

void BM_PrefsSaveAll(benchmark::State& state) {
    BenchStore bench(SyncOf(state));
    int generation = 1;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Change(generation++);
        state.ResumeTiming();
        if (!bench.store.Save()) state.SkipWithError("save failed");
    }
    state.SetLabel(state.range(0) == 0 ? "synchronous=FULL" : "synchronous=NORMAL");
}
BENCHMARK(BM_PrefsSaveAll)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The caller's side of a save with the writer thread: the changed keys are copied into a batch
// and handed over. The writer is idle at each call (waited for, untimed), as after a frame.
void BM_PrefsSaveAllOnWriter(benchmark::State& state) {
    BenchStore bench(engine::SaveSync::Full, engine::SaveThread::Writer);
    int generation = 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (!bench.store.Flush()) state.SkipWithError("save failed");
        bench.Change(generation++);
        state.ResumeTiming();
        bench.store.Save();
    }
    state.SetLabel("hand-over to the writer, synchronous=FULL");
}
BENCHMARK(BM_PrefsSaveAllOnWriter)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PrefsSaveOneKey(benchmark::State& state) {
    BenchStore bench(SyncOf(state));
    int generation = 1;
    for (auto _ : state) {
        bench.store.SetInt("coins", generation++);
        if (!bench.store.Save()) state.SkipWithError("save failed");
    }
    state.SetLabel(state.range(0) == 0 ? "synchronous=FULL" : "synchronous=NORMAL");
}
BENCHMARK(BM_PrefsSaveOneKey)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PrefsGetInt(benchmark::State& state) {
    BenchStore bench(engine::SaveSync::Full);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.store.GetInt(bench.intKeys[i]));
        i = i + 1 == bench.intKeys.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
