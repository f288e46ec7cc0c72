// The updater: version rules, manifest validation, the manifest fetch and the
// verified download against an update service on the fake, the apply script
// and the hand-over's refusal outside the installed Windows program.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/base/sha256.h"
#include "catalog_core/updater/apply_script.h"
#include "catalog_core/updater/remote_updater.h"
#include "catalog_core/updater/update_error.h"
#include "catalog_core/updater/update_handover.h"
#include "catalog_core/updater/update_version.h"
#include "tests/support/fake_backend.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/update_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using testing::fake_installer_bytes;
using testing::update_manifest_for;

// Takes the updater through its stages: comparing versions, validating a manifest, fetching it,
// downloading the installer, writing the apply script and building its parameters. The network
// tests share a fixture whose fake service hands out manifests and installers, and they judge the
// updater by its result, the requests logged and the files left in the download folder. Failures
// are compared by exact text through this helper, which returns the message of an UpdateError,
// marks other exceptions with "other: " and gives "(none)" when nothing was thrown, so a wrong
// exception type cannot pass for the right one.
std::string error_of(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const UpdateError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "(none)";
}

// Binary mode keeps line ends and the byte order mark as they are on disk. A file that cannot be
// opened reads as empty text.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

TEST(UpdateVersion, ValidFormsAndOrder) {
    for (const char* good : {"0.59", "0.59.1", " 1.2.3 ", "10.0.0"}) EXPECT_NO_THROW(_validated_version(good)) << good;
    // Two or three purely numeric parts are needed. The last case has the right shape, but its
    // first number has twenty digits and is too large for 64 bits.
    for (const char* bad : {"", "1", "1.2.3.4", "1.2b", "1..2", ".1.2", "v1.2", "1.2.", "1,2", "99999999999999999999.1"}) {
        EXPECT_EQ(error_of([&] { _validated_version(bad); }), "Update version is invalid.") << bad;
    }
    EXPECT_EQ(_validated_version(" 0.59 "), "0.59");
    // A missing third part counts as 0, which is why 0.59 and 0.59.0 are equal in the table below.
    EXPECT_EQ(_version_tuple("0.59"), (VersionNumbers{0, 59, 0}));
    // Parts compare as numbers from left to right: 0.10.0 is newer than 0.9.0 because 10 > 9,
    // although it sorts first as text.
    const struct {
        const char* remote;
        const char* current;
        bool newer;
    } cases[] = {{"0.59.1", "0.59.1", false}, {"0.59", "0.59.0", false}, {"0.59.2", "0.59.1", true},
                 {"0.60", "0.59.9", true},    {"1.0", "0.99.99", true},  {"0.10.0", "0.9.0", true},
                 {"0.58.9", "0.59", false}};
    for (const auto& c : cases) EXPECT_EQ(is_newer_version(c.remote, c.current), c.newer) << c.remote << " " << c.current;
    EXPECT_EQ(error_of([] { is_newer_version("1.2.3.4", "0.59"); }), "Update version is invalid.");
}

// A manifest that passes validation. The tests change single fields of a fresh copy, so a failure
// can be traced to the changed field.
json::object good_manifest() {
    return json::object{{"version", "0.60.0"},
                        {"channel", "desktop-beta"},
                        {"installer_url", "https://updates.example/Tessellor-Setup.exe"},
                        {"installer_sha256", std::string(64, 'a')},
                        {"size_bytes", 1024}};
}

