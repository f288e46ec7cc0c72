/*
 * Constructs the bare page widget and gives it its object name.
 */
#include "desktop/collections/collections_page.h"

namespace tessellor {

CollectionsPage::CollectionsPage(QWidget* parent) : QWidget(parent) { setObjectName("collectionsPage"); }

}  // namespace tessellor
