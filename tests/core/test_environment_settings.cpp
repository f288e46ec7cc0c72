/*
 * Checks how environment variables turn into settings, data paths and the Windows folder. Settings
 * and paths are loaded values, so a scope object first puts the variables in place and reloads,
 * the test then reads through env_settings() or app_paths(), and the destructor restores the
 * variables and reloads again. The Windows folder test works without a reload and saves its one
 * variable itself. Setting and unsetting use POSIX calls.
 */
#include "catalog_core/base/constants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tessellor {
namespace {

// A variable that a case sets must be listed here, since just these names are cleared beforehand
// and restored afterwards.
const char* const VARIABLES[] = {
    "KESTROVA_SUPABASE_URL", "KESTROVA_PUBLISHABLE_KEY", "TESSELLOR_BACKEND_URL", "TESSELLOR_UPDATE_MANIFEST_URL",
    "TESSELLOR_UPDATE_CHANNEL", "TESSELLOR_SHOPIFY_REVIEW_URL", "LOCALAPPDATA", "HOME",
};

// Sets exactly the given variables (the others unset) for one scope.
class ScopedEnvironment {
public:
    // Saves and clears first, then sets a fixed HOME, then the case's own values, so that a case
    // could still replace HOME. The reload comes last because it has to see the finished
    // environment.
    explicit ScopedEnvironment(const std::vector<std::pair<const char*, const char*>>& values) {
        for (const char* name : VARIABLES) {
            const char* v = std::getenv(name);
            // The text is copied before the variable is unset, as the pointer from getenv may not
            // outlive that. An empty optional records "was not set", which differs from "set to
            // empty".
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("HOME", "/home/satici", 1);
        for (const auto& [name, value] : values) ::setenv(name, value, 1);
        reload_settings_for_tests();
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        // Without this reload, later tests would keep reading the settings of the finished case.
        reload_settings_for_tests();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// One row of the settings table. A variable missing from the values is unset, while one given as
// "" is set but empty; several cases depend on that difference. The member pointer picks which
// setting to compare.
struct EnvCase {
    const char* label;
    std::vector<std::pair<const char*, const char*>> values;
    std::string EnvironmentSettings::*field;
    std::string expected;
};

TEST(EnvironmentSettings, DefaultsAndProcessing) {
    using E = EnvironmentSettings;
    const std::string default_url = DEFAULT_KESTROVA_SUPABASE_URL;
    const std::vector<EnvCase> cases = {
        {"url default", {}, &E::KESTROVA_SUPABASE_URL, default_url},
        {"url two trailing slashes", {{"KESTROVA_SUPABASE_URL", " https://x.supabase.co// "}}, &E::KESTROVA_SUPABASE_URL,
         "https://x.supabase.co"},
        {"key trimmed", {{"KESTROVA_PUBLISHABLE_KEY", "\tsb_key \n"}}, &E::KESTROVA_PUBLISHABLE_KEY, "sb_key"},
        {"key default", {}, &E::KESTROVA_PUBLISHABLE_KEY, DEFAULT_KESTROVA_PUBLISHABLE_KEY},
        {"backend follows url", {{"KESTROVA_SUPABASE_URL", "https://x.supabase.co/"}}, &E::TESSELLOR_BACKEND_URL,
         "https://x.supabase.co"},
        {"backend unset gives url", {}, &E::TESSELLOR_BACKEND_URL, default_url},
        {"backend empty stays empty", {{"TESSELLOR_BACKEND_URL", ""}}, &E::TESSELLOR_BACKEND_URL, ""},
        {"backend processed", {{"TESSELLOR_BACKEND_URL", " http://b.test/// "}}, &E::TESSELLOR_BACKEND_URL,
         "http://b.test"},
        {"manifest default ignores url", {{"KESTROVA_SUPABASE_URL", "https://other.test"}},
         &E::TESSELLOR_UPDATE_MANIFEST_URL, DEFAULT_UPDATE_MANIFEST_URL},
        {"manifest trimmed", {{"TESSELLOR_UPDATE_MANIFEST_URL", " https://m.test/latest.json "}},
         &E::TESSELLOR_UPDATE_MANIFEST_URL, "https://m.test/latest.json"},
        {"manifest set empty", {{"TESSELLOR_UPDATE_MANIFEST_URL", ""}}, &E::TESSELLOR_UPDATE_MANIFEST_URL, ""},
        {"channel default", {}, &E::TESSELLOR_UPDATE_CHANNEL, "desktop-beta"},
        {"channel blank", {{"TESSELLOR_UPDATE_CHANNEL", "   "}}, &E::TESSELLOR_UPDATE_CHANNEL, "desktop-beta"},
        {"channel empty", {{"TESSELLOR_UPDATE_CHANNEL", ""}}, &E::TESSELLOR_UPDATE_CHANNEL, "desktop-beta"},
        {"channel trimmed", {{"TESSELLOR_UPDATE_CHANNEL", " stable "}}, &E::TESSELLOR_UPDATE_CHANNEL, "stable"},
        {"channel unicode blank", {{"TESSELLOR_UPDATE_CHANNEL", "\u00a0\u3000"}}, &E::TESSELLOR_UPDATE_CHANNEL,
         "desktop-beta"},
        {"review default empty", {}, &E::TESSELLOR_SHOPIFY_REVIEW_URL, ""},
        {"review trimmed", {{"TESSELLOR_SHOPIFY_REVIEW_URL", " https://r.test "}}, &E::TESSELLOR_SHOPIFY_REVIEW_URL,
         "https://r.test"},
    };
    for (const auto& c : cases) {
        // Built inside the loop so that each case is undone before the next one starts.
        ScopedEnvironment env(c.values);
        EXPECT_EQ(env_settings().*c.field, c.expected) << c.label;
    }
}

TEST(EnvironmentSettings, DataRootFollowsLocalAppData) {
    // An empty LOCALAPPDATA counts as unset, and both lead to the folder under the fixed HOME.
    const std::vector<std::pair<std::vector<std::pair<const char*, const char*>>, std::string>> cases = {
        {{{"LOCALAPPDATA", "/tmp/lad"}}, "/tmp/lad/Tessellor"},
        {{{"LOCALAPPDATA", ""}}, "/home/satici/.local/share/Tessellor"},
        {{}, "/home/satici/.local/share/Tessellor"},
    };
    for (const auto& [values, expected] : cases) {
        ScopedEnvironment env(values);
        const AppPaths& p = app_paths();
        EXPECT_EQ(p.DATA_ROOT.string(), expected);
        EXPECT_EQ(p.STORE_PROFILE_PATH, p.DATA_ROOT / "data" / "store_profile.json");
        EXPECT_EQ(p.TENANT_CACHE_RESET_MARKER, p.DATA_ROOT / "data" / ".tenant_cache_reset_v053");
        EXPECT_EQ(p.BATCH_BACKUP_DIR, p.DATA_ROOT / "backups");
        // This holds only if the folder does not already exist on the machine running the test.
        EXPECT_FALSE(std::filesystem::exists(p.DATA_ROOT));  // nothing is created at load
    }
}

TEST(EnvironmentSettings, WindowsFolderForTheUpdater) {
    const char* saved = std::getenv("WINDIR");
    // Copied because the calls below may invalidate the pointer; afterwards the pointer is used
    // just to tell whether the variable was set.
    const std::string previous = saved ? saved : "";
    ::unsetenv("WINDIR");
    EXPECT_EQ(windows_dir(), "C:\\Windows");
    ::setenv("WINDIR", "D:\\Win", 1);
    // The second value shows up without a reload, so windows_dir() must read the variable on each
    // call.
    EXPECT_EQ(windows_dir(), "D:\\Win");
    if (saved) ::setenv("WINDIR", previous.c_str(), 1);
    else ::unsetenv("WINDIR");
}

}  // namespace
}  // namespace tessellor
