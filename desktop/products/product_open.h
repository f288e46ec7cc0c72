#pragma once
// Opening a product of another page in the Product Center (its page shown
// already): the search is emptied, the list redrawn, and once the redraw is
// in, the product's row is selected, which loads it into the editor.

#include <string>

namespace tessellor {

class ManagerApp;

// False when the page is not built or the product is not stored. The row is
// selected after the redraw; when the page's own filters hide the product,
// no row is selected.
bool open_product_in_centre(ManagerApp& app, const std::string& product_id);

}  // namespace tessellor
