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

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessellor {

// alt_counts: (product id, normalised ALT) -> number of images of that
// product with that ALT. Normalised: normalize_label. Images whose normalised ALT is empty are
// not counted; an image counts once for each distinct non-empty product id.
class MediaSeoContext {
public:
    MediaSeoContext();
    MediaSeoContext(MediaSeoContext&&) noexcept = default;
    MediaSeoContext& operator=(MediaSeoContext&&) noexcept = default;
    MediaSeoContext(const MediaSeoContext&) = delete;
    MediaSeoContext& operator=(const MediaSeoContext&) = delete;

    // The number of images of the product whose normalised ALT is alt_key; 0
    // when the pair is not counted.
    int alt_count(std::string_view product_id, std::string_view alt_key) const;
    // Adds one image of the product with that normalised ALT.
    void add(std::string_view product_id, std::string_view alt_key);
    // Makes room for that many pairs at once.
    void reserve(std::size_t pairs);
    // The number of counted pairs.
    std::size_t size() const;
    bool operator==(const MediaSeoContext& other) const;

private:
    struct Key {
        std::pmr::string product_id;
        std::pmr::string alt;
    };
    struct KeyView {
        std::string_view product_id;
        std::string_view alt;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(KeyView k) const;
        std::size_t operator()(const Key& k) const { return (*this)(KeyView{k.product_id, k.alt}); }
    };
    struct KeyEqual {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::string_view(a.product_id) == std::string_view(b.product_id) &&
                   std::string_view(a.alt) == std::string_view(b.alt);
        }
    };
    using Counts = std::pmr::unordered_map<Key, int, KeyHash, KeyEqual>;

    // The keys live in one growing arena, freed with the context.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_;
    std::unique_ptr<Counts> alt_counts_;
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
