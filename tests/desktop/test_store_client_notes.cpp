// What the store client reports to the window (its throttle notes, Shopify's
// refusals of a read) speaks the interface language.
#include "catalog_core/base/store_profile.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/message_boxes.h"
#include "tests/desktop/account_test_support.h"

namespace tessellor::testing {
namespace {

// Connects a real window to the fake backend in a chosen language, makes a read fail or wait, and
// compares the text that reaches the user. The client is taken from the connected window, so its
// notes travel through the window's event loop to the status line. Language, profile and session
// have to be saved before window() is called, because the window picks them up as it starts. A
// null client means that the connection did not come up within five seconds.
class StoreClientNotes : public AccountWindowTest {
protected:
    ~StoreClientNotes() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }

    std::shared_ptr<SecureBackendShopifyClient> connected_client_in(const char* language) {
        i18n::configure(app_paths().LOCALES_DIR, language);
        save_store_profile(json::object{{"language", language}});
        save_signed_in_session(FAKE_SHOP);
        window();
        if (!pump_until([&] { return connected(); }, 5000)) return nullptr;
        auto client = app->client.get();
        // The wait is skipped but still reported, so the note can be checked without spending the
        // 1.5 s.
        client->set_sleep_function([](double) {});
        return client;
    }
};

TEST_F(StoreClientNotes, AThrottleWaitIsNotedInTheInterfaceLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"tr", "Shopify yoğunluk sınırı • 1.5 sn bekleniyor, işlem devam edecek…"},
        {"en", "Shopify rate limit • waiting 1.5 s, the task goes on…"},
    };
    for (const auto& [language, note] : cases) {
        auto client = connected_client_in(language);
        ASSERT_NE(client, nullptr) << language;
        backend.fake.throttle_reads(1, fake_cost(115, 0, 100));
        client->query(SHOP_QUERY);
        // The note is shown through the event loop, so the status line is read after a pump.
        pump();
        EXPECT_EQ(app->activity_status_var.get(), note) << language;
        restart();
    }
}

TEST_F(StoreClientNotes, AReadRefusedByShopifyIsShownInTheInterfaceLanguage) {
    auto client = connected_client_in("en");
    ASSERT_NE(client, nullptr);
    // GraphQL reports a refusal in the body while the HTTP status stays 200, so the client has to
    // look at "errors" to fail.
    backend.reply_next("/functions/v1/shopify-graphql-read", 200,
                       R"({"errors": [{"message": "Access denied for products field."}], "data": null})");
    std::string failure;
    try {
        client->query(SHOP_QUERY);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    EXPECT_EQ(failure, "GraphQL hatası: Access denied for products field.");  // the stored text stays Turkish
    EXPECT_EQ(readable_failure_text(failure), "GraphQL error: Access denied for products field.");
}

}  // namespace
}  // namespace tessellor::testing
