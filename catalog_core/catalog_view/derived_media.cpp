#include "catalog_core/catalog_view/derived_media.h"

#include "catalog_core/catalog/catalog_records.h"

namespace tessellor {

RecordList media_records_of_products(const RecordList& products) {
    MediaIndexBuilder builder;
    for (const auto& p : products) {
        if (p) builder.add(*p);
    }
    return share_records(builder.take());
}

}  // namespace tessellor
