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

// Shows in the group's list the lines the last refresh prepared for it
// (nothing new when it shows them already; no lines after a store change),
// filtered and ordered by its controls, with its count line. Nothing when
// the group has no list.
void _refresh_seo_entity_tree_for_app(ManagerApp& app, const std::string& group_key);

// Whether a line of that score passes the status choice as displayed (the
// needs-attention choice, "Tümü" or a band, in the interface language).
bool _seo_entity_filter_match(const std::string& displayed_choice, int score);

// Heading click: the same column again flips the direction, another column
// sorts ascending; the list is ordered by the column's typed key.
void _sort_seo_entity_from_heading_for_app(ManagerApp& app, const std::string& group_key, const std::string& column);

// Double-click: opens the first selected line's record in its own centre.
void _seo_open_entity_selected_for_app(ManagerApp& app, const std::string& group_key);

}  // namespace tessellor
