#include "catalog_core/scores/field_text.h"

#include "catalog_core/base/json_access.h"

namespace tessellor::scores {

FieldText::FieldText(const boost::json::value* value) {
    if (!value) return;
    if (value->is_string()) {
        const auto& s = value->get_string();
        view_ = std::string_view(s.data(), s.size());
        return;
    }
    owned_ = json::text_of(*value);
    view_ = owned_;
}

FieldText::FieldText(const boost::json::object& record, std::string_view key) : FieldText(json::find(record, key)) {}

}  // namespace tessellor::scores