TEST(UpdateManifest, ValidationRulesFirstFailureWins) {
    const std::string sha(64, 'a');
    // The sizes mark the edges: 0 is too small, and 262144001 is one byte more than 250 MiB (250 *
    // 1048576 = 262144000). A size given as text must be a whole number, so "12.5" is refused.
    const struct {
        const char* field;
        json::value value;
        const char* message;
    } cases[] = {
        {"version", "", "Update manifest version/channel missing."},
        {"channel", "  ", "Update manifest version/channel missing."},
        {"version", "1.2b", "Update version is invalid."},
        {"version", true, "Update version is invalid."},
        {"installer_url", "http://updates.example/x.exe", "Update installer URL must use HTTPS."},
        {"installer_sha256", json::value(std::string(63, 'a')), "Update installer SHA-256 is invalid."},
        {"installer_sha256", json::value(std::string(65, 'a')), "Update installer SHA-256 is invalid."},
        {"installer_sha256", json::value(std::string(63, 'a') + "g"), "Update installer SHA-256 is invalid."},
        {"size_bytes", 0, "Update installer size is invalid."},
        {"size_bytes", 262144001, "Update installer size is invalid."},
        {"size_bytes", "many", "Update installer size is invalid."},
        {"size_bytes", "12.5", "Update installer size is invalid."},
        {"size_bytes", nullptr, "Update installer size is invalid."},
    };
    for (const auto& c : cases) {
        // Starting from a good manifest each time keeps the previous case's bad value out of this
        // one.
        json::object manifest = good_manifest();
        manifest[c.field] = c.value;
        EXPECT_EQ(error_of([&] { UpdateManifest::from_dict(manifest); }), c.message)
            << c.field << " = " << json::dump_line(c.value);
    }
    EXPECT_EQ(error_of([] { UpdateManifest::from_dict(json::array{}); }), "Update manifest must be a JSON object.");
    // With two bad fields the address is reported and not the size, which fixes the order of the
    // checks.
    json::object both_wrong = good_manifest();
    both_wrong["installer_url"] = "ftp://x";
    both_wrong["size_bytes"] = 0;
    EXPECT_EQ(error_of([&] { UpdateManifest::from_dict(both_wrong); }), "Update installer URL must use HTTPS.");
}

TEST(UpdateManifest, FieldsAsTheyAreRead) {
    json::object data = good_manifest();
    data["version"] = 0.6;  // a number is taken as its text
    data["channel"] = " desktop-beta ";
    // The scheme is recognised in any case, but the address keeps its spelling; only the
    // surrounding spaces go.
    data["installer_url"] = " HTTPS://updates.example/x.exe ";
    // The digest is brought to lower case, so a manifest in capitals still matches a digest
    // computed in lower case.
    data["installer_sha256"] = std::string(64, 'A');
    // The fraction of a number is cut off, giving 262144000, the largest size in these tests that
    // is accepted.
    data["size_bytes"] = 262144000.9;
    data["notes"] = "  Yeni sürüm  ";
    // This field is read by truthiness: a non-empty text counts as true, whatever it says. The
    // loop below goes through the values that count as false.
    data["mandatory"] = "yes";
    data["unknown"] = 1;
    const UpdateManifest m = UpdateManifest::from_dict(data);
    EXPECT_EQ(m.version, "0.6");
    EXPECT_EQ(m.channel, "desktop-beta");
    EXPECT_EQ(m.installer_url, "HTTPS://updates.example/x.exe");
    EXPECT_EQ(m.installer_sha256, std::string(64, 'a'));
    EXPECT_EQ(m.size_bytes, 262144000);
    EXPECT_EQ(m.notes, "Yeni sürüm");
    EXPECT_TRUE(m.mandatory);
    data["size_bytes"] = " 2048 ";
    EXPECT_EQ(UpdateManifest::from_dict(data).size_bytes, 2048);
    for (json::value falsy : {json::value(false), json::value(nullptr), json::value(0), json::value(""),
                              json::value(json::array{}), json::value(json::object{})}) {
        data["mandatory"] = falsy;
        EXPECT_FALSE(UpdateManifest::from_dict(data).mandatory) << json::dump_line(falsy);
    }
    // Both fields are optional, and leaving them out gives false and an empty text.
    data.erase("mandatory");
    data.erase("notes");
    EXPECT_FALSE(UpdateManifest::from_dict(data).mandatory);
    EXPECT_EQ(UpdateManifest::from_dict(data).notes, "");
}

TEST(RemoteUpdaterSettings, HttpsOnlyChannelAndTimeOut) {
    EXPECT_EQ(error_of([] { RemoteUpdater("http://updates.example/latest.json"); }),
              "Update manifest URL must use HTTPS.");
    EXPECT_EQ(error_of([] { RemoteUpdater("  "); }), "Update manifest URL must use HTTPS.");
    // A blank channel falls back to desktop-beta, and a time-out of 2 is raised to 5.
    const RemoteUpdater upper(" HTTPS://updates.example/latest.json ", "  ", 2);
    EXPECT_EQ(upper.manifest_url(), "HTTPS://updates.example/latest.json");
    EXPECT_EQ(upper.channel(), "desktop-beta");
    EXPECT_EQ(upper.timeout(), 5);
    EXPECT_EQ(RemoteUpdater("https://u.example/m.json", " stable ").channel(), "stable");
}

