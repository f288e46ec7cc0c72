// Default effects of the five whitelisted writes on the fake's catalog.
// Areas with richer needs replace one with register_write.
#include "tests/support/fake_backend_impl.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/normalizers.h"

#include <ctime>

namespace tessellor::testing {
namespace {

// Applies product, variant, collection and file changes straight to the in-memory catalog, so
// later reads show them. Each handler finds its record by id, merges the input through
// merge_fields and returns a payload under the mutation's root field. A missing record is reported
// in userErrors rather than thrown. The stamp made here goes into updatedAt; its fixed-width UTC
// form lets the reads compare stamps as plain text.
std::string utc_now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

json::object user_error(const std::string& field, const std::string& message) {
    json::object e;
    // The field is a path, so even a single name is wrapped in a list.
    e["field"] = json::array{json::value(field)};
    e["message"] = message;
    return e;
}

json::object root(const char* field, json::object payload) {
    json::object data;
    data[field] = std::move(payload);
    return data;
}

// Takes the first name that holds an object: for {"product", "input"}, variables with only "input"
// give that one. The fallback is static because a reference is returned, and the other result
// lives only as long as the variables.
const json::object& input_of(const json::object& variables, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        const auto* v = json::find(variables, n);
        if (v && v->is_object()) return v->get_object();
    }
    static const json::object empty;
    return empty;
}

void merge_fields(json::object& record, const json::object& input, std::initializer_list<const char*> skip) {
    for (const auto& kv : input) {
        bool skipped = false;
        for (const char* s : skip) skipped = skipped || kv.key() == s;
        // The merge is shallow: a nested object replaces the stored one whole, and a null is
        // stored as null.
        if (!skipped) record[kv.key()] = kv.value();
    }
    // Set after the loop so that an updatedAt in the input cannot win; it moves even when no field
    // was merged.
    record["updatedAt"] = utc_now();
}

json::value product_update(WriteContext& ctx) {
    const json::object& input = input_of(ctx.variables, {"product", "input"});
    json::object payload;
    json::array errors;
    json::object* product = ctx.catalog.find_product(json::get_string(input, "id"));
    if (!product) {
        errors.push_back(user_error("id", "Product does not exist"));
        payload["product"] = nullptr;
    } else {
        // The id stays fixed, and category is held back because it is stored in another shape than
        // it is sent. The other names listed are not kept on the record.
        merge_fields(*product, input, {"id", "redirectNewHandle", "collectionsToJoin", "collectionsToLeave", "metafields", "category"});
        if (const auto* cat = json::find(input, "category")) {
            // An id string is stored as {"id": ...}, the form a read selects from; null or another
            // type clears the category, while an absent key leaves it alone.
            if (cat->is_string()) (*product)["category"] = json::object{{"id", *cat}};
            else (*product)["category"] = nullptr;
        }
        payload["product"] = json::object{{"id", (*product)["id"]}, {"updatedAt", (*product)["updatedAt"]}};
    }
    payload["userErrors"] = std::move(errors);
    return root("productUpdate", std::move(payload));
}

json::value variants_bulk_update(WriteContext& ctx) {
    json::object payload;
    json::array errors;
    json::array changed;
    json::object* product = ctx.catalog.find_product(json::get_string(ctx.variables, "productId"));
    if (!product) {
        // With no product the variants are not looked at: the reply has one error, an empty
        // productVariants list and no product key.
        errors.push_back(user_error("productId", "Product does not exist"));
    } else {
        // The catalog keeps a product's variants as a list, or as {nodes: [...]}.
        json::value& held = (*product)["variants"];
        // operator[] adds a null when variants is absent, and that or any other unusable type
        // becomes {"nodes": []} so the code below has a list to search.
        if (!held.is_array() && !held.is_object()) held = json::object{};
        if (held.is_object() && !held.get_object()["nodes"].is_array()) held.get_object()["nodes"] = json::array{};
        // This refers into the product, where adding a key may move the members. The product's
        // updatedAt is therefore written only after the loop.
        json::array& nodes = held.is_array() ? held.get_array() : held.get_object()["nodes"].get_array();
        for (const auto& v : json::get_array(ctx.variables, "variants")) {
            if (!v.is_object()) continue;
            const std::string id = json::get_string(v.get_object(), "id");
            json::object* target = nullptr;
            for (auto& node : nodes) {
                // The search goes on after a hit, so of two nodes with the same id the last is
                // changed.
                if (node.is_object() && json::get_string(node.get_object(), "id") == id) target = &node.get_object();
            }
            if (!target) {
                // One unknown id does not undo the others: of three variants with one missing, two
                // are changed and one error is returned.
                errors.push_back(user_error("variants", "Variant does not exist: " + id));
                continue;
            }
            merge_fields(*target, v.get_object(), {"id"});
            const json::object& item = json::get_object(v.get_object(), "inventoryItem");
            // The input nests sku under inventoryItem, while a read may select it on the variant
            // itself, so it is copied up as well.
            if (json::find(item, "sku")) (*target)["sku"] = item.at("sku");
            changed.push_back(*target);
        }
        (*product)["updatedAt"] = utc_now();
        payload["product"] = json::object{{"id", (*product)["id"]}};
    }
    payload["productVariants"] = std::move(changed);
    payload["userErrors"] = std::move(errors);
    return root("productVariantsBulkUpdate", std::move(payload));
}

json::value collection_create(WriteContext& ctx) {
    const json::object& input = input_of(ctx.variables, {"input", "collection"});
    json::object record;
    // The counter is raised before use: with next_id at 41 the new id ends in 42.
    record["id"] = "gid://shopify/Collection/" + std::to_string(++ctx.catalog.next_id);
    merge_fields(record, input, {"id"});
    // Checked after the merge, so a handle in the input is kept and the title is used only when
    // there is none.
    if (json::get_string(record, "handle").empty()) record["handle"] = slugify_handle(std::string_view(json::get_string(record, "title")));
    // A copy is stored, so a null that record["title"] adds below for an untitled collection stays
    // out of the catalog. Growing the list can move its records, so pointers into it must not be
    // kept across this.
    ctx.catalog.collections.push_back(record);
    json::object payload;
    payload["collection"] = json::object{{"id", record["id"]}, {"title", record["title"]}, {"handle", record["handle"]}};
    payload["userErrors"] = json::array{};
    return root("collectionCreate", std::move(payload));
}

json::value collection_update(WriteContext& ctx) {
    const json::object& input = input_of(ctx.variables, {"input", "collection"});
    json::object payload;
    json::array errors;
    json::object* collection = ctx.catalog.find_collection(json::get_string(input, "id"));
    if (!collection) {
        errors.push_back(user_error("id", "Collection does not exist"));
        payload["collection"] = nullptr;
    } else {
        // A new handle is merged like any other field; only the redirect flag is dropped.
        merge_fields(*collection, input, {"id", "redirectNewHandle"});
        payload["collection"] = json::object{{"id", (*collection)["id"]}, {"title", (*collection)["title"]}};
    }
    payload["userErrors"] = std::move(errors);
    return root("collectionUpdate", std::move(payload));
}

json::value file_update(WriteContext& ctx) {
    json::object payload;
    json::array errors;
    json::array files;
    for (const auto& f : json::get_array(ctx.variables, "files")) {
        if (!f.is_object()) continue;
        const std::string id = json::get_string(f.get_object(), "id");
        json::object* image = ctx.catalog.find_image(id);
        if (!image) {
            errors.push_back(user_error("files", "File does not exist: " + id));
            continue;
        }
        // Product media nodes are not touched: CatalogProjector lays the record from find_image
        // over them when they are read.
        merge_fields(*image, f.get_object(), {"id"});
        // As in Shopify, a renamed file is processed again; its URL names the
        // old file until then.
        if (json::find(f.get_object(), "filename")) (*image)["fileStatus"] = "PROCESSING";
        files.push_back(json::object{{"id", id}, {"alt", (*image)["alt"]}});
    }
    payload["files"] = std::move(files);
    payload["userErrors"] = std::move(errors);
    return root("fileUpdate", std::move(payload));
}

}  // namespace

void install_default_writes(FakeBackend& backend) {
    // The snake_case names are lookup keys for the handlers and differ from the root fields in the
    // replies, such as productUpdate.
    backend.register_write("product_update", product_update);
    backend.register_write("product_variants_bulk_update", variants_bulk_update);
    backend.register_write("collection_create", collection_create);
    backend.register_write("collection_update", collection_update);
    backend.register_write("file_update", file_update);
}

}  // namespace tessellor::testing
