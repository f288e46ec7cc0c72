/*
 * Gives the shop field its start value from the saved session: trimmed and lowered, or empty
 * without a signed-in record.
 */
#include "desktop/store/account_state.h"

#include "catalog_core/account/account_session.h"
#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/json_access.h"

namespace tessellor {

std::string _initial_shop_var_text() {
    const json::object saved = load_account_session();
    if (!is_signed_in_record(saved)) return {};
    return lower_text(trim_text(json::get_string(saved, "shop")));
}

}  // namespace tessellor
