/*
 * Builds a pretend update release and serves it from the fake backend, then redirects the updater
 * to it through environment variables. The manifest carries the hash and size of the installer
 * bytes, so the same bytes must go to the manifest builder and to the installer route for the two
 * to agree. The redirect lasts as long as its scope object, which puts the earlier environment
 * back.
 */
#include "tests/support/update_fixtures.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/sha256.h"

#include <cstdlib>

namespace tessellor::testing {

std::string fake_installer_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    // An xorshift generator with a fixed seed: equal sizes give equal bytes, and a shorter result
    // is a prefix of a longer one. The seed must not be zero, or every byte would be zero.
    std::uint32_t state = 2463534242u;
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

std::string fake_installer_path(const std::string& version) { return "/downloads/Tessellor-Setup-v" + version + ".exe"; }

json::object update_manifest_for(const FakeBackend& fake, const std::string& version, const std::string& installer,
                                 const std::string& channel) {
    return json::object{{"version", version},
                        {"channel", channel},
                        {"installer_url", fake.base_url() + fake_installer_path(version)},
                        {"installer_sha256", sha256_hex(installer)},
                        {"size_bytes", static_cast<std::int64_t>(installer.size())},
                        {"notes", "Test build"}};
}

void serve_manifest_text(FakeBackend& fake, const std::string& text, int status) {
    // Captures copies, because the route answers after this function has returned.
    fake.add_route("GET", FAKE_MANIFEST_PATH, [text, status](FakeBackend&, const LoggedRequest&) {
        return RawReply{status, text, "application/json"};
    });
}

void serve_manifest(FakeBackend& fake, const json::object& manifest) { serve_manifest_text(fake, json::dump_line(manifest)); }

void serve_installer(FakeBackend& fake, const std::string& version, const std::string& bytes) {
    fake.add_route("GET", fake_installer_path(version), [bytes](FakeBackend&, const LoggedRequest&) {
        return RawReply{200, bytes, "application/octet-stream"};
    });
}

namespace {

// The flag tells an unset variable from an empty one, which restore must treat differently.
void remember(const char* name, std::string& value, bool& had) {
    const char* current = std::getenv(name);
    had = current != nullptr;
    if (had) value = current;
}

void restore(const char* name, const std::string& value, bool had) {
    if (had) ::setenv(name, value.c_str(), 1);
    else ::unsetenv(name);
}

}  // namespace

UpdatesFromFake::UpdatesFromFake(const FakeBackend& fake, const std::string& manifest_url) {
    remember("TESSELLOR_UPDATE_MANIFEST_URL", previous_url_, had_url_);
    remember("CURL_CA_BUNDLE", previous_bundle_, had_bundle_);
    const std::string url = manifest_url.empty() ? fake.base_url() + FAKE_MANIFEST_PATH : manifest_url;
    ::setenv("TESSELLOR_UPDATE_MANIFEST_URL", url.c_str(), 1);
    ::setenv("CURL_CA_BUNDLE", fake.ca_file().c_str(), 1);
    // Settings are reloaded only after both variables are in place.
    reload_settings_for_tests();
}

UpdatesFromFake::~UpdatesFromFake() {
    restore("TESSELLOR_UPDATE_MANIFEST_URL", previous_url_, had_url_);
    restore("CURL_CA_BUNDLE", previous_bundle_, had_bundle_);
    reload_settings_for_tests();
}

}  // namespace tessellor::testing
