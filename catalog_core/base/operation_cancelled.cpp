/*
 * Fetches the message through ui_text at construction, so what() carries it from then on.
 */
#include "catalog_core/base/operation_cancelled.h"

#include "catalog_core/i18n/ui_text.h"

namespace tessellor {

OperationCancelled::OperationCancelled()
    : std::runtime_error(ui_text("İşlem kullanıcı tarafından iptal edildi.")) {}

}  // namespace tessellor