// Gives each test its own data folder and its own fake service. The members are built in the order
// they stand and torn down in reverse, so updates, which is given the fake, goes before it does.
class UpdateServiceTest : public ::testing::Test {
protected:
    // The constructor accepts HTTPS addresses only, so the fake's base address has to be one. The
    // defaults match the manifests the fixtures serve.
    RemoteUpdater updater(const std::string& path = testing::FAKE_MANIFEST_PATH, const std::string& channel = "desktop-beta") {
        return RemoteUpdater(fake.base_url() + path, channel, 5);
    }
    fs::path downloads() const { return app_paths().UPDATE_DOWNLOADS_DIR; }
    // A download folder that does not exist yields an empty list, because the error code overload
    // gives an end iterator instead of throwing. Sorting is needed since directory order is
    // unspecified.
    std::vector<std::string> download_folder_names() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(downloads(), ec)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TempDataDir data;
    testing::FakeBackend fake;
    testing::UpdatesFromFake updates{fake};
};

TEST_F(UpdateServiceTest, FetchesTheManifestWithoutCacheAndWithItsHeaders) {
    const std::string installer = fake_installer_bytes(100);
    testing::serve_manifest(fake, update_manifest_for(fake, "0.60.0", installer));
    const UpdateManifest m = updater().fetch_manifest();
    EXPECT_EQ(m.version, "0.60.0");
    EXPECT_EQ(m.installer_sha256, sha256_hex(installer));
    EXPECT_EQ(m.size_bytes, 100);
    // The log shows what was really sent: one request, with headers that ask caches for a fresh
    // copy and a time parameter that makes the address differ between fetches.
    const auto sent = fake.requests_to(testing::FAKE_MANIFEST_PATH);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("user-agent"), "Tessellor-Desktop-Updater");
    EXPECT_EQ(sent[0].header("accept"), "application/json, application/octet-stream;q=0.9, */*;q=0.1");
    EXPECT_EQ(sent[0].header("cache-control"), "no-cache");
    EXPECT_EQ(sent[0].header("pragma"), "no-cache");
    ASSERT_TRUE(sent[0].query.contains("t"));
    EXPECT_FALSE(sent[0].query.at("t").empty());

    // An address that has a query already gets the time joined with "&".
    fake.clear_log();
    updater(std::string(testing::FAKE_MANIFEST_PATH) + "?channel=beta").fetch_manifest();
    const auto second = fake.requests_to(testing::FAKE_MANIFEST_PATH);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].query.at("channel"), "beta");
    EXPECT_TRUE(second[0].query.contains("t"));
}

TEST_F(UpdateServiceTest, CheckOffersOnlyNewerBuilds) {
    const std::string installer = fake_installer_bytes(10);
    // Equal and older builds yield no value: against 0.59.1, the version 0.59 counts as 0.59.0 and
    // is older.
    for (const auto& [version, offered] : std::vector<std::pair<std::string, bool>>{
             {"0.59.1", false}, {"0.59", false}, {"0.59.2", true}, {"0.60", true}}) {
        testing::serve_manifest(fake, update_manifest_for(fake, version, installer));
        const auto found = updater().check("0.59.1");
        EXPECT_EQ(found.has_value(), offered) << version;
        if (found) EXPECT_EQ(found->version, version);
    }
}

