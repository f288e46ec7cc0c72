// The atomic save of the platform layer: the real cause of a failure, the
// temporary files an interrupted save leaves, and files and folders that
// only the user may read.
#include "catalog_core/audit/audit_log.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/data_folder.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/catalog/local_catalog_store.h"
#include "catalog_core/platform/platform.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/write_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessellor {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so the comparison covers line ends too. A file that
// can't be opened reads as an empty string, not as an error.
std::string read_raw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_raw(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Gives 0 when the path can't be read, so a missing file fails a comparison with 0600 or 0700. The
// mask drops the file type but keeps the set-id and sticky bits, which makes the comparison exact.
unsigned mode_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// The order of a directory walk is unspecified, so the names are sorted before a test compares
// them with a list. A missing folder throws here.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The error code of the filesystem_error that fn throws.
std::error_code save_error(const std::function<void()>& fn) {
    // Other kinds of exception pass through and fail the test. If fn returns normally, the failure
    // is recorded here and the empty code returned below also differs from the expected one.
    try {
        fn();
    } catch (const fs::filesystem_error& e) {
        return e.code();
    }
    ADD_FAILURE() << "no filesystem_error";
    return {};
}

TEST(AtomicSave, AFailureReportsItsRealCause) {
    testing::TempDir dir;
    {
        // No file can be opened: the cause is "too many open files", not the
        // "no such file" of cleaning up a temporary file that was never made.
        rlimit previous{};
        ::getrlimit(RLIMIT_NOFILE, &previous);
        rlimit few = previous;
        // The limit is one more than the highest descriptor number allowed, so 3 leaves just 0, 1
        // and 2 and the next open fails. The hard limit stays as it was, which is what lets the
        // old value be set again.
        few.rlim_cur = 3;
        ::setrlimit(RLIMIT_NOFILE, &few);
        // The code is kept and compared after the old limit is back, so that reporting a mismatch
        // doesn't run short of descriptors itself.
        const std::error_code code = save_error([&] { platform::save_file_atomically(dir.path() / "a.json", "x"); });
        ::setrlimit(RLIMIT_NOFILE, &previous);
        EXPECT_EQ(code, std::make_error_code(std::errc::too_many_files_open)) << code.message();
    }
    // The temporary name passes the longest name a folder entry may have.
    const fs::path long_name = dir.path() / std::string(250, 'n');
    // 250 characters would fit the usual limit of 255 bytes. With a temporary suffix such as
    // ".0123456789abcdef.tmp", which has 21, the name grows to 271.
    EXPECT_EQ(save_error([&] { platform::save_file_atomically(long_name, "x"); }),
              std::make_error_code(std::errc::filename_too_long));
    {
        // The guard object covers just this block, so the saves below fail for their own causes.
        testing::FailingFileWrites failing;
        EXPECT_EQ(save_error([&] { platform::save_file_atomically(dir.path() / "a.json", "content"); }),
                  std::make_error_code(std::errc::file_too_large));
    }
    // The target name is taken by a folder with content. The save must fail without removing it,
    // which the listing at the end confirms.
    fs::create_directories(dir.path() / "folder.json" / "inside");
    EXPECT_EQ(save_error([&] { platform::save_file_atomically(dir.path() / "folder.json", "x"); }),
              std::make_error_code(std::errc::is_a_directory));
    // Here the parent of the target is a regular file, so no temporary file can be made beside the
    // target.
    write_raw(dir.path() / "plain", "x");
    EXPECT_EQ(save_error([&] { platform::save_file_atomically(dir.path() / "plain" / "f.json", "x"); }),
              std::make_error_code(std::errc::not_a_directory));
    // A failed save leaves nothing of its own behind.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"folder.json", "plain"}));
}

TEST(AtomicSave, LeftoversOfAnInterruptedSaveGoAtTheNextSave) {
    testing::TempDir dir;
    const fs::path target = dir.path() / "kestrova_session.json";
    // A leftover is known by its name: the target's name, a dot, 16 hex digits and ".tmp". These
    // two match and must go; the store_profile file belongs to another target, and "notes" isn't
    // 16 hex digits.
    write_raw(dir.path() / "kestrova_session.json.0123456789abcdef.tmp", "old encrypted tokens");
    write_raw(dir.path() / "kestrova_session.json.fedcba9876543210.tmp", "older still");
    write_raw(dir.path() / "store_profile.json.0123456789abcdef.tmp", "another file's save");
    write_raw(dir.path() / "kestrova_session.json.notes.tmp", "not a save of ours");
    // A save that is running right now holds its temporary file locked.
    const fs::path running = dir.path() / "kestrova_session.json.00000000000000aa.tmp";
    write_raw(running, "in progress");
    const int held = ::open(running.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // flock belongs to the open file description, not to the process. A second open of the same
    // file in this process therefore meets the lock just as another process would.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    platform::save_file_atomically(target, "{}\n");
    EXPECT_EQ(read_raw(target), "{}\n");
    // The locked file has a matching name and still stays, so the lock decides and not the name
    // alone. Names sort by byte, which puts "0" before "n".
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{"kestrova_session.json", "kestrova_session.json.00000000000000aa.tmp",
                                        "kestrova_session.json.notes.tmp", "store_profile.json.0123456789abcdef.tmp"}));
    ::close(held);
}

