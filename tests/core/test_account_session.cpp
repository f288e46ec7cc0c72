// The saved account session: file form, damaged files, and saves from
// several threads at once.
#include "catalog_core/account/account_session.h"
#include "catalog_core/base/base64.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/platform/platform.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

namespace tessellor {
namespace {

// GoogleTest builds a new fixture for each test, so each one works with its own TempDataDir and
// starts without the files of the test before it.
class AccountSessionFile : public ::testing::Test {
protected:
    // Takes the session bus out of the environment, so the results do not depend on the desktop
    // session the tests are run from.
    void SetUp() override { ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); }
    // Writes the session file directly, bypassing save_account_session. The folder is created
    // first because ofstream does not make one, and the temporary stream closes with the
    // statement, so the text is on disk when this returns.
    void write_raw(const std::string& text) {
        std::filesystem::create_directories(app_paths().DATA_DIR);
        std::ofstream(app_paths().ACCOUNT_SESSION_PATH, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as empty text.
    std::string read_raw() const {
        std::ifstream in(app_paths().ACCOUNT_SESSION_PATH, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    testing::TempDataDir data;
};

TEST_F(AccountSessionFile, SaveWritesTheKeysInOrderWithProtectedTokens) {
    // The outer spaces and capitals are deliberate: the file must hold the e-mail and shop trimmed
    // and in lower case.
    save_account_session({" Ayse@Example.com ", "at-secret", "rt-secret", 1800000000.5}, " Demo-Store.MyShopify.com ");
    const std::string text = read_raw();
    EXPECT_EQ(text.find("at-secret"), std::string::npos);
    EXPECT_EQ(text.find("rt-secret"), std::string::npos);
    EXPECT_TRUE(text.starts_with("{\n  \"email\": \"ayse@example.com\",\n  \"shop\": \"demo-store.myshopify.com\",\n"));
    const auto file = json::parse(text)->get_object();
    // Collects the keys in the order of the file, so a changed order fails as well as a missing or
    // additional key.
    std::vector<std::string> keys;
    for (const auto& kv : file) keys.emplace_back(kv.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"email", "shop", "access_token_protected", "refresh_token_protected",
                                              "expires_at", "auth_mode", "saved_at"}));
    EXPECT_EQ(json::get_string(file, "auth_mode"), "kestrova_supabase_oauth");
    EXPECT_DOUBLE_EQ(file.at("expires_at").as_double(), 1800000000.5);
    EXPECT_TRUE(std::regex_match(json::get_string(file, "saved_at"), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));

    const auto loaded = load_account_session();
    EXPECT_EQ(json::get_string(loaded, "access_token"), "at-secret");
    EXPECT_EQ(json::get_string(loaded, "refresh_token"), "rt-secret");
    EXPECT_EQ(json::get_string(loaded, "shop"), "demo-store.myshopify.com");
    // A loaded record keeps the protected values beside the plain tokens.
    EXPECT_EQ(json::get_string(loaded, "access_token_protected"), json::get_string(file, "access_token_protected"));
    const KestrovaAuthSession back = session_from_record(loaded);
    EXPECT_EQ(back.email, "ayse@example.com");
    EXPECT_DOUBLE_EQ(back.expires_at, 1800000000.5);

    // An empty token is stored as an empty string, without a protection prefix, and a shop that is
    // not passed is stored as empty too.
    save_account_session({"a@b.c", "", "", 0});
    const auto empty_tokens = json::read_object_file(app_paths().ACCOUNT_SESSION_PATH);
    EXPECT_EQ(json::get_string(empty_tokens, "access_token_protected"), "");
    EXPECT_EQ(json::get_string(empty_tokens, "shop"), "");
}

// The tokens of a record that cannot be read leave an e-mail behind, which
// the sign-in form may offer again; no session can be worked with.
TEST_F(AccountSessionFile, ARecordWithoutAnAccessTokenIsNoSession) {
    EXPECT_FALSE(is_signed_in_record(load_account_session()));  // no file
    save_account_session({"a@b.c", "at-1", "rt-1", 1.0}, "demo.myshopify.com");
    EXPECT_TRUE(is_signed_in_record(load_account_session()));
    write_raw(R"({"email": "a@b.c", "shop": "demo.myshopify.com", "access_token_protected": "dpapi:AQIDBA==",
                  "refresh_token_protected": "dpapi:AQIDBA=="})");
    const auto foreign = load_account_session();
    EXPECT_EQ(json::get_string(foreign, "email"), "a@b.c");
    EXPECT_FALSE(is_signed_in_record(foreign));
    // A token of spaces counts as missing, and a token without an e-mail is not enough either.
    EXPECT_FALSE(is_signed_in_record(json::object{{"email", "a@b.c"}, {"access_token", "  "}}));
    EXPECT_FALSE(is_signed_in_record(json::object{{"email", ""}, {"access_token", "at"}}));
}

TEST_F(AccountSessionFile, DamagedOrForeignFilesLoadAsNoSession) {
    // Protects a token under a second data folder that is gone once the lambda returns. The value
    // is well formed, but the folder of this test cannot open it.
    const std::string foreign = [] {
        testing::TempDataDir other_user;
        return platform::protect_token("someone-elses-token");
    }();
    const std::string cases[] = {
        "",
        "[]",
        "[{\"email\": \"a@b.c\"}]",
        "{",
        "null",
        "\"text\"",
        "\xff\xfe{}",
        R"({"email": "a@b.c", "access_token_protected": ")" + foreign + "\"}",
        R"({"email": "a@b.c", "refresh_token_protected": "fallback:@@@"})",
    };
    // Covers an empty file, broken JSON, JSON that is not an object, invalid bytes and tokens that
    // cannot be opened. Each must give an empty record and not an exception.
    for (const auto& text : cases) {
        write_raw(text);
        EXPECT_TRUE(load_account_session().empty()) << text;
    }
    std::filesystem::remove(app_paths().ACCOUNT_SESSION_PATH);
    EXPECT_TRUE(load_account_session().empty());
}

// A "dpapi:" value is treated more mildly than a damaged one: only its token comes back empty,
// while the e-mail and shop survive. In the damaged cases above the whole record is dropped.
TEST_F(AccountSessionFile, WindowsValuesKeepTheirFieldsButNoTokens) {
    write_raw(R"({"email": "a@b.c", "shop": "x.myshopify.com", "access_token_protected": "dpapi:AQID",
                  "refresh_token_protected": "dpapi:BAUG", "expires_at": 17})");
    const auto loaded = load_account_session();
    EXPECT_EQ(json::get_string(loaded, "email"), "a@b.c");
    EXPECT_EQ(json::get_string(loaded, "shop"), "x.myshopify.com");
    EXPECT_EQ(json::get_string(loaded, "access_token"), "");
    EXPECT_EQ(json::get_string(loaded, "refresh_token"), "");
}

