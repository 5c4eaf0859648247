/*
 * Checks how the data directory is chosen and made ready. DefaultDataDir takes the two environment
 * values as parameters, so its cases need no change to the process environment. PrepareDataDir
 * works on real directories inside a TempDir, creating what is missing and probing that a file can
 * be written. Both return a DataDirResult that holds a path when ok() and an error text otherwise.
 */
#include "app/DataDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace rh {
namespace {

TEST(DataDir, DefaultFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* name;
        const char* xdg_data_home;
        const char* home;
        const char* expected; // null: no default can be found
    };
    // A relative value counts as absent, for either variable. With XDG_DATA_HOME=data and
    // HOME=/home/ana the result falls through to /home/ana/.local/share/railhaul; with HOME unset
    // or relative as well there is no default.
    const Case cases[] = {
        {"XDG_DATA_HOME wins", "/xdg/data", "/home/ana", "/xdg/data/railhaul"},
        {"no XDG_DATA_HOME", nullptr, "/home/ana", "/home/ana/.local/share/railhaul"},
        {"empty XDG_DATA_HOME", "", "/home/ana", "/home/ana/.local/share/railhaul"},
        {"relative XDG_DATA_HOME is ignored", "data", "/home/ana", "/home/ana/.local/share/railhaul"},
        {"nothing usable", "data", nullptr, nullptr},
        {"relative HOME", nullptr, "ana", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataDirResult result = DefaultDataDir(c.xdg_data_home, c.home);
        if (c.expected != nullptr) {
            EXPECT_TRUE(result.ok()) << result.error;
            EXPECT_EQ(result.path, std::filesystem::path(c.expected));
        } else {
            EXPECT_FALSE(result.ok());
            // The error has to point the user to --data-dir, which names a directory by hand.
            EXPECT_NE(result.error.find("--data-dir"), std::string::npos) << result.error;
        }
    }
}

TEST(DataDir, MissingDirectoryIsCreatedWithParentsAndLeftClean) {
    test::TempDir temp;
    const std::filesystem::path dir = temp / "a/b/railhaul";
    const DataDirResult result = PrepareDataDir(dir);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.path, dir);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the write probe was left behind";

    // An existing directory with a save in it is accepted as it is.
    test::WriteBytes(dir / "prefs.sqlite3", "x");
    EXPECT_TRUE(PrepareDataDir(dir).ok());
    EXPECT_EQ(test::ReadBytes(dir / "prefs.sqlite3"), "x");
}

TEST(DataDir, UnusablePathFailsWithOneLineNamingPathAndReason) {
    test::TempDir temp;
    const std::filesystem::path file = temp / "file";
    test::WriteBytes(file, "not a directory");

    struct Case {
        const char* name;
        std::filesystem::path dir;
        const char* reason;
    };
    // Neither case depends on permission bits, so both fail for root too.
    const Case cases[] = {
        {"a path under a regular file", file / "railhaul", "cannot create it: Not a directory"},
        {"a regular file", file, "exists but is not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataDirResult result = PrepareDataDir(c.dir);
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.error.find("'" + c.dir.string() + "'"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
    EXPECT_EQ(test::ReadBytes(file), "not a directory");
}

TEST(DataDir, ReadOnlyDirectoryFailsTheWriteProbe) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes through permission bits";
    }
    test::TempDir temp;
    const std::filesystem::path dir = temp / "readonly";
    std::filesystem::create_directory(dir);
    // Read and execute without write: the directory can still be opened and entered, so creating a
    // file in it is the step that fails.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const DataDirResult result = PrepareDataDir(dir);
    // Write permission comes back before the assertion, which leaves the function on failure and
    // would otherwise leave a read-only directory to clean up.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find("cannot write in it: Permission denied"), std::string::npos) << result.error;
}

} // namespace
} // namespace rh
