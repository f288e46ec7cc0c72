#pragma once
// The fields of a store image (MediaIndexItem) as the Media Center, its
// editor and its workbook show and judge them. Pure functions.

#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/products/variant_media.h"  // media_image_url

#include <cstdint>
#include <string>
#include <string_view>

namespace tessellor {

// The titles of the products that show the image, joined with " | ".
std::string media_joined_titles(const MediaIndexItem& image);
// The ids of those products joined with ", ".
std::string media_joined_product_ids(const MediaIndexItem& image);
// `fileStatus`, else `status`; empty when neither is given.
std::string media_file_status(const MediaIndexItem& image);
// The file status is exactly "READY".
bool media_is_ready(const MediaIndexItem& image);
// Pixel width and height of its `image` (0 when missing or not a number).
std::int64_t media_pixel_width(const MediaIndexItem& image);
std::int64_t media_pixel_height(const MediaIndexItem& image);
// "W×H", each "?" when missing or zero.
std::string media_size_text(std::int64_t width, std::int64_t height);
std::string media_size_text(const MediaIndexItem& image);

// The extension of a file name: taken from its last path segment (after the
// last "/" or "\"), with its leading dots removed, from the last remaining
// dot to the end; empty when no dot remains ("photo.JPG" gives ".JPG",
// "photo." gives ".", ".jpg" and "photo" give nothing).
std::string media_name_extension(std::string_view file_name);
// The two extensions agree, letter case aside.
bool media_extensions_match(std::string_view old_name, std::string_view new_name);

}  // namespace tessellor
