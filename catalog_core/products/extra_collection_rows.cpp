// Rows of the manual-collections sheet: the product's manual collections
// become exactly the ones the row names.
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/product_editor/product_editor_reads.h"
#include "catalog_core/products/excel_cell_parts.h"
#include "catalog_core/products/extra_plan_builder.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/normalizers.h"

#include <algorithm>
#include <map>
#include <set>

namespace tessellor::extra_plans {
namespace {

constexpr const char* COL_COLLECTIONS = "Manuel Koleksiyonlar";

// In Shopify a rule set makes a collection pick its products by itself; a missing or empty one
// marks a collection filled by hand.
bool is_manual(const json::object& collection) {
    const json::value* rules = json::find(collection, "ruleSet");
    return !rules || json::counts_as_empty(*rules);
}

// id -> title (the id when untitled), sorted by id.
using CollectionSet = std::map<std::string, std::string>;

// Sorted again because the map is ordered by id. Two collections with the same title both appear.
std::string titles_of(const CollectionSet& set) {
    std::vector<std::string> titles;
    for (const auto& [id, title] : set) titles.push_back(title);
    std::sort(titles.begin(), titles.end());
    std::string out;
    for (const auto& t : titles) out += (out.empty() ? "" : " | ") + t;
    return out.empty() ? std::string("—") : out;
}

// emplace keeps the first entry of an id, so a collection named twice in one cell counts once.
void put_title(CollectionSet& set, const json::object& collection) {
    const std::string id = json::get_string(collection, "id");
    const std::string title = json::get_string(collection, "title");
    set.emplace(id, title.empty() ? id : title);
}

json::array ids_of(const std::vector<std::string>& ids) {
    json::array out;
    for (const auto& id : ids) out.emplace_back(id);
    return out;
}

}  // namespace

// Looks the name up in an index from normalized title to manual collections, built at the first
// call and kept for later rows. The choices come from the list in sources_ when it is loaded, else
// from a fresh read that is also recorded in reads_. The returned array holds exactly one
// collection; no match and several matches both go to refuse, which must not return, since found
// may be the end iterator.
const json::array& Builder::manual_collections_named(const ExtraSheetRow& row, const std::string& name,
                                                     const std::string& product_title) {
    if (!manual_by_key_) {
        json::array choices;
        const bool loaded = sources_.collection_choices_loaded && sources_.collection_choices_loaded->load();
        if (loaded && sources_.collection_choices) {
            choices = sources_.collection_choices->get();
        } else {
            if (!sources_.read) throw ShopifyError(ui_text("Varyant Excel'i için önce Shopify mağazasına bağlanın."));
            choices = get_product_collection_choices(sources_.read);
            reads_.collection_choices = choices;
        }
        // Created only after the choices are at hand, so a failed read leaves no empty index
        // behind and the next call tries again.
        manual_by_key_.emplace();
        for (const auto& choice : choices) {
            // Automatic collections stay out, so one that shares its title with a manual
            // collection does not make the name ambiguous.
            if (!choice.is_object() || !is_manual(choice.get_object())) continue;
            (*manual_by_key_)[normalize_label(json::get_string(choice.get_object(), "title"))].push_back(choice);
        }
    }
    const auto found = manual_by_key_->find(normalize_label(name));
    if (found == manual_by_key_->end() || found->second.empty()) {
        refuse(row, ui_text("{product}: manuel koleksiyon bulunamadı: {name}", {{"product", product_title}, {"name", name}}));
    }
    if (found->second.size() > 1) {
        refuse(row, ui_text("{product}: aynı adlı birden fazla manuel koleksiyon var; uygulamadan koleksiyonu seçin: {name}",
                            {{"product", product_title}, {"name", name}}));
    }
    return found->second;
}

void Builder::collection_row(const ExtraSheetRow& row) {
    // A missing column leaves the product alone. A column with an empty cell gives an empty
    // target, which takes the product out of its manual collections.
    if (!has_column(row, COL_COLLECTIONS)) return;
    const std::string product_id = row_product_id(row);
    const std::string title = plan_title(product_id);

    // Automatic collections are left out here, so they can never end up among the ones to leave.
    CollectionSet current;
    for (const auto& node : nested_nodes(detail(product_id), "collections")) {
        if (node.is_object() && is_manual(node.get_object())) put_title(current, node.get_object());
    }
    CollectionSet target;
    for (const auto& name : _excel_split_multi(row[COL_COLLECTIONS])) {
        put_title(target, manual_collections_named(row, name, title).front().as_object());
    }

    // With current A and B and target B and C, C is joined, A is left and B appears in neither
    // list.
    std::vector<std::string> joins;
    std::vector<std::string> leaves;
    for (const auto& [id, t] : target) {
        if (!current.contains(id)) joins.push_back(id);
    }
    for (const auto& [id, t] : current) {
        if (!target.contains(id)) leaves.push_back(id);
    }

    // A later row of the same product replaces what an earlier one staged.
    PendingPlan& p = plan(product_id);
    json::object& payload = p["payload"].as_object();
    json::erase_keys_keeping_order(payload, std::set<std::string_view>{"collectionsToJoin", "collectionsToLeave"});
    drop_diff(p, merge_key::PRODUCT_COLLECTIONS);
    // Tested after the clearing above, not before: a later row that equals the product's current
    // collections must still take back the joins and leaves of an earlier row.
    if (joins.empty() && leaves.empty()) return;
    if (!joins.empty()) payload["collectionsToJoin"] = ids_of(joins);
    if (!leaves.empty()) payload["collectionsToLeave"] = ids_of(leaves);
    put_diff(p, make_diff_entry("Manuel Koleksiyonlar", titles_of(current), titles_of(target),
                                merge_key::PRODUCT_COLLECTIONS));
}

}  // namespace tessellor::extra_plans