TEST_F(UpdateServiceTest, ManifestFailuresHaveTheirMessages) {
    const std::string valid = json::dump_line(update_manifest_for(fake, "0.60.0", "x"));
    // Exactly 256 KiB is read; one byte more is refused.
    std::string full = valid;
    // Spaces after the closing brace are still valid JSON, so the padded manifest parses, and the
    // size alone decides between this fetch and the next.
    full.resize(UPDATE_MANIFEST_MAX_BYTES, ' ');
    testing::serve_manifest_text(fake, full);
    EXPECT_EQ(updater().fetch_manifest().version, "0.60.0");
    testing::serve_manifest_text(fake, full + " ");
    EXPECT_EQ(error_of([&] { updater().fetch_manifest(); }), "Update manifest is unexpectedly large.");

    // The second body is a valid manifest behind a byte order mark, and the third holds a byte
    // that is not UTF-8. Both count as invalid JSON, while a well-formed array gets as far as the
    // object check.
    const std::pair<std::string, std::string> bodies[] = {
        {"{not json", "Update manifest JSON is invalid."},
        {"\xEF\xBB\xBF" + valid, "Update manifest JSON is invalid."},
        {"{\"version\": \"0.60\", \"note\": \"\xff\"}", "Update manifest JSON is invalid."},
        {"[1, 2]", "Update manifest must be a JSON object."},
    };
    for (const auto& [body, message] : bodies) {
        testing::serve_manifest_text(fake, body);
        EXPECT_EQ(error_of([&] { updater().fetch_manifest(); }), message) << body;
    }
    testing::serve_manifest_text(fake, valid, 404);
    EXPECT_EQ(error_of([&] { updater().fetch_manifest(); }), "Update manifest HTTP 404.");
    testing::serve_manifest_text(fake, valid);
    EXPECT_EQ(error_of([&] { updater(testing::FAKE_MANIFEST_PATH, "desktop-stable").fetch_manifest(); }),
              "Update channel does not match this build.");
    // Channels are compared exactly, so a difference in capitals is a mismatch.
    EXPECT_EQ(error_of([&] { updater(testing::FAKE_MANIFEST_PATH, "Desktop-Beta").fetch_manifest(); }),
              "Update channel does not match this build.");

    // A redirect to plain HTTP is never followed.
    fake.add_route("GET", "/moved.json", [](testing::FakeBackend& f, const testing::LoggedRequest&) {
        // The target lies on the same host and differs by its scheme, which is what the message
        // reports.
        return testing::RawReply{302, "", "text/plain", {{"Location", "http://127.0.0.1:" + std::to_string(f.port()) + "/x.json"}}};
    });
    EXPECT_EQ(error_of([&] { updater("/moved.json").fetch_manifest(); }), "Update manifest redirected away from HTTPS.");
    // An HTTPS redirect is followed.
    fake.add_route("GET", "/moved-safely.json", [](testing::FakeBackend& f, const testing::LoggedRequest&) {
        return testing::RawReply{302, "", "text/plain", {{"Location", f.base_url() + testing::FAKE_MANIFEST_PATH}}};
    });
    EXPECT_EQ(updater("/moved-safely.json").fetch_manifest().version, "0.60.0");

    // Nothing is expected to listen on this port, so the connection fails. Just the start of the
    // message is compared, because the rest depends on the transport and the system.
    const std::string unreachable = error_of([] { RemoteUpdater("https://127.0.0.1:9/latest.json", "", 5).fetch_manifest(); });
    EXPECT_EQ(unreachable.rfind("Update service unavailable: ", 0), 0u) << unreachable;
}

TEST_F(UpdateServiceTest, AnHttpManifestAddressSendsNoRequest) {
    testing::serve_manifest(fake, update_manifest_for(fake, "0.60.0", "x"));
    // This is the fake's own host, port and path with a valid manifest behind it, so the scheme is
    // the one thing wrong. The empty log then shows that the refusal came before any connection.
    const std::string plain = "http://127.0.0.1:" + std::to_string(fake.port()) + testing::FAKE_MANIFEST_PATH;
    EXPECT_EQ(error_of([&] { RemoteUpdater(plain).check("0.59.1"); }), "Update manifest URL must use HTTPS.");
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(UpdateServiceTest, DownloadIsVerifiedAndReportedBlockByBlock) {
    // Three full blocks and a rest of 12345 bytes, so four progress reports are due, the last for
    // a block that is not full.
    const std::string installer = fake_installer_bytes(3 * UPDATE_DOWNLOAD_BLOCK_BYTES + 12345);
    const UpdateManifest manifest = UpdateManifest::from_dict(update_manifest_for(fake, "0.60.0", installer));
    testing::serve_installer(fake, "0.60.0", installer);
    fs::create_directories(downloads());
    // Leftovers under both names, the partial and the final one, must be replaced and not appended
    // to. The comparison with the full installer below would show any old bytes.
    std::ofstream(downloads() / "Tessellor-Setup-v0.60.0.exe.part") << "left by an earlier run";
    std::ofstream(downloads() / "Tessellor-Setup-v0.60.0.exe") << "an earlier download";

    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    const fs::path got = updater().download_installer(manifest, downloads(), [&](std::int64_t done, std::int64_t total) {
        reports.emplace_back(done, total);
    });
    EXPECT_EQ(got, fs::absolute(downloads() / "Tessellor-Setup-v0.60.0.exe"));
    EXPECT_EQ(file_text(got), installer);
    EXPECT_EQ(download_folder_names(), std::vector<std::string>{"Tessellor-Setup-v0.60.0.exe"});
    const auto total = static_cast<std::int64_t>(installer.size());
    const auto block = static_cast<std::int64_t>(UPDATE_DOWNLOAD_BLOCK_BYTES);
    // Each report carries the running sum and not the block's own size, and the last one reaches
    // the total exactly.
    EXPECT_EQ(reports, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                           {block, total}, {2 * block, total}, {3 * block, total}, {total, total}}));
    const auto sent = fake.requests_to(testing::fake_installer_path("0.60.0"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("user-agent"), "Tessellor-Desktop-Updater");
}

