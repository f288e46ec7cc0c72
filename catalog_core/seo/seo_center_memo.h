#pragma once
// What one SEO-centre refresh keeps for the next: the line of every record
// and the checks of every audited record, by record object. Records are
// immutable and shared, so the same record object (and, for an image, the
// same repeated-ALT state) gives the same line and the same findings; a
// refresh reuses them instead of working them out again, and the list
// model sees the same line objects and announces no change for them.
//
// A memo holds only the records of the refresh that made it, and is made
// whole by each refresh (read by the next, never changed after). Lines hold
// translated texts: a memo made in another interface language is not used.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/seo/seo_entity_rows.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessellor {

namespace seo_audit {
struct RecordAudit;
}

struct SeoCenterMemo {
    struct Line {
        RecordPtr record;  // keeps the key's record alive
        std::uint8_t state = 0;
        SeoEntityRowPtr row;
    };
    struct Audit {
        RecordPtr record;
        std::shared_ptr<const seo_audit::RecordAudit> audit;
    };
    using Lines = std::unordered_map<const json::object*, Line>;
    using Audits = std::unordered_map<const json::object*, Audit>;

    std::string language;
    std::array<Lines, 3> lines;  // by SeoEntityGroup
    Audits audits;
    // The repeated-ALT counts of the image list, and that list's records in order.
    std::shared_ptr<const MediaSeoContext> image_context;
    std::vector<const json::object*> context_images;
};

}  // namespace tessellor
