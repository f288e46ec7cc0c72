/*
 * Turns workbook rows into pending plans in two passes. The first gathers every product id the
 * rows name, checks it against the stored products and holds its detail from the cache or the
 * store; the second hands each row to the step of its sheet, which compares it with that detail
 * and stages differences. The order matters, because detail() throws for an id that was never
 * loaded. Plans grow in a vector with an id-to-index map beside it, so later rows of a product
 * reach the same plan. finish() then drops what ended up without a diff and moves the result out.
 */
#include "catalog_core/products/extra_sheet_plans.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/product_editor/product_editor_reads.h"
#include "catalog_core/products/extra_plan_builder.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/normalizers.h"

#include <unordered_set>

namespace tessellor {

namespace extra_plans {

void refuse(const ExtraSheetRow& row, const std::string& message) {
    throw ShopifyError(sheet_row_message(row.sheet, row.row, message));
}

std::string row_product_id(const ExtraSheetRow& row) { return row.text(COL_PRODUCT_ID); }

// The holder is a plan or a variant update. Replacing in place keeps the order of the diff: with
// entries for sku and price, a new sku entry takes index 0 and price stays at 1. A diff that is
// absent or not an array starts as an empty one.
void put_diff(json::object& holder, DiffEntry entry) {
    json::value& diff = holder["diff"];
    if (!diff.is_array()) diff.emplace_array();
    // Taken before the entry is moved into the array; the key could not be read from it
    // afterwards.
    const std::string key = merge_key_of(entry);
    for (auto& existing : diff.get_array()) {
        if (merge_key_of(existing) == key) {
            existing = std::move(entry);
            return;
        }
    }
    diff.get_array().emplace_back(std::move(entry));
}

void drop_diff(json::object& holder, std::string_view merge_key) {
    json::value* diff = holder.if_contains("diff");
    if (!diff || !diff->is_array()) return;
    // Entries are moved into a new array, which then replaces the old one, so the order of the
    // others is unchanged.
    json::array kept;
    for (auto& entry : diff->get_array()) {
        if (merge_key_of(entry) != merge_key) kept.push_back(std::move(entry));
    }
    *diff = std::move(kept);
}

void Builder::load_details(const ProductWorkbookExtras& extras, const ExtraPlanProgress& progress) {
    std::vector<std::pair<std::string, const ExtraSheetRow*>> products;  // id and its first row
    std::unordered_set<std::string> seen;
    // Variant metafield rows count here too, so a product named only there is still checked and
    // can be refused, although its rows stage nothing.
    for (const ExtraSheetRows* rows : {&extras.collections, &extras.variants, &extras.category_fields,
                                       &extras.product_metafields, &extras.variant_metafields}) {
        for (const auto& row : *rows) {
            std::string id = row_product_id(row);
            // The set filters repeats and the first row is remembered, so a refusal of the product
            // points to where it first appears. The insert copies the id before it is moved.
            if (!id.empty() && seen.insert(id).second) products.emplace_back(std::move(id), &row);
        }
    }
    const auto total = static_cast<std::int64_t>(products.size());
    // Counted ahead of the loop so the first report can announce the reads: with five products and
    // three of them cached it reports (0, 5) and two reads.
    std::int64_t to_read = 0;
    for (const auto& [id, row] : products) {
        if (!sources_.detail_cache || !sources_.detail_cache->contains(id)) ++to_read;
    }
    if (progress) {
        progress(0, total,
                 ui_text("{count} ürün kontrol edilecek; {reads} ürünün ayrıntısı Shopify'dan okunacak…",
                         {{"count", std::to_string(total)}, {"reads", std::to_string(to_read)}}));
    }

    std::int64_t k = 0;
    for (const auto& [id, row] : products) {
        ++k;
        // Asked before each product, so a cancel takes effect ahead of the next store read.
        checkpoint();
        if (progress) {
            progress(k, total,
                     ui_text("Ürün ayrıntıları kontrol ediliyor • {k}/{n}",
                             {{"k", std::to_string(k)}, {"n", std::to_string(total)}}));
        }
        // Comes before the cache and the store, so an id missing from the stored products costs no
        // read.
        if (!sources_.products.contains(id)) refuse(*row, ui_text("Product ID mağazada bulunamadı: {id}", {{"id", id}}));
        std::optional<json::object> found = sources_.detail_cache ? sources_.detail_cache->find(id) : std::nullopt;
        if (!found || found->empty()) {
            // Reached only when the cache has no usable detail; a workbook whose products are all
            // cached can be loaded without a connection.
            if (!sources_.read) throw ShopifyError(ui_text("Varyant Excel'i için önce Shopify mağazasına bağlanın."));
            found = get_product_editor_detail(sources_.read, id);
            // A copy goes to the caller's caches, since the original is moved into details_ below.
            // An empty answer is not passed on.
            if (!found->empty()) reads_.details.emplace_back(id, *found);
        }
        // A product the store no longer holds has nothing to compare the rows with.
        if (found->empty()) refuse(*row, ui_text("Product ID mağazada bulunamadı: {id}", {{"id", id}}));
        details_.emplace(id, std::move(*found));
    }
}

// Needs load_details to have run for this id; at() throws otherwise.
const json::object& Builder::detail(const std::string& product_id) const { return details_.at(product_id); }

std::string Builder::plan_title(const std::string& product_id) const {
    const auto it = sources_.products.find(product_id);
    const std::string title = it != sources_.products.end() && it->second ? json::get_string(*it->second, "title") : "";
    return title.empty() ? product_id : title;
}

// try_emplace stores the current vector size as the index only for a new id: the third product
// gets index 2, and later calls find 2 again. The returned reference is invalidated when a further
// product makes the vector grow, so use it before asking for another plan.
PendingPlan& Builder::plan(const std::string& product_id) {
    const auto [it, fresh] = plan_index_.try_emplace(product_id, plans_.size());
    if (fresh) {
        plans_.push_back(PendingPlan{{"id", product_id},
                                     {"title", plan_title(product_id)},
                                     {"payload", json::object{{"id", product_id}}},
                                     {"diff", json::array{}},
                                     {"variant_updates", json::array{}}});
    }
    return plans_[it->second];
}

// Searches by variant id, so rows of one variant share an update. The reference holds only until
// another update is appended to the same plan.
json::object& Builder::variant_update(PendingPlan& plan, const json::object& variant) {
    const std::string id = json::get_string(variant, "id");
    json::array& updates = plan["variant_updates"].as_array();
    for (auto& update : updates) {
        if (json::get_string(update.as_object(), "id") == id) return update.as_object();
    }
    const std::string variant_title = json::get_string(variant, "title");
    updates.push_back(json::object{{"id", id},
                                   {"title", json::get_string(plan, "title") + " • " + (variant_title.empty() ? id : variant_title)},
                                   {"payload", json::object{{"id", id}}},
                                   {"diff", json::array{}}});
    return updates.back().as_object();
}

ExtraPlans Builder::finish() {
    ExtraPlans out;
    for (auto& plan : plans_) {
        json::array kept;
        // Updates are filtered before the plan is judged, as rows equal to the store leave updates
        // with no diff. A plan with no diff of its own and two such updates disappears; if one of
        // them has a diff, the plan stays with that one.
        for (auto& update : plan["variant_updates"].as_array()) {
            if (!json::get_array(update.as_object(), "diff").empty()) kept.push_back(std::move(update));
        }
        plan["variant_updates"] = std::move(kept);
        if (!json::get_array(plan, "diff").empty() || !json::get_array(plan, "variant_updates").empty()) {
            out.plans.push_back(std::move(plan));
        }
    }
    // Reads are handed over even when no plan is left. Both members are emptied by the moves, so
    // this is the builder's last call.
    out.reads = std::move(reads_);
    return out;
}

}  // namespace extra_plans

// Null means the product has no staged change. The pointer leads into plans and is valid while
// that vector is unchanged.
const PendingPlan* ExtraPlans::find(std::string_view product_id) const {
    for (const auto& plan : plans) {
        if (json::get_string(plan, "id") == product_id) return &plan;
    }
    return nullptr;
}

ExtraPlans build_product_excel_extra_plans(const ProductWorkbookExtras& extras, const ExtraPlanSources& sources,
                                           const WorkbookCheckpoint& checkpoint, const ExtraPlanProgress& progress) {
    extra_plans::Builder builder(sources, checkpoint);
    builder.load_details(extras, progress);
    // Runs one member function over a sheet, with a cancel check per row; rows without a product
    // id are skipped, just as load_details passed over them.
    auto each = [&](const ExtraSheetRows& rows, void (extra_plans::Builder::*step)(const ExtraSheetRow&)) {
        for (const auto& row : rows) {
            builder.checkpoint();
            if (!extra_plans::row_product_id(row).empty()) (builder.*step)(row);
        }
    };
    each(extras.collections, &extra_plans::Builder::collection_row);
    each(extras.variants, &extra_plans::Builder::variant_row);
    each(extras.category_fields, &extra_plans::Builder::category_field_row);
    each(extras.product_metafields, &extra_plans::Builder::product_field_row);
    // Variant-field rows stage nothing: the detail has no variant fields to compare them with.
    return builder.finish();
}

}  // namespace tessellor
