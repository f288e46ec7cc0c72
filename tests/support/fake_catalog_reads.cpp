// The fake's answers to the program's catalog read documents: every
// "Manager…" read is projected from the shop's in-memory catalog, with real
// cursor paging, `sortKey`, the `query` filter on updated_at, counts and the
// current image records of fileUpdate.
//
// Catalog shape: products carry their full fields with `variants`, `media`
// (image nodes with mediaContentType, other media with theirs) and
// optionally `collections` as lists or {"nodes": [...]}; collections carry
// `products` (ids) for their counts; images hold the current image records.
// extra: "collectionRulesConditions" (list), "metafieldDefinitions" (list;
// an entry's "category_ids" limits it to those categories), "nodes" (id -> node).
#include "catalog_core/catalog/paged_reads.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/media/media_detail_merge.h"
#include "tests/support/fake_catalog_reads.h"
#include "tests/support/fake_graphql_select.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace tessellor::testing {
namespace {

// Answers GraphQL reads from the shop's catalog. answer_catalog_read parses the document, and
// answer_root picks the records for each root field, using find_record for single ids and listed
// for filtered and sorted lists. CatalogProjector then cuts them down to the selected fields,
// working out counts, current images and a product's collections on the way. Two thread-local
// caches, keyed by list address, spare large lists repeated scans, so both compare the list's
// storage and size before they rely on what they hold.
std::string_view id_view(const json::value& record) {
    if (!record.is_object()) return {};
    const auto* id = json::find(record.get_object(), "id");
    return id && id->is_string() ? std::string_view(id->get_string()) : std::string_view();
}

std::int64_t numeric_tail(const json::value& record) {
    const std::string_view id = id_view(record);
    const auto slash = id.rfind('/');
    std::int64_t n = 0;
    for (char c : id.substr(slash == std::string_view::npos ? 0 : slash + 1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The record with this id. Large catalogs (benchmarks) keep an id index per
// list, checked on every hit and rebuilt when a record moved.
json::value* find_record(json::array& records, std::string_view id) {
    constexpr std::size_t INDEXED = 1000;
    // Below the limit a plain scan is used, which needs no upkeep when records change.
    if (records.size() < INDEXED) {
        for (auto& r : records) {
            if (id_view(r) == id) return &r;
        }
        return nullptr;
    }
    struct Index {
        const json::value* data = nullptr;
        std::size_t size = 0;
        std::unordered_map<std::string, std::size_t> position;
    };
    // One set of indexes per thread, so no lock is needed. The address is only a key: another list
    // may later sit there, which is why data, size and each hit are checked again.
    static thread_local std::map<const json::array*, Index> indexes;
    Index& index = indexes[&records];
    auto rebuild = [&] {
        index.data = records.data();
        index.size = records.size();
        index.position.clear();
        // emplace keeps the first position of a repeated id, the same record the plain scan would
        // return.
        for (std::size_t i = 0; i < records.size(); ++i) index.position.emplace(std::string(id_view(records[i])), i);
    };
    if (index.data != records.data() || index.size != records.size()) rebuild();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto it = index.position.find(std::string(id));
        // The id at the remembered position is compared again, because records can change places
        // without altering the list's storage or size.
        if (it != index.position.end() && it->second < records.size() && id_view(records[it->second]) == id) {
            return &records[it->second];
        }
        // A miss may only mean a stale index, so it is rebuilt once and tried again. An id that is
        // truly absent therefore costs a full pass.
        if (attempt == 0) rebuild();
    }
    return nullptr;
}

std::string type_from_id(const std::string& id) {
    constexpr std::string_view prefix = "gid://shopify/";
    if (id.rfind(prefix, 0) != 0) return {};
    const auto rest = id.substr(prefix.size());
    return rest.substr(0, rest.find('/'));
}

std::string type_of(const json::object& record) {
    // A stored __typename wins over all the guesses below, so a seed can settle a record the other
    // tests would misjudge.
    if (auto t = json::get_string(record, "__typename"); !t.empty()) return t;
    const std::string media = json::get_string(record, "mediaContentType");
    if (media == "IMAGE") return "MediaImage";
    if (media == "VIDEO") return "Video";
    if (media == "EXTERNAL_VIDEO") return "ExternalVideo";
    if (media == "MODEL_3D") return "Model3d";
    if (json::find(record, "metafieldDefinition")) return "CollectionRuleMetafieldCondition";
    // Reached only without a metafieldDefinition, so a condition that has both that and a value
    // keeps the metafield type. The id test keeps ordinary records that have a value out of this
    // case.
    if (json::find(record, "value") && !json::find(record, "id")) return "CollectionRuleTextCondition";
    return type_from_id(json::get_string(record, "id"));
}

// One clause of Shopify's search syntax on updated_at: updated_at:>'stamp'.
bool passes_query(const json::value& record, const std::string& query) {
    if (query.empty() || !record.is_object()) return true;
    std::string rest = query;
    // Each updated_at clause has to hold, so a lower and an upper bound together form a range.
    // Other search terms in the query are ignored.
    for (size_t at = rest.find("updated_at:"); at != std::string::npos; at = rest.find("updated_at:", at + 1)) {
        // 11 is the length of "updated_at:". From "updated_at:>'2024-05-01T00:00:00Z'
        // status:active" this and the next line leave ">'2024-05-01T00:00:00Z'", which is then
        // split into the operator ">" and the bare stamp.
        std::string clause = rest.substr(at + 11);
        clause = clause.substr(0, clause.find(' '));
        std::string op;
        while (!clause.empty() && (clause[0] == '>' || clause[0] == '<' || clause[0] == '=')) {
            op.push_back(clause[0]);
            clause.erase(0, 1);
        }
        clause.erase(std::remove(clause.begin(), clause.end(), '\''), clause.end());
        clause.erase(std::remove(clause.begin(), clause.end(), '"'), clause.end());
        const std::string stamp = json::get_string(record.get_object(), "updatedAt");
        // Text order equals time order only while both stamps share one fixed-width UTC format, as
        // utc_now writes it. No operator, or one not listed, means equality.
        const bool ok = op == ">"    ? stamp > clause
                        : op == ">=" ? stamp >= clause
                        : op == "<"  ? stamp < clause
                        : op == "<=" ? stamp <= clause
                                     : stamp == clause;
        if (!ok) return false;
    }
    return true;
}

// Whether the items are in id order. A large list (benchmarks) that was found
// in order keeps that answer while its storage, size and ends are unchanged,
// so paging through it does not test every record again for every page.
template <class Less>
bool already_in_id_order(const json::array& records, const std::vector<const json::value*>& items, Less less) {
    constexpr std::size_t REMEMBERED = 1000;
    struct Known {
        const json::value* data = nullptr;
        std::size_t size = 0;
        std::int64_t first = 0, last = 0;
    };
    static thread_local std::map<const json::array*, Known> known;
    // Only an unfiltered list may use or set the memory, since a filtered one differs from query
    // to query.
    const bool whole = items.size() == records.size();
    if (whole && records.size() >= REMEMBERED) {
        // A list not seen before gets an empty entry here, whose null data and zero size cannot
        // match.
        const Known& k = known[&records];
        if (k.data == records.data() && k.size == records.size() && k.first == numeric_tail(records.front()) &&
            k.last == numeric_tail(records.back())) {
            return true;
        }
    }
    const bool sorted = std::is_sorted(items.begin(), items.end(), less);
    // Only a positive answer is kept; an unsorted list is tested again each time.
    if (sorted && whole && records.size() >= REMEMBERED) {
        known[&records] = Known{records.data(), records.size(), numeric_tail(records.front()),
                                numeric_tail(records.back())};
    }
    return sorted;
}

std::vector<const json::value*> listed(const json::array& records, const GqlField& field) {
    std::vector<const json::value*> items;
    const std::string query = field.arg("query") ? json::text_of(*field.arg("query")) : std::string();
    for (const auto& r : records) {
        // The pointers refer into the catalog's list, so the result is good only while that list
        // is not changed.
        if (passes_query(r, query)) items.push_back(&r);
    }
    const std::string sort = field.arg("sortKey") ? json::text_of(*field.arg("sortKey")) : std::string("ID");
    auto by_id = [](const json::value* a, const json::value* b) { return numeric_tail(*a) < numeric_tail(*b); };
    auto by_title = [](const json::value* a, const json::value* b) {
        // Titles compare by bytes, so "Zebra" comes before "apple".
        return json::get_string(a->get_object(), "title") < json::get_string(b->get_object(), "title");
    };
    // TITLE is the one special key; any other sortKey falls back to id order. Sorting is stable,
    // so equal keys stay in catalog order and pages do not shift between requests.
    if (sort == "TITLE") std::stable_sort(items.begin(), items.end(), by_title);
    else if (!already_in_id_order(records, items, by_id)) std::stable_sort(items.begin(), items.end(), by_id);
    // Reversing comes last, so records with equal keys are turned round as well.
    if (field.arg("reverse") && json::truthy(*field.arg("reverse"))) std::reverse(items.begin(), items.end());
    return items;
}

json::array default_rule_conditions() {
    json::array out;
    // Used when the catalog's extra has no list of its own; each rule gets the same relations.
    for (const char* rule : {"TAG", "TITLE", "TYPE", "VENDOR", "VARIANT_PRICE", "VARIANT_INVENTORY"}) {
        out.push_back(json::object{{"ruleType", rule},
                                   {"allowedRelations", json::array{"EQUALS", "NOT_EQUALS", "CONTAINS"}},
                                   {"defaultRelation", "EQUALS"}});
    }
    return out;
}

json::object count_of(std::size_t n) { return json::object{{"count", n}, {"precision", "EXACT"}}; }

// Record fields the catalog does not store as such.
class CatalogProjector : public Projector {
public:
    explicit CatalogProjector(FakeCatalog& catalog) : catalog_(catalog) {
        // Inside the class the bare name means the inherited member, so the free function has to
        // be qualified.
        type_of = testing::type_of;
        // The hook captures this, so a projector must stay where it was built; a copied one would
        // call back into the first.
        resolve = [this](const json::object& record, const GqlField& field, json::value& out) {
            return resolve_field(record, field, out);
        };
    }

private:
    bool resolve_field(const json::object& record, const GqlField& field, json::value& out) {
        const std::string& name = field.name;
        // A stored count wins, so a seed can claim 250 variants and list only three. Without one
        // the list is counted: four media entries give a count of 4, and no list gives 0.
        if ((name == "mediaCount" || name == "variantsCount") && !json::find(record, name)) {
            const auto* list = list_member(record, name == "mediaCount" ? "media" : "variants");
            out = project_value(count_of(list ? list->size() : 0), field);
            return true;
        }
        if (name == "productsCount" && !json::find(record, name)) {
            const auto* list = list_member(record, "products");
            out = project_value(count_of(list ? list->size() : 0), field);
            return true;
        }
        if (name == "media" && list_member(record, "media")) {
            // Image nodes show the current image record (changed by fileUpdate).
            json::array current;
            for (const auto& node : *list_member(record, "media")) {
                // Looked up by the node's own id. Videos and other media without an image record,
                // and entries that are not objects, go through unchanged below.
                const json::object* image =
                    node.is_object() ? catalog_.find_image(json::get_string(node.get_object(), "id")) : nullptr;
                if (image) {
                    // Merged on a copy, so the read leaves the catalog as it was. A node {alt:
                    // "old", mediaContentType: "IMAGE"} with a record {alt: "new"} shows the new
                    // alt and keeps its content type.
                    json::object merged = node.get_object();
                    for (const auto& kv : *image) merged[kv.key()] = kv.value();
                    current.push_back(std::move(merged));
                } else {
                    current.push_back(node);
                }
            }
            out = project_value(current, field);
            return true;
        }
        // Having variants is what marks the record as a product here. A product with its own
        // collections field keeps it, even if the collections' member lists say otherwise.
        if (name == "collections" && !json::find(record, "collections") && json::find(record, "variants")) {
            // A product's collections from the collections' member lists.
            const std::string id = json::get_string(record, "id");
            json::array holding;
            for (const auto& c : catalog_.collections) {
                const auto* members = c.is_object() ? list_member(c.get_object(), "products") : nullptr;
                if (!members) continue;
                for (const auto& m : *members) {
                    // Members are compared as id text, so the products list of a collection has to
                    // hold ids and not product objects.
                    if (json::text_of(m) == id) {
                        holding.push_back(c);
                        // Stopping at the first match lists a collection once even if it names the
                        // product twice.
                        break;
                    }
                }
            }
            out = project_value(holding, field);
            return true;
        }
        // False means the field is not one of the special cases and out was not set.
        return false;
    }

    // Held by reference, so the catalog has to outlive the projector.
    FakeCatalog& catalog_;
};

json::value find_node(FakeCatalog& catalog, const std::string& id) {
    // The first place that knows the id wins: products, collections, images, then extra's "nodes"
    // map. A copy is returned, and null when nothing matches.
    if (auto* p = find_record(catalog.products, id)) return *p;
    if (auto* c = find_record(catalog.collections, id)) return *c;
    if (auto* i = catalog.find_image(id)) return *i;
    const auto* v = json::find(json::get_object(catalog.extra, "nodes"), id);
    return v ? *v : json::value(nullptr);
}

json::value answer_root(CatalogProjector& projector, FakeCatalog& catalog, const GqlField& field) {
    const std::string& name = field.name;
    auto single = [&](json::value record) {
        // Anything but an object becomes null, so an unknown node id passes through here without a
        // test of its own.
        return record.is_object() ? projector.project(record.get_object(), field.selection) : json::value(nullptr);
    };
    const std::string id = field.arg("id") ? json::text_of(*field.arg("id")) : std::string();
    if (name == "shop") return single(catalog.shop);
    if (name == "products") return projector.connection(listed(catalog.products, field), field);
    if (name == "productsCount") return projector.project_value(count_of(catalog.products.size()), field);
    if (name == "collectionsCount") return projector.project_value(count_of(catalog.collections.size()), field);
    if (name == "collections") return projector.connection(listed(catalog.collections, field), field);
    if (name == "product") {
        auto* p = find_record(catalog.products, id);
        return p ? single(*p) : json::value(nullptr);
    }
    if (name == "collection") {
        auto* c = find_record(catalog.collections, id);
        return c ? single(*c) : json::value(nullptr);
    }
    if (name == "node") return single(find_node(catalog, id));
    if (name == "nodes") {
        json::array found;
        const json::value* ids = field.arg("ids");
        if (ids && ids->is_array()) {
            // Each id gets an entry in request order, null when unknown, so the caller can match
            // results to ids by position.
            for (const auto& each : ids->get_array()) found.push_back(single(find_node(catalog, json::text_of(each))));
        }
        return found;
    }
    if (name == "collectionRulesConditions") {
        const auto* stored = json::find(catalog.extra, "collectionRulesConditions");
        return projector.project_value(stored && stored->is_array() ? *stored : json::value(default_rule_conditions()),
                                       field);
    }
    if (name == "metafieldDefinitions") {
        const auto* subtype = field.arg("constraintSubtype");
        // With no constraintSubtype the category stays blank, and definitions without a limit are
        // still returned.
        const std::string category =
            subtype && subtype->is_object() ? json::get_string(subtype->get_object(), "value") : std::string();
        std::vector<const json::value*> items;
        for (const auto& d : json::get_array(catalog.extra, "metafieldDefinitions")) {
            if (!d.is_object()) continue;
            const auto* limits = json::find(d.get_object(), "category_ids");
            // A definition without a category_ids list fits any category. With ["a", "b"] it fits
            // "a" but not "c", and with an empty list it fits none.
            bool fits = !limits || !limits->is_array();
            if (!fits) {
                for (const auto& c : limits->get_array()) fits = fits || json::text_of(c) == category;
            }
            if (fits) items.push_back(&d);
        }
        return projector.connection(items, field);
    }
    // A document that selects a new root field needs a branch above, or its read fails here.
    throw GraphQLError("Field '" + name + "' doesn't exist on type 'QueryRoot'");
}

}  // namespace

json::value answer_catalog_read(ReadContext& ctx) {
    std::vector<GqlField> selection;
    try {
        selection = parse_query_selection(ctx.document, ctx.variables);
    } catch (const GqlParseError& e) {
        // Parse failures become the same error type answer_root throws, so both reach the caller
        // in one form.
        throw GraphQLError(e.what());
    }
    CatalogProjector projector(ctx.catalog);
    json::object data;
    // answer_root chooses by field.name, while the result is filed under field.key(); the two must
    // not be swapped when a document reads one field twice under different keys.
    for (const auto& field : selection) data[field.key()] = answer_root(projector, ctx.catalog, field);
    return data;
}

TL_FAKE_BACKEND_EXTENSION(catalog_reads) {
    for (const char* document :
         {SHOP_QUERY, COLLECTIONS_QUERY, COLLECTION_SYNC_INDEX_QUERY, COLLECTION_DETAIL_QUERY, RULE_CONDITIONS_QUERY,
          PRODUCTS_QUERY, PRODUCT_SYNC_INDEX_QUERY, PRODUCT_DETAIL_QUERY, MEDIA_PRODUCTS_QUERY, SEO_PRODUCTS_QUERY,
          SEO_PRODUCT_DETAIL_QUERY, CLEANER_PRODUCTS_QUERY, CLEANER_PRODUCT_DETAIL_QUERY, COLLECTION_BATCH_QUERY,
          PRODUCT_BATCH_QUERY, SEO_PRODUCT_BATCH_QUERY, CLEANER_PRODUCT_BATCH_QUERY, PRODUCTS_COUNT_QUERY,
          COLLECTIONS_COUNT_QUERY,
          CLEANER_PRODUCT_VARIANTS_QUERY, PRODUCT_MEDIA_QUERY, PRODUCT_EDITOR_DETAIL_QUERY,
          PRODUCT_EDITOR_VARIANTS_QUERY, PRODUCT_EDITOR_MEDIA_QUERY, PRODUCT_EDITOR_COLLECTIONS_QUERY,
          PRODUCT_COLLECTION_CHOICES_QUERY, CATEGORY_METAFIELD_DEFINITIONS_QUERY,
          TAXONOMY_CATEGORY_ATTRIBUTES_QUERY, MEDIA_FILE_DETAIL_QUERY}) {
        // The operation name is taken from the document itself, so the key follows a rename there.
        // A new read document has to be added to the list above to get this handler.
        backend.register_read(document_operation_name(document), answer_catalog_read);
    }
}

}  // namespace tessellor::testing
