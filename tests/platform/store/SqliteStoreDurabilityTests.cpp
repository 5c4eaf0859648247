#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace rh {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 150;
constexpr int kKeysPerSave = 20;

std::vector<std::string> SaveKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeysPerSave; ++i) {
        keys.push_back("k" + std::to_string(i));
    }
    return keys;
}

// The child's whole life: save ever newer generations until it is killed. It never returns into the test
// framework, whose state it shares with the parent.
[[noreturn]] void SaveGenerationsForever(const fs::path& file, const std::vector<std::string>& keys) {
    StoreOpenResult opened = OpenSqliteStore(file);
    if (!opened.store || !opened.moved_aside.empty()) {
        _exit(3);
    }
    PreferencesStore& store = *opened.store;
    for (int generation = store.GetInt("gen", 0) + 1;; ++generation) {
        StoreTransaction save(store);
        for (const std::string& key : keys) {
            store.SetInt(key, generation);
        }
        store.SetInt("gen", generation);
    }
}

TEST(SqliteStoreDurability, KilledWriterLeavesLastCommittedSave) {
    test::TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    const std::vector<std::string> keys = SaveKeys();
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delay_us(0, 30000);

    int last_generation = 0;
    for (int kill_index = 0; kill_index < kKills; ++kill_index) {
        SCOPED_TRACE("kill " + std::to_string(kill_index));
        // The parent holds no connection across fork: SQLite's locks are per process and must not be shared.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            SaveGenerationsForever(file, keys);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself, status " << status;

        LogCapture log;
        StoreOpenResult opened = OpenSqliteStore(file);
        ASSERT_NE(opened.store, nullptr) << opened.error;
        ASSERT_TRUE(opened.moved_aside.empty());
        const int generation = opened.store->GetInt("gen", 0);
        for (const std::string& key : keys) {
            ASSERT_EQ(opened.store->GetInt(key, 0), generation) << key;
        }
        ASSERT_GE(generation, last_generation);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        last_generation = generation;
    }
    // Guards against a writer that never got to save: the kills must have landed on real work.
    EXPECT_GT(last_generation, kKills);
}

} // namespace
} // namespace rh
