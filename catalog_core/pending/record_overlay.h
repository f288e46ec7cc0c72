#pragma once
// A stored record as the lists, filters, editors and scores show it: with its
// staged plan laid over. The result is read-only: the stored record itself
// when nothing is staged for it, else a fresh copy with the plan laid over;
// never a reference through which the catalog could be changed.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/pending/pending_types.h"

#include <functional>
#include <string>
#include <string_view>

namespace tessellor {

// The display name of a taxonomy category id (its path), or the id itself.
using CategoryNamer = std::function<std::string(std::string_view category_id)>;
// The current taxonomy's path of the id (taxonomy_name_for_id), else the id.
std::string category_path_or_id(std::string_view category_id);

// The product with its plan laid over: title, vendor, productType, tags,
// descriptionHtml, handle and status take the payload's value where present;
// each field of the payload's "seo" replaces that field of the record's seo
// (a plan that changes only the SEO title keeps the stored description); a
// "category" in the payload gives {id, name, fullName} named by the namer, or
// null when it is empty. Manual collections, metafields and variant updates
// are not laid over.
json::object product_record_with_plan(const json::object& stored, const PendingPlan& plan,
                                      const CategoryNamer& name_category = category_path_or_id);
// The image with the payload's filename and alt laid over where present.
json::object media_record_with_plan(const json::object& stored, const PendingPlan& plan);

// The same through a pending map (record id -> plan): the stored record itself
// when the map holds no plan for its id, else an overlaid copy.
RecordPtr _product_with_pending(const RecordPtr& stored, const PendingMap& pending,
                                const CategoryNamer& name_category = category_path_or_id);
RecordPtr _media_with_pending(const RecordPtr& stored, const PendingMap& pending);

}  // namespace tessellor
