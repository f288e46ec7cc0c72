#pragma once
// The labels and addresses of a product's images as the variant list, the
// variant editor and the product workbook show them, and the comparison key
// under which two addresses of one image are the same.

#include "catalog_core/base/json_io.h"

#include <string>
#include <string_view>

namespace tessellor {

// An image node's label: its file name (with an address) and its cleaned ALT
// text joined by " • "; when both are empty, the address, else the id, else "—".
std::string _product_media_label(const json::object& image_node);

// The labels of a variant's images joined by " | "; "—" without images.
std::string _variant_media_summary(const json::object& variant);

// The addresses of a variant's images that have one, joined by " | ".
std::string _variant_media_urls(const json::object& variant);

// The address trimmed and rebuilt from its lower-cased scheme and host and its
// path, without query and fragment; an address without a scheme stays as
// trimmed; the empty text for an empty one.
std::string _media_url_key(std::string_view address);

// The image address of an image node ("image.url"); empty without one.
std::string media_image_url(const json::object& image_node);

}  // namespace tessellor
