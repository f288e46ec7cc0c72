#pragma once
// The SEO centre's three card sections and their record lists (products,
// collections, images). Window thread.

#include "desktop/shell/manager_app.h"

#include <string>
#include <vector>

namespace tessellor {

// "product", "collection" and "image" with their card titles and subtitles.
const std::vector<CardSection>& seo_card_sections();

// Builds the list of a group ("product", "collection", "image") and its
// controls into the section's frame.
void _build_seo_entity_group_for_app(ManagerApp& app, QWidget* parent, const std::string& group_key);

// Shows the group's lines of the last refresh in its list, with its count
// line; nothing when the group has no list.
void _refresh_seo_entity_tree_for_app(ManagerApp& app, const std::string& group_key);

}  // namespace tessellor
