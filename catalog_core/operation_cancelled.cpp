/*
 * Gives the cancellation exception its message, passed through ui_text() on construction.
 */
#include "catalog_core/operation_cancelled.h"

#include "catalog_core/ui_text.h"

namespace tessellor {

OperationCancelled::OperationCancelled()
    : std::runtime_error(ui_text("İşlem kullanıcı tarafından iptal edildi.")) {}

}  // namespace tessellor
