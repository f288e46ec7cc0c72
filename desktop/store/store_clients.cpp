// The store clients the connection roads build for the window.
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"
#include "desktop/store/account_actions.h"
#include "desktop/store/store_connection.h"

namespace tessellor {

std::shared_ptr<SecureBackendShopifyClient> _store_client_for_app(ManagerApp& app, const std::string& shop,
                                                                  const KestrovaBackend& backend,
                                                                  const KestrovaAuthSession& session,
                                                                  std::optional<std::int64_t> auth_generation) {
    // The handlers below stay with the client after this call returns, so they keep a pointer to
    // the window, which must outlive the client.
    ManagerApp* window = &app;
    auto client = std::make_shared<SecureBackendShopifyClient>(
        shop, backend, session, [window](const std::string& note) { window->log(ui_text(note)); });
    // Without a generation the client keeps the one it was constructed with.
    if (auth_generation) client->set_auth_generation(*auth_generation);
    client->set_session_refused_handler([window](std::int64_t generation) {
        // A request may meet the refusal on a worker, so the sign-out is posted to the window
        // thread, together with the generation the client reports.
        post_to_window(*window, [window, generation] { _account_session_refused_for_app(*window, generation); });
    });
    return client;
}

}  // namespace tessellor
