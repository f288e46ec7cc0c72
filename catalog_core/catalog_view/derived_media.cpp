#include "catalog_core/catalog_view/derived_media.h"

#include "catalog_core/catalog/catalog_records.h"

namespace tessellor {

RecordList media_records_of_products(const RecordList& products) {
    std::vector<ProductRecord> plain;
    plain.reserve(products.size());
    for (const auto& p : products) {
        if (p) plain.push_back(*p);
    }
    return share_records(build_media_index(plain));
}

}  // namespace tessellor
