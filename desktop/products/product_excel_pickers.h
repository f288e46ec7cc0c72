#pragma once
// The two pickers of the product workbook's row editor: the status word and
// the Shopify category path. Both go through the dialog handler of the tests
// (DialogKind::choose_item); they return when closed.

#include <optional>
#include <string>

class QWidget;

namespace tessellor {

class ManagerApp;

// "Durum": a read-only choice of the three status words in the interface
// language, preset with current (else "Aktif"); nothing when cancelled.
std::optional<std::string> ask_product_status_word(QWidget* parent, const std::string& current);

// "Shopify Kategorisi": the paths of the current taxonomy filtered as the
// merchant types (at most 800 shown); the chosen path, or nothing when
// cancelled or when the taxonomy cannot be loaded (an error box said why).
std::optional<std::string> ask_category_path(ManagerApp& app, QWidget* parent);

}  // namespace tessellor
