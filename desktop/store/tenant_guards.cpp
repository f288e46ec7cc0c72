/*
 * Works out the main window's tenant afresh on each call and builds the other answers on it. The
 * shop is verified from the client and the shop record together; the backup folder and the catalog
 * store take that shop with the trimmed account and shop ids, so they follow a change of tenant at
 * the next call.
 */
#include "desktop/store/tenant_guards.h"

#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"

#include <QPointer>
#include <QTimer>

namespace tessellor {

namespace {
constexpr int ACCOUNT_SIDEBAR_ID = 6;
}

std::string _authenticated_shop_for_app(const ManagerApp& app) {
    const auto client = app.client.get();
    return verified_shop(client.get(), app.shop_info.get());
}

TenantIdentity _tenant_identity_for_app(const ManagerApp& app) {
    return TenantIdentity{trim_text(app._account_user_id.get()), trim_text(app._active_shop_id.get()),
                          _authenticated_shop_for_app(app)};
}

bool _require_verified_shop_for_change(ManagerApp& app, QWidget* parent) {
    if (!_authenticated_shop_for_app(app).empty()) return true;
    // A failure while warning or while queueing the page switch is swallowed, so the caller still
    // gets its false.
    try {
        showwarning(parent ? parent : &app, "connection.secure_title", "connection.change_requires_shop");
        QPointer<ManagerApp> window(&app);
        // The switch waits for the event loop and so runs after this function has returned; the
        // guarded pointer turns it into nothing if the window is gone by then.
        QTimer::singleShot(0, &app, [window] {
            if (window) window->_select_nav(ACCOUNT_SIDEBAR_ID);
        });
    } catch (...) {
    }
    return false;
}

std::filesystem::path _shop_backup_dir_for_app(const ManagerApp& app) {
    return tenant_backup_dir(_tenant_identity_for_app(app));
}

std::shared_ptr<LocalCatalogStore> _local_store_for_app(const ManagerApp& app) {
    return tenant_catalog_store(_tenant_identity_for_app(app));
}

KestrovaBackend _kestrova_backend_for_app(ManagerApp& app) {
    if (auto held = app._kestrova_backend.get()) return *held;
    const auto& env = env_settings();
    KestrovaBackend backend(env.KESTROVA_SUPABASE_URL, env.KESTROVA_PUBLISHABLE_KEY);
    app._kestrova_backend = std::optional<KestrovaBackend>(backend);
    return backend;
}

}  // namespace tessellor
