/*
 * Names the page's widget "tagsPage" so it can be found by object name.
 */
#include "desktop/tools/tags_page.h"

namespace tessellor {

TagsPage::TagsPage(QWidget* parent) : QWidget(parent) { setObjectName("tagsPage"); }

}  // namespace tessellor
