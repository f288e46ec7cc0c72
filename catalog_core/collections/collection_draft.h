#pragma once
// A collection as it will look once a CollectionInput payload is written:
// the overlay under which lists, scores and the editor show a staged change.

#include "catalog_core/base/json_io.h"

namespace tessellor {

// A deep copy of before with the payload laid over it: title, handle,
// descriptionHtml, sortOrder and templateSuffix where present; each field of
// seo where present (a payload that sends the SEO title alone keeps the
// stored meta description); ruleSet replaced whole; image null clears the
// image, image {src} keeps the stored image's other fields with url = src
// (the stored url when src is empty). id and redirectNewHandle are not copied.
json::object _draft_collection_from_payload(const json::object& before, const json::object& payload);

}  // namespace tessellor
