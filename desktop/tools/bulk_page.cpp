/*
 * Names the page widget; its contents are laid out by the page builder.
 */
#include "desktop/tools/bulk_page.h"

namespace tessellor {

BulkPage::BulkPage(QWidget* parent) : QWidget(parent) { setObjectName("bulkPage"); }

}  // namespace tessellor