// Every refused download leaves nothing behind: no partial file, no installer.
TEST_F(UpdateServiceTest, RefusedDownloadsLeaveNoFile) {
    const std::string installer = fake_installer_bytes(2 * UPDATE_DOWNLOAD_BLOCK_BYTES);
    // Twice the expected size, which ends in a message of its own. An excess of a single byte is
    // reported by the comparison of sizes instead.
    const std::string bigger = fake_installer_bytes(4 * UPDATE_DOWNLOAD_BLOCK_BYTES);
    const auto size = static_cast<std::int64_t>(installer.size());
    struct Case {
        const char* label;
        std::string served;
        std::function<void(UpdateManifest&)> change;
        std::string message;
    };
    // The bad digest has the right form, 64 hex digits, so the failure lies in the comparison with
    // the downloaded bytes. The missing case asks for an address that has no route.
    const std::vector<Case> cases = {
        {"bad digest", installer, [](UpdateManifest& m) { m.installer_sha256 = std::string(64, '0'); },
         "Update SHA-256 verification failed."},
        {"one byte short", installer.substr(0, installer.size() - 1), [](UpdateManifest&) {},
         "Update size mismatch (" + std::to_string(size - 1) + " != " + std::to_string(size) + ")."},
        {"one byte long", installer + "x", [](UpdateManifest&) {},
         "Update size mismatch (" + std::to_string(size + 1) + " != " + std::to_string(size) + ")."},
        {"far too long", bigger, [](UpdateManifest&) {}, "Downloaded update is larger than expected."},
        {"missing", "", [](UpdateManifest& m) { m.installer_url += ".missing"; }, "Update download HTTP 404."},
    };
    for (const Case& c : cases) {
        testing::serve_installer(fake, "0.60.0", c.served);
        UpdateManifest manifest = UpdateManifest::from_dict(update_manifest_for(fake, "0.60.0", installer));
        // The change comes after validation, so it alters the manifest object directly and
        // from_dict has no chance to reject it first.
        c.change(manifest);
        EXPECT_EQ(error_of([&] { updater().download_installer(manifest, downloads()); }), c.message) << c.label;
        // Checked after each case and not once at the end, so that a leftover is reported with the
        // case that made it.
        EXPECT_TRUE(download_folder_names().empty()) << c.label;
    }
    fake.add_route("GET", "/moved.exe", [](testing::FakeBackend& f, const testing::LoggedRequest&) {
        return testing::RawReply{301, "", "text/plain", {{"Location", "http://127.0.0.1:" + std::to_string(f.port()) + "/x.exe"}}};
    });
    UpdateManifest moved = UpdateManifest::from_dict(update_manifest_for(fake, "0.60.0", installer));
    moved.installer_url = fake.base_url() + "/moved.exe";
    EXPECT_EQ(error_of([&] { updater().download_installer(moved, downloads()); }),
              "Update download redirected away from HTTPS.");
    EXPECT_TRUE(download_folder_names().empty());
}

