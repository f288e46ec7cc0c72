#pragma once
// The SEO score header shown above the product and image editors: one
// builder per page and key, one toggle, one renderer. The header computes
// nothing: the centres pass the score of the record as the user will see it
// (its pending change laid over it). Window thread only.

#include "catalog_core/scores/score_row.h"

#include <string>
#include <vector>

class QFrame;
class QWidget;

namespace tessellor {

class ManagerApp;

// The badge colour of a score: green "#2E7D32" from 80, amber "#B26A00"
// from 60, red "#C00000" below 60.
const char* seo_score_badge_colour(int score);
// The badge colour before the first render.
inline constexpr const char* SEO_SCORE_BADGE_IDLE = "#606060";

// Builds the header under parent and returns its outer frame, unplaced.
// Registers it in app._seo_score_panels under key, replacing one of the same
// key. It starts with the translated title key, the grey badge showing the
// badge key with "—" and the table collapsed and empty.
QFrame* _create_seo_score_header(ManagerApp& app, QWidget* parent, const std::string& key,
                                 const std::string& title_key, const std::string& badge_key);

// Shows the criteria table when hidden, hides it when shown. Nothing for a
// key without a header.
void _toggle_seo_score_panel(ManagerApp& app, const std::string& key);

// Fills the header: the title ("—" when empty), the badge text and colour,
// and one table line per row (name, points as "12/25", explanation). The
// table stays open or closed as it was. Nothing for a key without a header.
void _render_seo_score_panel(ManagerApp& app, const std::string& key, const std::string& title, int score,
                             const std::vector<ScoreRow>& rows);
void _render_seo_score_panel(ManagerApp& app, const std::string& key, const std::string& title,
                             const ScoreResult& score);

}  // namespace tessellor
