#pragma once
// The program's fixed facts: version and title, colour palette, link settings,
// the environment settings and every path of the data and program folders.

#include <filesystem>
#include <mutex>
#include <string>

namespace tessellor {

inline constexpr const char* APP_VERSION = "0.59.1";
inline constexpr const char* APP_TITLE = "Tessellor v0.59.1";
inline constexpr const char* APP_ROOT_NAME = "Tessellor";

// Colour palette shared by every page.
inline constexpr const char* TL_BRAND_BLUE = "#4166F5";
inline constexpr const char* TL_BRAND_BLUE_HOVER = "#3154DD";
inline constexpr const char* TL_BRAND_PURPLE = "#8750F5";
inline constexpr const char* TL_SIDEBAR = "#11162B";
inline constexpr const char* TL_SIDEBAR_CARD = "#1B223C";
inline constexpr const char* TL_SIDEBAR_ACTIVE = "#253460";
inline constexpr const char* TL_SIDEBAR_MUTED = "#AAB5D0";
inline constexpr const char* TL_GREEN = TL_BRAND_BLUE;
inline constexpr const char* TL_GREEN_2 = TL_BRAND_BLUE;
inline constexpr const char* TL_GREEN_SOFT = "#EDF1FF";
inline constexpr const char* TL_BG = "#F4F6FB";
inline constexpr const char* TL_CARD = "#FFFFFF";
inline constexpr const char* TL_BORDER = "#E3E8F2";
inline constexpr const char* TL_TEXT = "#172038";
inline constexpr const char* TL_MUTED = "#758098";
inline constexpr const char* TL_WARNING = "#B98900";
inline constexpr const char* TL_DANGER = "#D72C0D";

// The maker's public links and mail addresses (deployment settings).
inline constexpr const char* KESTROVA_WEBSITE_URL = "https://kestrova.com";
inline constexpr const char* KESTROVA_INSTAGRAM_URL = "https://www.instagram.com/kestrova";
inline constexpr const char* KESTROVA_TIKTOK_URL = "https://www.tiktok.com/@kestrova";
inline constexpr const char* KESTROVA_YOUTUBE_URL = "https://www.youtube.com/@kestrova";
inline constexpr const char* KESTROVA_SUPPORT_EMAIL = "destek@kestrova.com";
inline constexpr const char* KESTROVA_FEEDBACK_EMAIL = "geribildirim@kestrova.com";
inline constexpr const char* KESTROVA_SECURITY_EMAIL = "guvenlik@kestrova.com";

// Built-in defaults of the account-service project (deployment settings).
inline constexpr const char* DEFAULT_KESTROVA_SUPABASE_URL = "https://kestrova-desktop.supabase.co";
inline constexpr const char* DEFAULT_KESTROVA_PUBLISHABLE_KEY = "sb_publishable_tessellor_desktop_client";
inline constexpr const char* DEFAULT_UPDATE_MANIFEST_URL =
    "https://kestrova-desktop.supabase.co/storage/v1/object/public/desktop-updates/latest.json";
inline constexpr const char* DEFAULT_UPDATE_CHANNEL = "desktop-beta";

// Environment settings, read once and fixed for the life of the process.
struct EnvironmentSettings {
    std::string KESTROVA_SUPABASE_URL;
    std::string KESTROVA_PUBLISHABLE_KEY;
    std::string TESSELLOR_BACKEND_URL;
    std::string TESSELLOR_UPDATE_MANIFEST_URL;
    std::string TESSELLOR_UPDATE_CHANNEL;
    std::string TESSELLOR_SHOPIFY_REVIEW_URL;
};

// Every path of the data root and the program folder.
struct AppPaths {
    std::filesystem::path DATA_ROOT;
    std::filesystem::path DATA_DIR;
    std::filesystem::path STORE_PROFILE_PATH;
    std::filesystem::path TENANT_CACHE_RESET_MARKER;
    std::filesystem::path WORKBOX_PATH;
    std::filesystem::path ACCOUNT_SESSION_PATH;
    std::filesystem::path CONFIG_PATH;
    std::filesystem::path AUDIT_LOG_PATH;
    std::filesystem::path LOCAL_CATALOG_DB_PATH;
    std::filesystem::path TAXONOMY_CACHE_DIR;
    std::filesystem::path BATCH_BACKUP_DIR;
    std::filesystem::path UPDATES_DIR;
    std::filesystem::path UPDATE_DOWNLOADS_DIR;
    // Program folder.
    std::filesystem::path PROGRAM_DIR;
    std::filesystem::path LOCALES_DIR;
    std::filesystem::path TAXONOMY_BUNDLE_DIR;
    std::filesystem::path BRANDING_DIR;
    std::filesystem::path VERSION_FILE;
};

const EnvironmentSettings& env_settings();
// WINDIR, read when an update is installed; C:\Windows when unset.
std::string windows_dir();
const AppPaths& app_paths();

// Reads the environment again and recomputes every path. Tests call it after
// pointing LOCALAPPDATA at a fresh folder; the program never does.
void reload_settings_for_tests();
// Makes dir the program folder (tests that ship their own packs or files).
void set_program_dir_for_tests(const std::filesystem::path& dir);

// The folder of the running executable.
std::filesystem::path executable_dir();

// Process-wide locks.
extern std::mutex ACCOUNT_REFRESH_LOCK;
extern std::mutex AUTH_GENERATION_LOCK;
// The auth generation, starting at 0; read and advanced only under AUTH_GENERATION_LOCK.
extern long long AUTH_GENERATION;

}  // namespace tessellor
