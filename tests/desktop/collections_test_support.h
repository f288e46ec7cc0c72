#pragma once
// Collection records and a window with the collections centre filled, for
// the tests of the list, the editor, quick add and the apply run.

#include "catalog_core/base/json_access.h"
#include "desktop/collections/collection_editor.h"
#include "desktop/collections/collection_list_model.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/collections/collections_page.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/shell/tree_roles.h"
#include "tests/desktop/pages_test_support.h"

#include <QItemSelectionModel>
#include <QScrollArea>
#include <QTreeView>

#include <string>
#include <vector>

namespace tessellor::testing {

inline std::string collection_id(int n) { return "gid://shopify/Collection/" + std::to_string(n); }

// A filled manual collection that scores 100 unless changed.
inline json::object full_collection(int n, const std::string& title) {
    return json::object{
        {"id", collection_id(n)},
        {"legacyResourceId", std::to_string(n)},
        {"title", title},
        {"handle", "koleksiyon-" + std::to_string(n)},
        {"descriptionHtml", "<p>" + std::string(120, 'a') + "</p>"},
        {"sortOrder", "BEST_SELLING"},
        {"templateSuffix", nullptr},
        {"productsCount", json::object{{"count", n}, {"precision", "EXACT"}}},
        {"seo", json::object{{"title", std::string(30, 's')}, {"description", std::string(100, 'm')}}},
        {"image", json::object{{"url", "https://cdn.example.com/c" + std::to_string(n) + ".jpg"},
                               {"altText", "alt"},
                               {"width", 800},
                               {"height", 600}}},
        {"ruleSet", nullptr},
    };
}

inline json::object with_rules(json::object record, json::array rules, bool any = false) {
    record["ruleSet"] = json::object{{"appliedDisjunctively", any}, {"rules", std::move(rules)}};
    return record;
}

inline json::object tag_rule(const std::string& value) {
    return json::object{{"column", "TAG"},
                        {"relation", "EQUALS"},
                        {"condition", value},
                        {"conditionObject", json::object{{"value", value}}}};
}

// The rule choices of a small store: tags, titles, vendors and both category types.
inline json::object sample_rule_schema() {
    const auto entry = [](const char* type, json::array relations, const char* def) {
        return json::object{{"ruleType", type}, {"allowedRelations", std::move(relations)}, {"defaultRelation", def}};
    };
    return json::object{
        {"TAG", entry("TAG", {"EQUALS"}, "EQUALS")},
        {"TITLE", entry("TITLE", {"CONTAINS", "NOT_CONTAINS", "EQUALS", "STARTS_WITH"}, "CONTAINS")},
        {"VENDOR", entry("VENDOR", {"EQUALS", "NOT_EQUALS", "IS_SET", "IS_NOT_SET"}, "")},
        {"PRODUCT_CATEGORY_ID", entry("PRODUCT_CATEGORY_ID", {"EQUALS"}, "EQUALS")},
        {"PRODUCT_TAXONOMY_NODE_ID", entry("PRODUCT_TAXONOMY_NODE_ID", {"EQUALS", "NOT_EQUALS"}, "EQUALS")},
    };
}

// Installs the records as the stored collections and redraws the list.
inline void install_collections(ManagerApp& app, const std::vector<json::object>& records) {
    RecordList list;
    for (const auto& r : records) list.push_back(record(r));
    install_catalog_list(app.collections, &app.collection_by_id, std::move(list));
    refresh_collection_list(app);
}

inline CollectionsPage& page_of(ManagerApp& app) { return *app.collections_page; }
inline CollectionEditor& editor_of(ManagerApp& app) { return *app.collections_page->editor; }

// The ids of the rows on screen, top to bottom.
inline std::vector<std::string> shown_ids(ManagerApp& app) {
    std::vector<std::string> ids;
    auto* proxy = page_of(app).proxy;
    for (int r = 0; r < proxy->rowCount(); ++r) {
        ids.push_back(proxy->index(r, 0).data(ROW_ID_ROLE).toString().toStdString());
    }
    return ids;
}

// The shown text of a cell of the collection's row ("" when not shown).
inline std::string cell(ManagerApp& app, const std::string& id, int column) {
    auto& page = page_of(app);
    const int source = page.model->row_of(id);
    if (source < 0) return {};
    return page.model->index(source, column).data().toString().toStdString();
}

// Selects the collection's row as a click would.
inline void select_row(ManagerApp& app, const std::string& id) {
    auto& page = page_of(app);
    const QModelIndex index = page.proxy->mapFromSource(page.model->index(page.model->row_of(id), 0));
    page.col_tree->selectionModel()->setCurrentIndex(index,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

inline std::string selected_row(ManagerApp& app) {
    const auto rows = page_of(app).col_tree->selectionModel()->selectedRows();
    return rows.isEmpty() ? std::string() : rows.front().data(ROW_ID_ROLE).toString().toStdString();
}

}  // namespace tessellor::testing
