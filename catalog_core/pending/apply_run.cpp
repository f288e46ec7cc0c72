/*
 * Looks up the stop message by its fixed Turkish text and passes the error as a named argument.
 */
#include "catalog_core/pending/apply_run.h"

#include "catalog_core/i18n/ui_text.h"

namespace tessellor {

std::string apply_run_stopped_text(const std::string& error) {
    return ui_text("İşlem beklenmedik biçimde durdu: {error}", {{"error", error}});
}

}  // namespace tessellor
