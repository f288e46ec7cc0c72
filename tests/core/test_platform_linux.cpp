/*
 * Checks the Linux side of the platform layer: instance locking that lets every start through, an
 * empty locale name, and opening a folder through xdg-open. The opener is replaced by a script
 * placed first on PATH, which must happen before the call. The script writes its arguments to a
 * file, and the test waits for that file.
 */
#include "catalog_core/platform/platform.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace tessellor::platform {
namespace {

namespace fs = std::filesystem;

TEST(PlatformLinux, EveryStartIsTheFirstCopy) {
    const auto first = acquire_single_instance();
    // Taken while the first result is still held, so a real lock would refuse it.
    const auto second = acquire_single_instance();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(user_default_locale_name(), "");
}

TEST(PlatformLinux, FolderReachesTheOpenerAsOneArgumentWithoutAShell) {
    testing::TempDir bin;
    testing::TempDir work;
    const fs::path record = work.path() / "args.txt";
    {
        std::ofstream script(bin.path() / "xdg-open");
        // The move makes the record appear only once complete, so the wait below cannot read half
        // of it.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << record.string() << ".part\"\n"
               << "mv \"" << record.string() << ".part\" \"" << record.string() << "\"\n";
    }
    fs::permissions(bin.path() / "xdg-open", fs::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    ::setenv("PATH", (bin.path().string() + ":/usr/bin:/bin").c_str(), 1);

    // A shell would split this name at the blanks and run the touch; one argument with the exact
    // text rules that out.
    const fs::path folder = work.path() / "Çıktı $(touch pwned); x";
    EXPECT_TRUE(open_folder_in_shell(folder));
    ::setenv("PATH", saved.c_str(), 1);

    // Waits up to about four seconds.
    for (int i = 0; i < 400 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "1\n" + folder.string() + "\n");
    EXPECT_FALSE(fs::exists(work.path() / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

}  // namespace
}  // namespace tessellor::platform
