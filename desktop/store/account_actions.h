#pragma once
// The main window's picture of the Kestrova account: applying an overview,
// the signed-out state, the identity buttons, the sidebar profile card, the
// background refresh and the sign-out.

#include "catalog_core/account/kestrova_backend.h"

namespace tessellor {

class ManagerApp;

// Applies the overview on the window thread; throws ShopifyError "Kestrova
// kullanıcı kimliği alınamadı." before anything changes when it has no user id.
void _account_apply_overview_for_app(ManagerApp& app, const KestrovaAuthSession& session,
                                     const AccountOverview& overview, bool auto_select = true);
void _account_apply_signed_out_for_app(ManagerApp& app);
// The page's values of the signed-out state (nothing else).
void _show_signed_out_values_for_app(ManagerApp& app);
void _set_account_auth_actions_for_app(ManagerApp& app, bool signed_in);
void _refresh_sidebar_profile_for_app(ManagerApp& app);
// Background refresh of the overview; with show_error a failure also opens an error box.
void _refresh_account_ui_for_app(ManagerApp& app, bool show_error = false);
void _account_logout_for_app(ManagerApp& app);
// The service refused the account session of this auth generation (its
// refresh token, or a read again after a renewal): while the generation is
// current, the window signs out locally as a logout does, without asking and
// without a revoke request, and says so in the status line. Waits while a
// busy operation is open. Window thread.
void _account_session_refused_for_app(ManagerApp& app, std::int64_t auth_generation);

// The signed-in test: the saved session has an e-mail and an access token.
bool _account_signed_in_for_app(const ManagerApp& app);

// The sidebar dot of a signed-in account.
inline constexpr const char* ACCOUNT_SIGNED_IN_DOT = "#54D39B";

}  // namespace tessellor
