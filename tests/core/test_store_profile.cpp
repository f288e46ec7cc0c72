/*
 * Exercises load_store_profile and save_store_profile on real files in a temporary data folder.
 * Loading answers damaged content with an empty object and moves the file to a .damaged name; a
 * failed save leaves the previous file as it was. write_raw and read_raw bypass the JSON code, so
 * tests can plant broken bytes and compare exactly what is on disk. Each test creates its
 * TempDataDir before it asks app_paths() for a path.
 */
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/store_profile.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/write_failure.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tessellor {
namespace {

// Binary mode keeps the bytes as given, including invalid UTF-8. The stream is a temporary, so the
// file is closed before the function returns.
void write_raw(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string read_raw(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StoreProfile, DamagedFilesReadAsAnEmptyRecord) {
    testing::TempDataDir data;
    EXPECT_TRUE(load_store_profile().empty());  // absent
    // Covers blank files, valid JSON that is not an object, an object cut short, invalid UTF-8, a
    // partial byte order mark and text after a complete object.
    for (const char* content : {"", "   \n", "[1, 2]", "null", "42", "\"tr\"", "{\"language\": \"en\"",
                                "{\"language\": \"\xff\xfe\"}", "\xef\xbb", "{\"a\": 1} trailing"}) {
        write_raw(app_paths().STORE_PROFILE_PATH, content);
        EXPECT_TRUE(load_store_profile().empty()) << "content: " << content;
    }
    // The load may already have moved the file away; remove accepts a missing path, and the path
    // must be free before a folder can take its place.
    std::filesystem::remove(app_paths().STORE_PROFILE_PATH);
    std::filesystem::create_directories(app_paths().STORE_PROFILE_PATH);  // a folder in its place
    EXPECT_TRUE(load_store_profile().empty());
}

// A damaged file is kept beside the new one, so nothing the user had set is
// thrown away unseen.
TEST(StoreProfile, ADamagedFileIsKeptAsDamagedBeforeItIsReplaced) {
    testing::TempDataDir data;
    const auto& path = app_paths().STORE_PROFILE_PATH;
    const std::filesystem::path kept = path.string() + ".damaged";
    // Cut off inside a string, as an interrupted write might leave it.
    write_raw(path, "{\"language\": \"en\", \"output_dir\": \"/ev/Masa");
    EXPECT_TRUE(load_store_profile().empty());
    EXPECT_EQ(read_raw(kept), "{\"language\": \"en\", \"output_dir\": \"/ev/Masa");
    // The load itself moves the damaged file, so the copy exists even if nothing is saved
    // afterwards.
    EXPECT_FALSE(std::filesystem::exists(path));
    save_store_profile(json::object{{"language", "tr"}});
    EXPECT_EQ(json::get_string(load_store_profile(), "language"), "tr");
    EXPECT_EQ(read_raw(kept), "{\"language\": \"en\", \"output_dir\": \"/ev/Masa");  // a sound file moves nothing

    write_raw(path, "[1, 2]");  // a later damage replaces the older copy
    EXPECT_TRUE(load_store_profile().empty());
    EXPECT_EQ(read_raw(kept), "[1, 2]");

    // The load above moved the damaged file, so the path is free for a folder.
    std::filesystem::create_directories(path);  // a folder in its place stays where it is
    EXPECT_TRUE(load_store_profile().empty());
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(StoreProfile, SaveCreatesTheFolderAndWritesIndentedUtf8) {
    testing::TempDataDir data;
    save_store_profile(json::object{{"language", "tr"}, {"output_dir", "/ev/Masaüstü"}});
    // Fixes the exact bytes: two spaces of indentation, keys in insertion order, ü written as
    // itself and not as an escape, and a line break at the end.
    EXPECT_EQ(read_raw(app_paths().STORE_PROFILE_PATH),
              "{\n  \"language\": \"tr\",\n  \"output_dir\": \"/ev/Masaüstü\"\n}\n");
}

TEST(StoreProfile, UnknownKeysSurviveEveryWrite) {
    testing::TempDataDir data;
    write_raw(app_paths().STORE_PROFILE_PATH,
              R"({"future_flag": {"a": [1, 2]}, "language": "en", "startup_page": "last"})");
    json::object profile = load_store_profile();
    json::object copy = profile;
    // A new key goes to the end and the others keep their places, nested values included, which is
    // why last_nav_target comes last in the expected line.
    copy["last_nav_target"] = 4;
    save_store_profile(copy);
    const json::object reread = load_store_profile();
    EXPECT_EQ(json::dump_line(reread),
              R"({"future_flag": {"a": [1, 2]}, "language": "en", "startup_page": "last", "last_nav_target": 4})");
}

TEST(StoreProfile, AFailedWriteKeepsThePreviousFileWhole) {
    testing::TempDataDir data;
    save_store_profile(json::object{{"language", "de"}, {"startup_page", "last"}});
    const std::string before = read_raw(app_paths().STORE_PROFILE_PATH);
    {
        // The block limits the simulated write failure to this one save; it is over before the
        // checks below.
        testing::FailingFileWrites failing;
        EXPECT_THROW(save_store_profile(json::object{{"language", "en"}}), std::filesystem::filesystem_error);
    }
    EXPECT_EQ(read_raw(app_paths().STORE_PROFILE_PATH), before);
    // Counts every entry in the data folder, so a leftover beside the profile would make it 2.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(app_paths().DATA_DIR)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);  // no temporary file left behind
}

}  // namespace
}  // namespace tessellor
