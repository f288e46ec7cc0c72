// Token protection on Linux: AES-GCM under the user's key, and the stored
// forms of other systems.
#include "catalog_core/base/base64.h"
#include "catalog_core/base/numbers.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/platform/platform.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

namespace tessellor {
namespace {

using platform::protect_token;
using platform::unprotect_token;

// Checks that account tokens survive being stored and read back, and that values which cannot be
// read are refused or come back empty. Each fixture test works in a temporary data folder, where
// the first protected token leaves a key file that later reads depend on. The tests damage that
// file, or switch to another folder, to see which values stay readable. The last fixture test
// starts a session bus of its own, and the Base64 test at the end covers the text encoding that
// the stored forms are built on.
class TokenProtection : public ::testing::Test {
protected:
    // A desktop session's bus could offer a secret store, and the key would then not have to come
    // from the file these tests inspect.
    void SetUp() override { ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); }
    testing::TempDataDir data;
};

TEST_F(TokenProtection, RoundTripUnderTheUsersKey) {
    for (const std::string& token : {std::string("at-123"), std::string("çok gizli belirteç 😀"), std::string(5000, 'x')}) {
        const std::string stored = protect_token(token);
        EXPECT_TRUE(stored.starts_with("tlsec1:"));
        EXPECT_EQ(stored.find(token), std::string::npos);
        EXPECT_NE(stored, protect_token(token)) << "every protection takes a fresh nonce";
        EXPECT_EQ(unprotect_token(stored), token);
    }
    // An empty token stays empty in both directions, with no prefix and no encryption.
    EXPECT_EQ(protect_token(""), "");
    EXPECT_EQ(unprotect_token(""), "");

    struct stat st {};
    // The key file is a by-product of the first protect_token call. The mask drops the file type
    // bits, leaving the permissions: read and write for the owner alone.
    ASSERT_EQ(::stat((app_paths().DATA_DIR / ".account_token_key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST_F(TokenProtection, StoredFormsOfOtherSystems) {
    EXPECT_EQ(unprotect_token("fallback:" + base64_encode("eski-belirteç")), "eski-belirteç");
    // A value that belongs to another system, or has no known prefix, reads as empty instead of
    // throwing; damaged values of the known forms below do throw.
    EXPECT_EQ(unprotect_token("dpapi:AQIDBA=="), "");
    EXPECT_EQ(unprotect_token("plain-token"), "");

    std::string tampered = protect_token("at-123");
    // The swap always changes the character and keeps it a Base64 letter, so the refusal has to
    // come from the decryption and not from the decoding. The middle lies past the prefix.
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    for (const std::string& bad : {std::string("fallback:***"), "fallback:" + base64_encode("\xff\xfe"),
                                  std::string("tlsec1:AAAA"), std::string("tlsec1:not base64"), tampered}) {
        EXPECT_THROW(unprotect_token(bad), std::exception) << bad;
    }
}

TEST_F(TokenProtection, AnotherUsersValueIsRefused) {
    const std::string mine = protect_token("at-123");
    // The second folder takes over app_paths() from here on, so the key that protected the value
    // is out of reach.
    testing::TempDataDir other_user;
    EXPECT_THROW(unprotect_token(mine), std::exception);
    EXPECT_FALSE(std::filesystem::exists(app_paths().DATA_DIR / ".account_token_key"))
        << "reading makes no key";
}

// A key file whose content is no key (cut short, overwritten) never blocks
// the next sign-in: it is replaced atomically by a new key, and the tokens
// of the old key, which nothing can read any more, mean signing in again.
TEST_F(TokenProtection, ADamagedKeyFileIsReplacedSoTheNextSignInWorks) {
    namespace fs = std::filesystem;
    const fs::path key_file = app_paths().DATA_DIR / ".account_token_key";
    fs::create_directories(key_file.parent_path());
    std::ofstream(key_file, std::ios::binary) << "c2hvcnQ=\n";  // Base64, but no 32-byte key
    // Taking the notice also clears it, so one left pending by an earlier test cannot satisfy the
    // check below.
    platform::take_token_key_notice();

    const std::string old_token = "tlsec1:" + base64_encode(std::string(60, '\x42'));
    EXPECT_THROW(unprotect_token(old_token), std::exception);
    EXPECT_TRUE(platform::take_token_key_notice());
    EXPECT_FALSE(platform::take_token_key_notice()) << "the notice is given once";

    const std::string stored = protect_token("at-new");
    EXPECT_EQ(unprotect_token(stored), "at-new");
    struct stat st {};
    ASSERT_EQ(::stat(key_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    std::ifstream in(key_file, std::ios::binary);
    // The trailing newline has to go before decoding, since base64_decode refuses it. A failed
    // decoding counts as size 0 and fails the check.
    std::string text((std::istreambuf_iterator<char>(in)), {});
    while (!text.empty() && text.back() == '\n') text.pop_back();
    EXPECT_EQ(base64_decode(text).value_or("").size(), 32u);
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(key_file.parent_path())) (void)entry, ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left";
}

TEST_F(TokenProtection, AKeyFileDamagedBeforeTheFirstSaveIsReplacedByThatSave) {
    const std::filesystem::path key_file = app_paths().DATA_DIR / ".account_token_key";
    std::filesystem::create_directories(key_file.parent_path());
    // An empty file counts as damaged, not as absent: the save works, and the notice is still
    // raised.
    std::ofstream(key_file, std::ios::binary) << "";  // emptied by a crash
    platform::take_token_key_notice();
    const std::string stored = protect_token("at-1");
    EXPECT_EQ(unprotect_token(stored), "at-1");
    EXPECT_TRUE(platform::take_token_key_notice());
}

// A session bus without a secret store: the key file serves, quickly.
TEST_F(TokenProtection, ASessionBusWithoutASecretStoreFallsBackToTheKeyFile) {
    // With --fork the daemon goes to the background, so pclose can return while the bus lives on.
    // The address comes on the first line, the process id on the second.
    FILE* bus = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    char address[512] = {0};
    char pid[32] = {0};
    const bool started = bus && std::fgets(address, sizeof address, bus) && std::fgets(pid, sizeof pid, bus);
    if (bus) ::pclose(bus);
    if (!started) GTEST_SKIP() << "no dbus-daemon on this system";
    std::string text = address;
    // fgets keeps the line end, which must not become part of the address.
    text.erase(text.find_last_not_of("\n") + 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", text.c_str(), 1);
    const std::string stored = protect_token("at-123");
    const std::string back = unprotect_token(stored);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The id must be positive, because kill with 0 or a negative number signals whole process
    // groups.
    if (const auto daemon = parse_int(pid); daemon && *daemon > 0) ::kill(static_cast<pid_t>(*daemon), SIGTERM);
    EXPECT_EQ(back, "at-123");
    EXPECT_TRUE(std::filesystem::exists(app_paths().DATA_DIR / ".account_token_key"));
}

TEST(Base64, StandardPaddedForm) {
    // The last case holds a zero byte, so its length is given explicitly; a plain literal would
    // end after the first byte.
    const std::pair<std::string, std::string> cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="}, {std::string("\xff\x00\x10", 3), "/wAQ"}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64_encode(plain), encoded);
        EXPECT_EQ(base64_decode(encoded), plain);
    }
    // In order: padding left out, a letter after padding, too much padding, a line end, and a
    // letter of the URL-safe alphabet.
    for (const char* bad : {"Zg", "Zg=a", "Z===", "Zm9v\n", "Zm-v"}) EXPECT_FALSE(base64_decode(bad).has_value()) << bad;
}

}  // namespace
}  // namespace tessellor
