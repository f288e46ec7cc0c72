/*
 * Turns a finding into a plain JSON object and back, and offers small helpers that read its code,
 * severity and params. The two conversions mirror each other key by key, so a field added to one
 * has to be added to the other or it is lost on a round trip. Lists of texts pass through a pair
 * of local helpers, and params travels as the JSON object it already is.
 */
#include "catalog_core/cleaner/cleaner_finding.h"

#include "catalog_core/base/json_access.h"

namespace tessellor {
namespace {

json::array text_array(const std::vector<std::string>& texts) {
    json::array out;
    out.reserve(texts.size());
    for (const auto& text : texts) out.emplace_back(text);
    return out;
}

// Each array element yields one text through text_of, so the result is as long as the stored array
// and keeps its order, repeats included.
std::vector<std::string> texts_of(const json::object& dict, std::string_view key) {
    std::vector<std::string> out;
    const json::array& values = json::get_array(dict, key);
    out.reserve(values.size());
    for (const auto& value : values) out.push_back(json::text_of(value));
    return out;
}

}  // namespace

json::object to_dict(const CleanerFinding& finding) {
    return json::object{
        {"id", finding.id},
        {"code", finding.code},
        {"severity", finding.severity},
        {"field", finding.field},
        {"title_key", finding.title_key},
        {"detail_key", finding.detail_key},
        {"affected_ids", text_array(finding.affected_ids)},
        {"affected_titles", text_array(finding.affected_titles)},
        {"variants", text_array(finding.variants)},
        {"canonical", finding.canonical},
        {"fixable", finding.fixable},
        {"requires_choice", finding.requires_choice},
        {"params", finding.params},
        {"entity_type", finding.entity_type},
        {"member_ids", text_array(finding.member_ids)},
    };
}

CleanerFinding finding_from_dict(const json::object& dict) {
    CleanerFinding finding;
    finding.id = json::get_string(dict, "id");
    finding.code = json::get_string(dict, "code");
    finding.severity = json::get_string(dict, "severity");
    finding.field = json::get_string(dict, "field");
    finding.title_key = json::get_string(dict, "title_key");
    finding.detail_key = json::get_string(dict, "detail_key");
    finding.affected_ids = texts_of(dict, "affected_ids");
    finding.affected_titles = texts_of(dict, "affected_titles");
    finding.variants = texts_of(dict, "variants");
    finding.canonical = json::get_string(dict, "canonical");
    finding.fixable = json::get_bool(dict, "fixable");
    finding.requires_choice = json::get_bool(dict, "requires_choice");
    finding.params = json::get_object(dict, "params");
    // The default here is "product", not empty, so a missing or empty entry must leave the field
    // alone; a plain assignment like those above would erase the default.
    if (std::string entity = json::get_string(dict, "entity_type"); !entity.empty()) finding.entity_type = std::move(entity);
    finding.member_ids = texts_of(dict, "member_ids");
    return finding;
}

// Flattens each param with text_of, so a count held as the JSON integer 12 reaches the message as
// the text "12".
TextParams finding_text_params(const CleanerFinding& finding) {
    TextParams params;
    for (const auto& member : finding.params) params.emplace(std::string(member.key()), json::text_of(member.value()));
    return params;
}

// Lower ranks are more urgent. The 9 puts an unknown or empty severity behind "good" in an
// ascending sort.
int cleaner_severity_rank(std::string_view severity) {
    if (severity == "critical") return 0;
    if (severity == "warning") return 1;
    if (severity == "review") return 2;
    if (severity == "good") return 3;
    return 9;
}

bool is_written_form_code(std::string_view code) {
    return code == cleaner_code::VENDOR_VARIANT || code == cleaner_code::TYPE_VARIANT ||
           code == cleaner_code::TAG_VARIANT;
}

}  // namespace tessellor
