// The connection strip at the top of the content area. Until the store
// connection is built it adds nothing: the pages start right below the top.
#include "desktop/shell/page_builders.h"

namespace tessellor {

void _build_connection(ManagerApp&) {}

}  // namespace tessellor
