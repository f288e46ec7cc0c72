#pragma once
// The explainable SEO score of an image: up to 50 points for its ALT text
// (25 when the same ALT text is on another image of one of its products) and
// up to 50 for its file name (20 when the name has review reasons). The
// duplicate counts of a whole list can be gathered once (MediaSeoContext) and
// looked up per image; without a context each test scans the list. Pure
// functions; the review row's reasons are translated into the interface
// language when the score is computed.

#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/scores/score_row.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessellor {

// (product id, normalised ALT) -> number of images of that product with that
// ALT. Normalised: normalize_label. Images whose normalised ALT is empty are
// not counted; an image counts once for each distinct non-empty product id.
struct MediaSeoContext {
    std::unordered_map<std::string, int> alt_counts;  // key: product id, '\x1f', normalised ALT
    int alt_count(std::string_view product_id, std::string_view alt_key) const;
};

MediaSeoContext build_media_seo_context(const RecordList& images);
MediaSeoContext build_media_seo_context(const std::vector<MediaIndexItem>& images);

// The distinct non-empty product ids of an image, ascending.
std::vector<std::string> media_product_ids(const MediaIndexItem& image);

// True when the image's ALT text is repeated on another image of one of its
// products: looked up in the context when one is given, else counted in the
// list (which may hold the image itself).
bool media_alt_duplicate_issue(const MediaIndexItem& image, const RecordList& images,
                               const MediaSeoContext* context = nullptr);
bool media_alt_duplicate_issue(const MediaIndexItem& image, const std::vector<MediaIndexItem>& images,
                               const MediaSeoContext* context = nullptr);

// (total: 0, 20, 25, 45, 50, 70, 75 or 100; rows alt and filename). Without a
// list the image is judged alone; score every image of a list with that
// list's context.
ScoreResult media_seo_score(const MediaIndexItem& image, const RecordList* images = nullptr,
                            const MediaSeoContext* context = nullptr);
ScoreResult media_seo_score(const MediaIndexItem& image, const std::vector<MediaIndexItem>& images,
                            const MediaSeoContext* context = nullptr);

}  // namespace tessellor