TEST_F(UpdateServiceTest, ACancelledDownloadLeavesNoFile) {
    const std::string installer = fake_installer_bytes(3 * UPDATE_DOWNLOAD_BLOCK_BYTES);
    testing::serve_installer(fake, "0.60.0", installer);
    const UpdateManifest manifest = UpdateManifest::from_dict(update_manifest_for(fake, "0.60.0", installer));
    // The callback throws on the first block only. If the download carried on regardless, later
    // reports would push the count past 1.
    int blocks = 0;
    EXPECT_THROW(updater().download_installer(manifest, downloads(),
                                              [&](std::int64_t, std::int64_t) {
                                                  if (++blocks == 1) throw OperationCancelled();
                                              }),
                 OperationCancelled);
    EXPECT_EQ(blocks, 1);
    EXPECT_TRUE(download_folder_names().empty());
}

// The script's text: the parameters, the installer's switches, and every
// stop after the program closed starting the old program again.
TEST(UpdateApplyScript, WrittenWithItsMarkAndItsSafeguards) {
    testing::TempDir folder;
    // The updates folder does not exist yet, so the helper has to create it before writing.
    const fs::path path = write_apply_helper(folder.path() / "updates" / "apply_v0.60.0.ps1");
    const std::string written = file_text(path);
    // Windows PowerShell reads a script without this mark in the system's code page, which would
    // garble text outside ASCII. The mark is added on writing and is not part of
    // update_apply_script().
    ASSERT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
    const std::string script = written.substr(3);
    EXPECT_EQ(script, update_apply_script());
    for (const char* parameter : {"[string]$Installer", "[string]$ExpectedSha", "[string]$ExpectedVersion",
                                  "[string]$AppDir", "[string]$AppExe", "[string]$BackupDir", "[int]$ParentPid"}) {
        EXPECT_NE(script.find("[Parameter(Mandatory = $true)]" + std::string(parameter)), std::string::npos) << parameter;
    }
    EXPECT_NE(script.find("$ErrorActionPreference = 'Stop'"), std::string::npos);
    EXPECT_NE(script.find("'/VERYSILENT', '/SUPPRESSMSGBOXES', '/NORESTART', '/CLOSEAPPLICATIONS', '/SP-', ('/LOG=\"' + $log + '\"')"),
              std::string::npos);

    std::vector<std::string> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Finds the first line at or after from that holds the text. When there is none it returns
    // lines.size(), which lies past every real line, so a "comes before" check fails if its
    // left-hand text is missing.
    auto line_of = [&](const std::string& text, std::size_t from = 0) {
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i].find(text) != std::string::npos) return i;
        }
        return lines.size();
    };
    const std::size_t stop_function = line_of("function Stop-Update(");
    const std::size_t wait = line_of("while (Get-Process -Id $ParentPid");
    // Later checks use these positions as bounds, so the test stops here if the order does not
    // hold.
    ASSERT_LT(stop_function, wait);
    // Stop-Update starts the old program on every call, restored first when asked.
    const std::size_t stop_end = line_of("exit $Code", stop_function);
    ASSERT_LT(stop_end, wait);
    // Both searches begin inside the function, so its calls are found and not an earlier mention
    // of the same names.
    EXPECT_LT(line_of("Restore-ProgramFolder", stop_function), line_of("Start-OldProgram", stop_function));
    EXPECT_LT(line_of("Start-OldProgram", stop_function), stop_end);

    // The only throw is the wait, while the program still runs and nothing changed.
    std::size_t throws = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("throw") == std::string::npos) continue;
        ++throws;
        // The throw has to stand directly below the head of the waiting loop.
        EXPECT_EQ(i, wait + 1) << lines[i];
    }
    EXPECT_EQ(throws, 1u);
    EXPECT_NE(lines[wait + 1].find("'Tessellor did not close in time.'"), std::string::npos);

    // After the wait, every stop goes through Stop-Update: each catch block
    // and each failed test calls it, and the only other exit is the success.
    std::size_t exits = 0;
    // Counting starts at the wait, which leaves out the exit inside Stop-Update, defined further
    // up. The whole line must equal "exit 0", so an indented exit inside a block would fail too.
    for (std::size_t i = wait; i < lines.size(); ++i) {
        if (lines[i].find("exit ") != std::string::npos) {
            ++exits;
            EXPECT_EQ(lines[i], "exit 0") << i;
        }
        // A catch block that merely sets $healthy to false is exempt, since it records a result
        // and does not stop the script itself.
        if (lines[i].find("} catch {") != std::string::npos && lines[i + 1].find("$healthy = $false") == std::string::npos) {
            EXPECT_NE(lines[i + 1].find("Stop-Update "), std::string::npos) << lines[i + 1];
        }
    }
    EXPECT_EQ(exits, 1u);
    // Before the installer ran nothing needs restoring; after it, the folder is restored.
    const std::size_t installer_runs = line_of("Start-Process -FilePath $Installer");
    for (std::size_t i = wait; i < lines.size(); ++i) {
        const std::size_t call = lines[i].find("Stop-Update ");
        if (call == std::string::npos) continue;
        // The last argument tells Stop-Update whether to restore the folder. The check after it
        // insists on a literal value, so that the rule can be read from the text.
        const bool restores = lines[i].ends_with(" $true");
        EXPECT_TRUE(restores || lines[i].ends_with(" $false")) << lines[i];
        EXPECT_EQ(restores, i > installer_runs) << lines[i];
    }
    // The exit codes tell the failures apart: 1 for a digest that does not match, 3 for a new
    // version that is not in place, and the installer's own code when it reports failure.
    EXPECT_NE(lines[line_of("Installer SHA-256 verification failed.'")].find("Stop-Update 1"), std::string::npos);
    EXPECT_NE(lines[line_of("'The new version is not in place.'")].find("Stop-Update 3"), std::string::npos);
    EXPECT_NE(lines[line_of("ended with code")].find("Stop-Update $exitCode"), std::string::npos);

    // Restoring copies the saved files back before it removes anything.
    const std::size_t restore = line_of("function Restore-ProgramFolder");
    // Restore-ProgramFolder stands directly before Stop-Update, so the start of the latter serves
    // as the end of the former.
    const std::size_t restore_end = line_of("function Stop-Update(");
    const std::size_t copy = line_of("Copy-Item", restore);
    const std::size_t remove = line_of("Remove-Item", restore);
    // With the copy first, a failure while copying comes at a point where nothing has been deleted
    // yet.
    EXPECT_LT(copy, remove);
    EXPECT_LT(remove, restore_end);
}

