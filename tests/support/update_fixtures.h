#pragma once
// An update service on the fake: a manifest and an installer served over
// its HTTPS, and the settings that point the updater at them.

#include "tests/support/fake_backend.h"

#include <string>

namespace tessellor::testing {

inline constexpr const char* FAKE_MANIFEST_PATH = "/storage/v1/object/public/desktop-updates/latest.json";

// Deterministic installer bytes of the given size.
std::string fake_installer_bytes(std::size_t size);
// "/downloads/Tessellor-Setup-v<version>.exe".
std::string fake_installer_path(const std::string& version);

// A manifest offering the installer at fake_installer_path on the fake.
json::object update_manifest_for(const FakeBackend& fake, const std::string& version, const std::string& installer,
                                 const std::string& channel = "desktop-beta");

// Serves the manifest (as text, so tests can send anything) and the installer.
void serve_manifest_text(FakeBackend& fake, const std::string& text, int status = 200);
void serve_manifest(FakeBackend& fake, const json::object& manifest);
void serve_installer(FakeBackend& fake, const std::string& version, const std::string& bytes);

// Points TESSELLOR_UPDATE_MANIFEST_URL at a manifest address (the fake's by
// default) and the HTTPS client's CA bundle at the fake's certificate, for the
// scope's lifetime.
class UpdatesFromFake {
public:
    explicit UpdatesFromFake(const FakeBackend& fake, const std::string& manifest_url = {});
    ~UpdatesFromFake();
    UpdatesFromFake(const UpdatesFromFake&) = delete;
    UpdatesFromFake& operator=(const UpdatesFromFake&) = delete;

private:
    std::string previous_url_, previous_bundle_;
    bool had_url_ = false, had_bundle_ = false;
};

}  // namespace tessellor::testing
