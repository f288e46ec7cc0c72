// Written forms of one value (vendor, product type, tags) and missing values.
#include "catalog_core/cleaner/cleaner_builders.h"

#include <unordered_map>

namespace tessellor {
namespace {

// Caps only the forms joined into the "values" parameter; variants and variant_count still cover
// all of them.
constexpr std::size_t VALUE_PARAM_LIMIT = 6;
constexpr std::size_t TAG_PARAM_LIMIT = 8;

// The values of one group key: their distinct forms and every (record, form) pair.
struct FormGroup {
    std::string key;
    FormCounts forms;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (record index, form index)
};

// Collects groups in the order their keys are first seen. index_ holds positions in groups_ and
// not pointers, so it stays valid when the vector grows.
class FormGroups {
public:
    void add(const std::string& key, std::size_t record, const std::string& cleaned) {
        // groups_.size() is the position the new group will take, so the push_back must follow
        // directly whenever the key was inserted.
        auto [it, inserted] = index_.try_emplace(key, groups_.size());
        if (inserted) groups_.push_back(FormGroup{key, {}, {}});
        FormGroup& group = groups_[it->second];
        // One record may add several pairs to the same group, as a product with two forms of one
        // tag does.
        group.pairs.emplace_back(record, group.forms.add(cleaned));
    }
    const std::vector<FormGroup>& groups() const { return groups_; }

private:
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<FormGroup> groups_;
};

// Turns each group with at least two distinct forms into one fixable finding. The canonical form
// comes from FormCounts::best, and the products written differently are the affected ones.
void add_written_form_findings(const CleanerAnalysis& analysis, const FormGroups& groups, std::string_view code,
                               std::string_view field, std::size_t values_limit, std::vector<CleanerFinding>& out) {
    for (const FormGroup& group : groups.groups()) {
        // A single form has nothing to unify, however many products use it.
        if (group.forms.distinct() < 2) continue;
        // The group key is appended so that two groups under the same code get different fourth
        // arguments.
        CleanerFinding finding = new_cleaner_finding(code, "warning", field, std::string(code) + ":" + group.key);
        finding.variants = group.forms.sorted_forms();
        finding.canonical = group.forms.best();
        std::vector<std::string_view> changing, members;
        members.reserve(group.pairs.size());
        for (const auto& [record, form] : group.pairs) {
            const CleanerRecord& product = analysis.products[record];
            // Recorded before the canonical test, so member_ids also holds the products already in
            // canonical form. candidate_ids needs them when the user picks another form as the
            // target.
            members.push_back(product.id);
            if (group.forms.form(form) == finding.canonical) continue;
            changing.push_back(product.id);
            finding.affected_titles.push_back(product.name());
        }
        // Repeated ids from products with several pairs are reduced here, for the affected
        // products and the members alike.
        finding.affected_ids = unique_ids(changing);
        finding.member_ids = unique_ids(members);
        finding.fixable = true;
        finding.params = json::object{{"variant_count", static_cast<std::int64_t>(finding.variants.size())},
                                      {"values", first_joined(finding.variants, values_limit)}};
        out.push_back(std::move(finding));
    }
}

}  // namespace

void _variant_findings(CleanerAnalysis& analysis, std::string_view record_field, std::string_view code,
                       std::vector<CleanerFinding>& out) {
    FormGroups groups;
    for (std::size_t i = 0; i < analysis.products.size(); ++i) {
        const std::string& cleaned = analysis.products[i].value_field(record_field);
        // Empty values form no group; _missing_group reports them instead. record_field selects
        // the value here and also becomes the finding's field.
        if (!cleaned.empty()) groups.add(analysis.keys.key(cleaned), i, cleaned);
    }
    add_written_form_findings(analysis, groups, code, record_field, VALUE_PARAM_LIMIT, out);
}

void _tag_variant_findings(CleanerAnalysis& analysis, std::vector<CleanerFinding>& out) {
    FormGroups groups;
    for (std::size_t i = 0; i < analysis.products.size(); ++i) {
        // Every tag is entered under its product's index, so forms are compared across products as
        // well as within one tag list.
        for (const std::string& tag : analysis.products[i].tags) groups.add(analysis.keys.key(tag), i, tag);
    }
    add_written_form_findings(analysis, groups, cleaner_code::TAG_VARIANT, "tags", TAG_PARAM_LIMIT, out);
}

// Reports all products with an empty field in one finding. There is no form to suggest, so
// requires_choice is set: suggested_updates gives nothing for it until a target value is supplied.
void _missing_group(const CleanerAnalysis& analysis, std::string_view record_field, std::string_view code,
                    std::vector<CleanerFinding>& out) {
    CleanerFinding finding = new_cleaner_finding(code, "warning", record_field, std::string(code));
    finding.fixable = true;
    finding.requires_choice = true;
    add_picked_records_finding(
        std::move(finding), analysis.products,
        [&](const CleanerRecord& product) { return product.value_field(record_field).empty(); }, out);
}

}  // namespace tessellor
