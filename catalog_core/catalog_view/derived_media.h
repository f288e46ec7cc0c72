#pragma once
// The image records of a product list, for when no image list was read.

#include "catalog_core/catalog_view/record_lists.h"

namespace tessellor {

// One record per distinct image of the products, in order of first meeting.
RecordList media_records_of_products(const RecordList& products);

}  // namespace tessellor