// A "fallback:" value is plain base64 and still readable, and an expires_at written as text,
// "123.5", is read as the number 123.5. Loading and saving once is enough to move such a file to
// the "tlsec1:" form.
TEST_F(AccountSessionFile, UnprotectedValuesAreReadAndTheNextSaveProtectsThem) {
    write_raw(R"({"email": "a@b.c", "shop": "", "access_token_protected": "fallback:)" + base64_encode("at-old") +
              R"(", "refresh_token_protected": "fallback:)" + base64_encode("rt-old") + R"(", "expires_at": "123.5"})");
    const KestrovaAuthSession session = session_from_record(load_account_session());
    EXPECT_EQ(session.access_token, "at-old");
    EXPECT_EQ(session.refresh_token, "rt-old");
    EXPECT_DOUBLE_EQ(session.expires_at, 123.5);
    save_account_session(session);
    const auto file = json::read_object_file(app_paths().ACCOUNT_SESSION_PATH);
    EXPECT_TRUE(json::get_string(file, "access_token_protected").starts_with("tlsec1:"));
    EXPECT_EQ(json::get_string(load_account_session(), "refresh_token"), "rt-old");
}

// The first two calls run with no files present; the second pair shows that the same functions do
// delete files that exist.
TEST_F(AccountSessionFile, ForgettingMissingFilesIsNoError) {
    EXPECT_NO_THROW(forget_account_session());
    EXPECT_NO_THROW(forget_connection_config());
    save_account_session({"a@b.c", "at", "rt", 1});
    json::write_json_atomic(app_paths().CONFIG_PATH, json::object{{"shop", "old"}});
    forget_account_session();
    forget_connection_config();
    EXPECT_FALSE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));
    EXPECT_FALSE(std::filesystem::exists(app_paths().CONFIG_PATH));
}

// Eight threads make 15 saves each, 120 in all, to the same file. Which save comes last is open,
// so the test reads the e-mail that won and expects the other fields to belong to it.
TEST_F(AccountSessionFile, ConcurrentSavesNeverMix) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 15; ++i) {
                const std::string email = "user" + std::to_string(t) + "-" + std::to_string(i) + "@example.com";
                // Tokens are derived from the e-mail and the shop from the thread number, so a
                // file mixed from two saves would show.
                save_account_session({email, "at-" + email, "rt-" + email, 1000.0 + t}, "shop" + std::to_string(t));
            }
        });
    }
    for (auto& t : threads) t.join();
    const auto loaded = load_account_session();
    const std::string email = json::get_string(loaded, "email");
    ASSERT_FALSE(email.empty());
    EXPECT_EQ(json::get_string(loaded, "access_token"), "at-" + email);
    EXPECT_EQ(json::get_string(loaded, "refresh_token"), "rt-" + email);
    EXPECT_EQ(json::get_string(loaded, "shop"), "shop" + email.substr(4, 1));
    // No save may leave its temporary file behind, including those whose result was overwritten.
    for (const auto& entry : std::filesystem::directory_iterator(app_paths().DATA_DIR)) {
        EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
    }
}

}  // namespace
}  // namespace tessellor
