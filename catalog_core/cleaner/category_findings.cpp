// Products without a category, and one product type spread over several categories.
#include "catalog_core/cleaner/cleaner_builders.h"

#include <algorithm>
#include <unordered_map>

namespace tessellor {
namespace {

// Two products of one type in two categories are not reported; a third product of that type makes
// them a finding.
constexpr std::size_t DRIFT_MIN_PRODUCTS = 3;

// One category within a type group and how many of the group's products it holds.
struct CategoryShare {
    std::string id;
    std::string name;  // the cleaned name recorded with the first product of the category
    std::int64_t count = 0;
};

// The products of one product-type group, sub-grouped by category id.
struct TypeGroup {
    std::string key;
    std::string type;  // as written on the first product
    // Positions in analysis.products, in product order, so ids and titles can be looked up later
    // without copying records.
    std::vector<std::size_t> records;
    std::vector<CategoryShare> categories;
    // Category id to position in categories, which itself keeps the order of first appearance.
    std::unordered_map<std::string, std::size_t> category_index;

    void add(std::size_t record, const CleanerRecord& product) {
        records.push_back(record);
        // The size before the push is the position a new category will get, so the index and the
        // vector must grow together. Category ids c1, c2, c1 give c1 a count of 2 and c2 a count
        // of 1.
        auto [it, inserted] = category_index.try_emplace(product.category_id, categories.size());
        if (inserted) categories.push_back(CategoryShare{product.category_id, product.category_name, 0});
        ++categories[it->second].count;
    }
};

void add_missing_category(const CleanerAnalysis& analysis, std::vector<CleanerFinding>& out) {
    // There is one such finding for the whole catalog, so the code alone serves as its id.
    CleanerFinding finding = new_cleaner_finding(cleaner_code::MISSING_CATEGORY, "warning", "category",
                                                 std::string(cleaner_code::MISSING_CATEGORY));
    finding.fixable = true;
    finding.requires_choice = true;
    add_picked_records_finding(
        std::move(finding), analysis.products, [](const CleanerRecord& product) { return product.category_missing; },
        out);
}

// Builds the finding of one spread-out type. The group key in the id tells the findings of
// different types apart and does not depend on which spelling came first.
CleanerFinding drift_finding(const CleanerAnalysis& analysis, const TypeGroup& group) {
    CleanerFinding finding = new_cleaner_finding(cleaner_code::CATEGORY_DRIFT, "warning", "category",
                                                 std::string(cleaner_code::CATEGORY_DRIFT) + ":" + group.key);
    for (const CategoryShare& share : group.categories) {
        // A category without a name is shown by its id. Each entry carries its product count, as
        // in "Shoes (3)".
        finding.variants.push_back((share.name.empty() ? share.id : share.name) + " (" + std::to_string(share.count) +
                                   ")");
    }
    std::sort(finding.variants.begin(), finding.variants.end());
    std::vector<std::string_view> ids;
    ids.reserve(group.records.size());
    for (std::size_t record : group.records) {
        ids.push_back(analysis.products[record].id);
        finding.affected_titles.push_back(analysis.products[record].name());
    }
    // unique_ids drops blank and repeated ids while titles are added per product, so the two lists
    // need not match by position.
    finding.affected_ids = unique_ids(ids);
    finding.member_ids = finding.affected_ids;
    finding.fixable = true;
    finding.requires_choice = true;
    finding.params = json::object{{"product_type", group.type},
                                  {"category_count", static_cast<std::int64_t>(group.categories.size())}};
    return finding;
}

// Groups the products by type key in one pass, then reports the groups that are large enough and
// span more than one category.
void add_category_drift(CleanerAnalysis& analysis, std::vector<CleanerFinding>& out) {
    std::vector<TypeGroup> groups;
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < analysis.products.size(); ++i) {
        const CleanerRecord& product = analysis.products[i];
        // Both values are needed to compare; a product without a type or a category id takes no
        // part in the drift test.
        if (product.product_type.empty() || product.category_id.empty()) continue;
        const std::string& key = analysis.keys.key(product.product_type);
        // Spellings that share a key fall into one group, which shows the type as its first
        // product wrote it.
        auto [it, inserted] = index.try_emplace(key, groups.size());
        if (inserted) groups.push_back(TypeGroup{key, product.product_type, {}, {}, {}});
        groups[it->second].add(i, product);
    }
    for (const TypeGroup& group : groups) {
        // Two products in c1 and one in c2 are reported; three products all in c1 are not.
        if (group.categories.size() > 1 && group.records.size() >= DRIFT_MIN_PRODUCTS) {
            out.push_back(drift_finding(analysis, group));
        }
    }
}

}  // namespace

void _category_findings(CleanerAnalysis& analysis, std::vector<CleanerFinding>& out) {
    add_missing_category(analysis, out);
    add_category_drift(analysis, out);
}

}  // namespace tessellor