TEST(AtomicSave, StartRemovesTheLeftoversOfTheWholeDataFolder) {
    testing::TempDataDir data;
    const AppPaths& paths = app_paths();
    // The leftovers cover an ordinary name, a name with a leading dot and a file two folders down,
    // so the cleaning has to go into subfolders and can't skip hidden files.
    write_raw(paths.DATA_DIR / "kestrova_session.json.0123456789abcdef.tmp", "tokens");
    write_raw(paths.DATA_DIR / ".account_token_key.0123456789abcdef.tmp", "key");
    write_raw(paths.TAXONOMY_CACHE_DIR / "tr" / "categories.txt.0123456789abcdef.tmp", "half a download");
    write_raw(paths.DATA_DIR / "store_profile.json", "{}");
    write_raw(paths.DATA_DIR / "keep.tmp", "not ours");

    prepare_data_folder();
    EXPECT_EQ(names_in(paths.DATA_DIR), (std::vector<std::string>{"keep.tmp", "store_profile.json", "taxonomy"}));
    // The folder itself must stay: names_in would throw if it were gone.
    EXPECT_TRUE(names_in(paths.TAXONOMY_CACHE_DIR / "tr").empty());
}

TEST(PrivateFiles, TheDataFolderAndTheFilesWeWriteAreTheUsersOnly) {
    testing::TempDataDir data;
    const AppPaths& paths = app_paths();
    // No prepare_data_folder call comes first, so the modes checked below come from the write
    // itself.
    json::write_json_atomic(paths.STORE_PROFILE_PATH, json::object{{"language", "tr"}});
    EXPECT_EQ(mode_of(paths.DATA_ROOT), 0700u);
    EXPECT_EQ(mode_of(paths.DATA_DIR), 0700u);
    EXPECT_EQ(mode_of(paths.STORE_PROFILE_PATH), 0600u);

    AuditEntry entry;
    entry.shop = "demo.myshopify.com";
    ASSERT_TRUE(append_audit_line(paths.AUDIT_LOG_PATH, entry));
    EXPECT_EQ(mode_of(paths.AUDIT_LOG_PATH), 0600u);

    const LocalCatalogStore store(paths.LOCAL_CATALOG_DB_PATH, std::string(64, 'a'));
    store.upsert_many("products", {json::object{{"id", "gid://shopify/Product/1"}}});
    EXPECT_EQ(mode_of(paths.LOCAL_CATALOG_DB_PATH), 0600u);
    // SQLite keeps these files beside a database in write-ahead mode. They need not exist at this
    // moment, so their mode is checked only if they do. The store is still open here.
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path file = paths.LOCAL_CATALOG_DB_PATH.string() + companion;
        if (fs::exists(file)) {
            EXPECT_EQ(mode_of(file), 0600u) << companion;
        }
    }
}

TEST(PrivateFiles, StartTightensTheFolderAndFilesOfEarlierVersions) {
    testing::TempDataDir data;
    const AppPaths& paths = app_paths();
    write_raw(paths.AUDIT_LOG_PATH, "");
    write_raw(paths.DATA_DIR / "backups-note", "");
    // The modes are set explicitly, because those write_raw leaves depend on the umask of the
    // process.
    fs::permissions(paths.DATA_ROOT, fs::perms(0755));
    fs::permissions(paths.DATA_DIR, fs::perms(0755));
    fs::permissions(paths.AUDIT_LOG_PATH, fs::perms(0644));
    prepare_data_folder();
    EXPECT_EQ(mode_of(paths.DATA_ROOT), 0700u);
    EXPECT_EQ(mode_of(paths.DATA_DIR), 0700u);
    EXPECT_EQ(mode_of(paths.AUDIT_LOG_PATH), 0600u);
    // This name has no meaning to the program, so the tightening must cover whatever file lies in
    // the folder, not a fixed list.
    EXPECT_EQ(mode_of(paths.DATA_DIR / "backups-note"), 0600u);
}

TEST(PrivateFiles, PreparingAFolderThatDoesNotExistCreatesNothing) {
    testing::TempDataDir data;
    prepare_data_folder();
    // A start without earlier data must not leave an empty folder behind.
    EXPECT_FALSE(fs::exists(app_paths().DATA_ROOT));
}

}  // namespace
}  // namespace tessellor
