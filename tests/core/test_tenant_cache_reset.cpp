/*
 * Checks the one-time reset that deletes old cache and log files from the data folder. The tests
 * set up a TempDataDir before they read app_paths(), fill the folders with small files, then call
 * _run_v053_tenant_cache_migration and look at what is left on disk. A true result means the reset
 * ran, and its marker file makes later calls return false.
 */
#include "catalog_core/base/constants.h"
#include "catalog_core/base/tenant_cache_reset.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/write_failure.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tessellor {
namespace {

namespace fs = std::filesystem;

// The parent folders come first because ofstream does not create them. The unnamed stream closes
// at the end of its statement, so the byte is on disk before the next call.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// A missing file yields an empty string instead of an error, so comparing the marker's text also
// fails when there is no marker.
std::string read_raw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* const RESET_FILES[] = {
    "catalog_cache.sqlite3", "catalog_cache.sqlite3-wal", "catalog_cache.sqlite3-shm", "workbox.json",
    "workbox.json-wal", "audit_log.jsonl", "audit_log.jsonl-shm",
};
// These paths are joined to DATA_ROOT, not DATA_DIR. The .bak name begins like a deleted one, so a
// reset that matched by prefix would fail here.
const char* const KEPT_FILES[] = {
    "data/kestrova_session.json", "data/store_profile.json", "data/taxonomy/tr/categories.txt",
    "data/catalog_cache.sqlite3.bak", "backups/abc/plan.json",
};

TEST(TenantCacheReset, DeletesOldCachesOnceAndKeepsEverythingElse) {
    testing::TempDataDir data;
    const AppPaths& p = app_paths();
    for (const char* name : RESET_FILES) touch(p.DATA_DIR / name);
    for (const char* name : KEPT_FILES) touch(p.DATA_ROOT / name);

    EXPECT_TRUE(_run_v053_tenant_cache_migration());
    for (const char* name : RESET_FILES) EXPECT_FALSE(fs::exists(p.DATA_DIR / name)) << name;
    for (const char* name : KEPT_FILES) EXPECT_TRUE(fs::exists(p.DATA_ROOT / name)) << name;
    EXPECT_EQ(read_raw(p.TENANT_CACHE_RESET_MARKER), "0.59.1");

    touch(p.LOCAL_CATALOG_DB_PATH);  // a cache made after the reset stays
    EXPECT_FALSE(_run_v053_tenant_cache_migration());
    EXPECT_TRUE(fs::exists(p.LOCAL_CATALOG_DB_PATH));
}

TEST(TenantCacheReset, RunsOnAFreshMachineAndCreatesTheDataFolder) {
    testing::TempDataDir data;
    EXPECT_FALSE(fs::exists(app_paths().DATA_DIR));
    EXPECT_TRUE(_run_v053_tenant_cache_migration());
    EXPECT_EQ(read_raw(app_paths().TENANT_CACHE_RESET_MARKER), "0.59.1");
}

TEST(TenantCacheReset, AFolderWhereTheMarkerCannotBeWrittenIsNeverWiped) {
    testing::TempDataDir data;
    const AppPaths& p = app_paths();
    for (const char* name : RESET_FILES) touch(p.DATA_DIR / name);
    {
        testing::FailingFileWrites failing;
        // Asking twice shows that a failed attempt leaves nothing behind that would let the next
        // one delete files.
        EXPECT_FALSE(_run_v053_tenant_cache_migration());
        EXPECT_FALSE(_run_v053_tenant_cache_migration());
    }
    for (const char* name : RESET_FILES) EXPECT_TRUE(fs::exists(p.DATA_DIR / name)) << name;
    EXPECT_FALSE(fs::exists(p.TENANT_CACHE_RESET_MARKER));
    EXPECT_TRUE(_run_v053_tenant_cache_migration());  // writable again: the reset runs
}

}  // namespace
}  // namespace tessellor
