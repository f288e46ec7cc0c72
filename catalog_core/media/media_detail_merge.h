#pragma once
// An image read back after an apply run, laid over the stored image: the
// fields Shopify answers for the file replace the stored ones, the product
// links and titles stay as stored.

#include "catalog_core/base/json_io.h"

namespace tessellor {

// The read of one file for the read-back (operation TessellorTargetedMediaFile).
extern const char* const MEDIA_FILE_DETAIL_QUERY;

// stored: the image as the list holds it (empty when none); node: the file
// as read; requested: the payload the run was asked to write. The name shown
// is the one in the read URL, except while the file is still being processed
// (its URL then still names the old file): a requested name is shown then,
// and also when the URL names no file.
json::object _merge_media_detail(const json::object& stored, const json::object& node, const json::object& requested);

}  // namespace tessellor
