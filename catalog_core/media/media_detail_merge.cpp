/*
 * Lays a freshly read file over the stored image and then settles which file name to show. Fields
 * are merged first, because the name decision reads the merged status and URL.
 */
#include "catalog_core/media/media_detail_merge.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/text/unicode_text.h"

namespace tessellor {

const char* const MEDIA_FILE_DETAIL_QUERY = R"gql(query TessellorTargetedMediaFile($id: ID!) {
  node(id: $id) {
    ... on MediaImage {
      id
      alt
      fileStatus
      mimeType
      image { url width height }
    }
  }
})gql";

namespace {

// Shopify serves the old file under the old URL until the renamed one is ready.
bool still_processing(const json::object& image) {
    // An empty status counts as settled, as do "READY" and "FAILED"; any other value means
    // processing.
    const std::string status = json::get_string(image, "fileStatus");
    return !status.empty() && status != "READY" && status != "FAILED";
}

}  // namespace

json::object _merge_media_detail(const json::object& stored, const json::object& node, const json::object& requested) {
    json::object merged = stored;
    for (const char* field : {"id", "alt", "fileStatus", "mimeType"}) {
        // A null or absent field leaves the stored value in place, so a partial answer erases
        // nothing.
        const auto* value = json::find(node, field);
        if (value && !value->is_null()) merged[field] = *value;
    }
    if (const auto* image = json::find(node, "image"); image && image->is_object()) {
        merged["image"] = *image;
        std::string name = _filename_from_url(json::get_string(image->get_object(), "url"));
        if (!name.empty()) merged["filename"] = std::move(name);
    }
    const std::string wanted = text::trim_space(json::get_string(requested, "filename"));
    if (!wanted.empty()) {
        // Reads the merged image, so when the node brought none the stored URL decides. Without a
        // requested name this is never reached and the name from above stands.
        const bool url_names_no_file =
            _filename_from_url(json::get_string(json::get_object(merged, "image"), "url")).empty();
        if (url_names_no_file || still_processing(merged)) merged["filename"] = wanted;
    }
    return merged;
}

}  // namespace tessellor
