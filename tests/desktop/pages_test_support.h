#pragma once
// Helpers of the page and catalog tests: a verified tenant on the window
// without a connection flow, catalog records, and test SEO scorers.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/catalog_view/seo_attention.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/account/kestrova_auth_session.h"
#include "catalog_core/account/kestrova_backend.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/manager_app.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tessellor::testing {

// Makes shop the window's verified shop of the account user and service shop id.
inline void verify_tenant(ManagerApp& app, const std::string& shop, const std::string& user = "user-1",
                          const std::string& shop_id = "shop-1", const std::string& backend_url = "https://127.0.0.1:9") {
    KestrovaAuthSession session;
    session.email = "owner@example.com";
    session.access_token = "access";
    session.refresh_token = "refresh";
    session.expires_at = 4102444800.0;
    app._account_user_id.set(user);
    app._active_shop_id.set(shop_id);
    app.client.set(std::make_shared<SecureBackendShopifyClient>(shop, KestrovaBackend(backend_url, "publishable"),
                                                                session));
    app.shop_info.set(json::object{{"name", shop}});
}

// No verified shop any more (as after a sign-out).
inline void drop_tenant(ManagerApp& app) {
    app.client.set(nullptr);
    app.shop_info.set(json::object{});
    app._account_user_id.set("");
    app._active_shop_id.set("");
}

inline RecordPtr record(json::object o) { return std::make_shared<const json::object>(std::move(o)); }

// Scores read from the record's "test_score" (100 when absent); images score
// 0 when another image of the list has the same "alt".
inline void register_test_scorers() {
    SeoScorers s;
    s.product = [](const json::object& p) { return static_cast<int>(json::get_int(p, "test_score", 100)); };
    s.collection = [](const json::object& c) { return static_cast<int>(json::get_int(c, "test_score", 100)); };
    s.prepare_media = [](const RecordList& images) {
        auto alts = std::make_shared<std::map<std::string, int>>();
        for (const auto& i : images) ++(*alts)[json::get_string(*i, "alt")];
        return std::function<int(const json::object&)>([alts](const json::object& image) {
            const std::string alt = json::get_string(image, "alt");
            if (alt.empty() || alts->at(alt) > 1) return 0;
            return static_cast<int>(json::get_int(image, "test_score", 100));
        });
    };
    register_seo_scorers(std::move(s));
}

class ShippedPacksEnvironment : public ::testing::Environment {
public:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
};

// The interface language for one test, whatever an earlier test of the
// program left; the earlier language comes back at the end.
class ScopedUiLanguage {
public:
    explicit ScopedUiLanguage(std::string_view code) : earlier_(i18n::language()) { i18n::set_language(code); }
    ~ScopedUiLanguage() { i18n::set_language(earlier_); }
    ScopedUiLanguage(const ScopedUiLanguage&) = delete;
    ScopedUiLanguage& operator=(const ScopedUiLanguage&) = delete;

private:
    std::string earlier_;
};

}  // namespace tessellor::testing
