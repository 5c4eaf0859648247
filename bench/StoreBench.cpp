/*
 * Times single reads and writes, and a grouped write of twenty keys, against a SQLite preferences
 * store. Each benchmark creates its own BenchStore, so no saved value carries over from one to
 * another, and gets the store through Open, returning early on null. The read benchmarks save one
 * value before the timed loop starts.
 */
#include "platform/store/PreferencesStore.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rh {
namespace {

namespace fs = std::filesystem;

/// A SQLite store in a fresh temp directory, opened as the game opens its data directory's store.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "railhaul-bench-XXXXXX").string();
        // mkdtemp overwrites the X characters in the buffer with the name it chose, so it needs a
        // writable string, and dir_ is set only once the directory exists.
        if (mkdtemp(pattern.data()) == nullptr) {
            error_ = "cannot create a temp directory";
            return;
        }
        dir_ = pattern;
        StoreOpenResult opened = OpenSqliteStore(dir_ / "prefs.sqlite3");
        store_ = std::move(opened.store);
        error_ = opened.error;
    }
    ~BenchStore() {
        // The store goes before its directory, so the database is closed when its files are
        // deleted. The error_code overload of remove_all reports a failure without throwing out of
        // the destructor.
        store_.reset();
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    // Null (and the benchmark marked failed) when the store could not be opened.
    PreferencesStore* Open(benchmark::State& state) {
        if (!store_) {
            state.SkipWithError(error_.c_str());
        }
        // The pointer is borrowed: it is valid only as long as this BenchStore lives.
        return store_.get();
    }

private:
    fs::path dir_;
    std::unique_ptr<PreferencesStore> store_;
    std::string error_;
};

void SetInt(benchmark::State& state) {
    BenchStore bench;
    PreferencesStore* store = bench.Open(state);
    if (store == nullptr) {
        return;
    }
    int money = 0;
    for (auto _ : state) {
        // Incrementing first makes each write differ from the one before, so no iteration saves an
        // unchanged value.
        store->SetInt("money", ++money);
    }
}

void GetIntHit(benchmark::State& state) {
    BenchStore bench;
    PreferencesStore* store = bench.Open(state);
    if (store == nullptr) {
        return;
    }
    store->SetInt("money", 1200);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt("money", 0));
    }
}

void GetIntMiss(benchmark::State& state) {
    BenchStore bench;
    PreferencesStore* store = bench.Open(state);
    if (store == nullptr) {
        return;
    }
    store->SetInt("money", 1200);
    for (auto _ : state) {
        // This key is not written in this benchmark's store, so the lookup has to fall back to the
        // default.
        benchmark::DoNotOptimize(store->GetInt("never-saved", 0));
    }
}

void GetFloatHit(benchmark::State& state) {
    BenchStore bench;
    PreferencesStore* store = bench.Open(state);
    if (store == nullptr) {
        return;
    }
    store->SetFloat("xp", 3.5f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetFloat("xp", 0.0f));
    }
}

// A save as the game makes one: 20 keys written as one unit.
void Transaction20Keys(benchmark::State& state) {
    BenchStore bench;
    PreferencesStore* store = bench.Open(state);
    if (store == nullptr) {
        return;
    }
    // The names are built up front so that making strings is not part of the measured time.
    std::vector<std::string> keys;
    for (int i = 0; i < 20; ++i) {
        keys.push_back("save" + std::to_string(i));
    }
    int generation = 0;
    for (auto _ : state) {
        // The transaction lives for one iteration, so the work done when it ends is timed together
        // with the twenty writes.
        StoreTransaction save(*store);
        ++generation;
        for (size_t i = 0; i < keys.size(); ++i) {
            // Even keys hold integers and odd keys floats, ten of each. Generation 3 writes 3 and
            // 1.5, so the values change on every pass.
            if (i % 2 == 0) {
                store->SetInt(keys[i], generation);
            } else {
                store->SetFloat(keys[i], static_cast<float>(generation) * 0.5f);
            }
        }
    }
}

// Medians of ten runs, so one run disturbed by a checkpoint or the machine does not set the figure.
BENCHMARK(SetInt)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(GetIntHit)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(GetIntMiss)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(GetFloatHit)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(Transaction20Keys)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace
} // namespace rh