TEST(UpdateHandOver, ParametersInOrderAndTheRefusalOutsideTheInstalledProgram) {
    const UpdateManifest manifest = UpdateManifest::from_dict(good_manifest());
    // AppDir is not passed in but taken from the folder of the program's path. The digest and the
    // version come from the manifest, the process id becomes text, and the backup folder's name
    // joins version and time stamp.
    const auto parameters = apply_script_parameters("/d/updates/downloads/Tessellor-Setup-v0.60.0.exe", manifest,
                                                    "/opt/Tessellor/Tessellor.exe",
                                                    update_backup_dir("/d", "0.60.0", "20260102_030405"), 4242);
    EXPECT_EQ(parameters, (std::vector<std::pair<std::string, std::string>>{
                              {"Installer", "/d/updates/downloads/Tessellor-Setup-v0.60.0.exe"},
                              {"ExpectedSha", std::string(64, 'a')},
                              {"ExpectedVersion", "0.60.0"},
                              {"AppDir", "/opt/Tessellor"},
                              {"AppExe", "/opt/Tessellor/Tessellor.exe"},
                              {"BackupDir", "/d/backups/Updater_before_v0.60.0_20260102_030405"},
                              {"ParentPid", "4242"}}));
    EXPECT_EQ(apply_script_path("/d", "0.60.0"), fs::path("/d/updates/apply_v0.60.0.ps1"));

    testing::TempDataDir data;
    const fs::path root = app_paths().DATA_ROOT;
    // The refusal must come before any work on disk, which the two checks below confirm: neither
    // the script's folder nor the backup folder has been made.
    EXPECT_EQ(error_of([&] { launch_verified_installer(root / "x.exe", manifest, root); }), INSTALLED_ONLY_MESSAGE);
    EXPECT_FALSE(fs::exists(root / "updates"));
    EXPECT_FALSE(fs::exists(root / "backups"));
}

}  // namespace
}  // namespace tessellor
