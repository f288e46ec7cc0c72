/*
 * Resolves the environment settings and the folder layout on first use and keeps them in one
 * process-wide State. env_settings and app_paths hand out references into it, and compute_paths
 * derives the paths from the data root and the program folder. The test functions put new objects
 * in place and park the old ones in retired(). The process-wide locks and the auth generation are
 * defined here too.
 */
#include "catalog_core/base/constants.h"

#include "catalog_core/text/unicode_text.h"

#include <cstdlib>
#include <memory>
#include <shared_mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace tessellor {

std::mutex ACCOUNT_REFRESH_LOCK;
std::mutex AUTH_GENERATION_LOCK;
long long AUTH_GENERATION = 0;

namespace {

// Unicode white space, as everywhere else in the program.
std::string trim(std::string_view s) { return text::trim_space(s); }

// Lets a path that begins with a slash be joined without doubling it; text made of slashes alone
// ends up empty.
std::string strip_trailing_slashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

// The variable's value; nullptr when unset. Set but empty counts as set.
const char* env_raw(const char* name) { return std::getenv(name); }

EnvironmentSettings read_environment() {
    EnvironmentSettings e;
    const char* url = env_raw("KESTROVA_SUPABASE_URL");
    e.KESTROVA_SUPABASE_URL = strip_trailing_slashes(trim(url ? url : DEFAULT_KESTROVA_SUPABASE_URL));
    const char* key = env_raw("KESTROVA_PUBLISHABLE_KEY");
    e.KESTROVA_PUBLISHABLE_KEY = trim(key ? key : DEFAULT_KESTROVA_PUBLISHABLE_KEY);
    const char* backend = env_raw("TESSELLOR_BACKEND_URL");
    // Falls back to the URL resolved above, so that one must be set first.
    e.TESSELLOR_BACKEND_URL = backend ? strip_trailing_slashes(trim(backend)) : e.KESTROVA_SUPABASE_URL;
    const char* manifest = env_raw("TESSELLOR_UPDATE_MANIFEST_URL");
    e.TESSELLOR_UPDATE_MANIFEST_URL = trim(manifest ? manifest : DEFAULT_UPDATE_MANIFEST_URL);
    const char* channel = env_raw("TESSELLOR_UPDATE_CHANNEL");
    e.TESSELLOR_UPDATE_CHANNEL = channel ? trim(channel) : std::string();
    // Unlike the URLs, a channel that is set but blank also gets the default.
    if (e.TESSELLOR_UPDATE_CHANNEL.empty()) e.TESSELLOR_UPDATE_CHANNEL = DEFAULT_UPDATE_CHANNEL;
    const char* review = env_raw("TESSELLOR_SHOPIFY_REVIEW_URL");
    e.TESSELLOR_SHOPIFY_REVIEW_URL = review ? trim(review) : std::string();
    return e;
}

// An empty variable is passed over like an unset one; the last resort is the current folder.
std::filesystem::path home_dir() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const char* profile = std::getenv("USERPROFILE");
    if (profile && *profile) return profile;
    return std::filesystem::path(".");
}

// Only puts paths together and creates no folder. With LOCALAPPDATA unset and HOME=/home/u,
// DATA_DIR is /home/u/.local/share/Tessellor/data. LOCALAPPDATA wins on every platform, which lets
// tests redirect the data root.
AppPaths compute_paths(const std::filesystem::path& program_dir) {
    AppPaths p;
    const char* local = std::getenv("LOCALAPPDATA");
    std::filesystem::path parent = (local && *local) ? std::filesystem::path(local)
                                                     : home_dir() / ".local" / "share";
    p.DATA_ROOT = parent / APP_ROOT_NAME;
    p.DATA_DIR = p.DATA_ROOT / "data";
    p.STORE_PROFILE_PATH = p.DATA_DIR / "store_profile.json";
    p.TENANT_CACHE_RESET_MARKER = p.DATA_DIR / ".tenant_cache_reset_v053";
    p.WORKBOX_PATH = p.DATA_DIR / "workbox.json";
    p.ACCOUNT_SESSION_PATH = p.DATA_DIR / "kestrova_session.json";
    p.CONFIG_PATH = p.DATA_DIR / "connection.json";
    p.AUDIT_LOG_PATH = p.DATA_DIR / "audit_log.jsonl";
    p.LOCAL_CATALOG_DB_PATH = p.DATA_DIR / "catalog_cache.sqlite3";
    p.TAXONOMY_CACHE_DIR = p.DATA_DIR / "taxonomy";
    p.BATCH_BACKUP_DIR = p.DATA_ROOT / "backups";
    p.UPDATES_DIR = p.DATA_ROOT / "updates";
    p.UPDATE_DOWNLOADS_DIR = p.UPDATES_DIR / "downloads";
    p.PROGRAM_DIR = program_dir;
    p.LOCALES_DIR = program_dir / "locales";
    p.TAXONOMY_BUNDLE_DIR = program_dir / "taxonomy";
    p.BRANDING_DIR = program_dir / "assets" / "branding";
    p.VERSION_FILE = program_dir / "VERSION.txt";
    return p;
}

struct State {
    std::shared_ptr<const EnvironmentSettings> env;
    std::shared_ptr<const AppPaths> paths;
};

State& state() {
    static State s{std::make_shared<const EnvironmentSettings>(read_environment()),
                   std::make_shared<const AppPaths>(compute_paths(executable_dir()))};
    return s;
}

}  // namespace

// Follows the Linux link to the running binary. If that fails, the current folder is used, and an
// empty path if even that cannot be read.
std::filesystem::path executable_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

const EnvironmentSettings& env_settings() { return *state().env; }

std::string windows_dir() {
    const char* windir = std::getenv("WINDIR");
    return windir ? std::string(windir) : std::string("C:\\Windows");
}
const AppPaths& app_paths() { return *state().paths; }

// Replaced settings stay alive: callers may still hold references to them.
std::vector<State>& retired() {
    // Each kept State shares ownership of its settings and paths, which is what holds old
    // references valid.
    static std::vector<State> r;
    return r;
}

// Call it while no other thread uses the settings, as the pointers are replaced without a lock.
void reload_settings_for_tests() {
    retired().push_back(state());
    // Taken from the current paths rather than the executable, so a folder set by
    // set_program_dir_for_tests survives the reload.
    auto program_dir = state().paths->PROGRAM_DIR;
    state().env = std::make_shared<const EnvironmentSettings>(read_environment());
    state().paths = std::make_shared<const AppPaths>(compute_paths(program_dir));
}

void set_program_dir_for_tests(const std::filesystem::path& dir) {
    retired().push_back(state());
    // Replaces the paths alone; the environment settings stay as last read, though LOCALAPPDATA
    // and HOME are looked up afresh.
    state().paths = std::make_shared<const AppPaths>(compute_paths(dir));
}

}  // namespace tessellor
