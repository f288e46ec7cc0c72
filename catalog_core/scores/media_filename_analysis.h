#pragma once
// Why an image's file name should be reviewed, judged against the title of
// the product it shows: blank, camera or system names, random hashes,
// numbers and dates, broken character conversion, names that are not clean
// slugs, names too short or generic for the product, weak word overlap with
// the title, and weights or volumes that contradict it. The reasons are
// Turkish source phrases (translate them to show). Pure functions.

#include "catalog_core/catalog/catalog_records.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// The reason phrases, in the order of the checks.
inline constexpr const char* FILENAME_REASON_BLANK = "Dosya adı boş";
inline constexpr const char* FILENAME_REASON_CAMERA = "Kamera / sistem dosya adı";
inline constexpr const char* FILENAME_REASON_HASH = "Hash / rastgele dosya adı";
inline constexpr const char* FILENAME_REASON_NUMBER = "Sayı / tarih tabanlı dosya adı";
inline constexpr const char* FILENAME_REASON_BROKEN = "Bozuk karakter dönüşümü olası";
inline constexpr const char* FILENAME_REASON_NOT_SLUG = "SEO-dostu slug değil";
inline constexpr const char* FILENAME_REASON_TOO_SHORT = "Aşırı kısa / genel dosya adı";
inline constexpr const char* FILENAME_REASON_WEAK_MATCH = "Ürün adıyla zayıf eşleşme";
// Followed by " (<title value> <unit> ≠ <name value> <unit>)".
inline constexpr const char* FILENAME_REASON_MEASUREMENT = "Ölçü / gramaj uyuşmazlığı";

// The weights (grams) and volumes (millilitres) written in a text, each
// rounded to 4 decimal places, ascending and without repeats: "1,5 kg" is
// 1500 g, "1 L" and "1000 ml" are both 1000 ml; "2x500g", "gram" and "mg"
// give nothing.
struct MeasurementSets {
    std::vector<double> grams;
    std::vector<double> millilitres;
    bool operator==(const MeasurementSets&) const = default;
};
MeasurementSets _measurement_values(std::string_view text);

// The mismatch sentence when the title and the file stem both name weights
// (else volumes) and share none, for example
// "Ölçü / gramaj uyuşmazlığı (50 g ≠ 56 g)"; empty when they agree.
std::string _measurement_mismatch_reason(std::string_view product_title, std::string_view file_stem);

// The content words of a text: the parts of its slug of three or more
// characters that are not digits only nor "ile", "adet" or "numara";
// ascending, without repeats.
std::vector<std::string> _filename_semantic_tokens(std::string_view text);

// The reasons to review the file name, in check order; empty when it is
// clean. A blank name gives only FILENAME_REASON_BLANK.
std::vector<std::string> media_filename_issues(std::string_view file_name, std::string_view product_title = {});
bool media_filename_is_clean(std::string_view file_name, std::string_view product_title = {});

// The title a product's image names are judged against: its own title,
// trimmed, and the empty text when it has none (never its id or handle).
std::string media_filename_title_for_product(const ProductRecord& product);
// The file-name reasons of an image name for that product.
std::vector<std::string> media_filename_issues_for_product(std::string_view file_name, const ProductRecord& product);

// The first of the image's product titles, trimmed; empty without one.
std::string media_primary_title(const MediaIndexItem& image);
// The image's `filename`, else the last segment of its image address.
std::string media_file_name_of(const MediaIndexItem& image);

}  // namespace tessellor
