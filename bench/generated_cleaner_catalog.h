#pragma once
// The standard large catalog in the cleaner's record shape for the
// benchmarks: 50,000 products (4 variants each, with written forms, gaps and
// repeats spread over them) and 500 collections, made once per program.

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/cleaner_fixtures.h"
#include "tests/support/process_memory.h"

namespace tessellor::bench {

inline constexpr int CLEANER_PRODUCTS = 50000;
inline constexpr int CLEANER_COLLECTIONS = 500;

struct CleanerCatalog {
    RecordList products;
    RecordMap by_id;
    RecordList collections;
    RecordMap collection_by_id;
    double records_mb = 0;  // the heap the records take
};

inline const CleanerCatalog& cleaner_catalog() {
    static const CleanerCatalog c = [] {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        CleanerCatalog out;
        const double before = testing::heap_in_use_mb();
        std::vector<json::object> products, collections;
        products.reserve(CLEANER_PRODUCTS);
        for (int i = 0; i < CLEANER_PRODUCTS; ++i) products.push_back(testing::generated_cleaner_product(i));
        for (int i = 0; i < CLEANER_COLLECTIONS; ++i) {
            collections.push_back(testing::generated_collection(i, i % 9 ? 100 : 0));
        }
        out.products = share_records(std::move(products));
        out.by_id = index_records_by_id(out.products);
        out.collections = share_records(std::move(collections));
        out.collection_by_id = index_records_by_id(out.collections);
        out.records_mb = testing::heap_in_use_mb() - before;
        return out;
    }();
    return c;
}

}  // namespace tessellor::bench
