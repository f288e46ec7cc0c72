/*
 * Judges the reply of a write and words the reason when it failed. write_reply_failure looks for
 * the root field, then its type, then its userErrors, whose messages user_errors_text joins into
 * one line.
 */
#include "catalog_core/pending/write_reply.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"

namespace tessellor {

std::string user_errors_text(const json::array& user_errors) {
    std::string text;
    for (const auto& error : user_errors) {
        std::string message;
        if (const auto* e = error.if_object()) {
            message = json::get_string(*e, "message");
            if (message.empty()) message = json::dump_line(error);
        } else {
            message = json::text_of(error);
        }
        // The separator comes before each later message, so there is none at either end.
        if (!text.empty()) text += "; ";
        text += message;
    }
    return text;
}

std::optional<std::string> write_reply_failure(const json::object& data, std::string_view root_field) {
    const std::string field(root_field);
    const auto* root = json::find(data, root_field);
    if (!root) return ui_text("Shopify yanıtında {field} alanı yok; kayıt yazılmadı.", {{"field", field}});
    // A null root lands here, since it is present but no object; get_object below needs this check
    // first.
    if (!root->is_object()) return ui_text("Shopify {field} için boş yanıt döndü; kayıt yazılmadı.", {{"field", field}});
    std::string errors = user_errors_text(json::get_array(root->get_object(), "userErrors"));
    if (!errors.empty()) return errors;
    return std::nullopt;
}

}  // namespace tessellor
