// The fake answers the own reads of the tags centre and of bulk find and
// replace from the shop's catalog, like every catalog read.
#include "catalog_core/bulk/bulk_fields.h"
#include "catalog_core/catalog/paged_reads.h"
#include "catalog_core/tags/tags_read.h"
#include "tests/support/fake_catalog_reads.h"

namespace tessellor::testing {

TL_FAKE_BACKEND_EXTENSION(tools_reads) {
    backend.register_read(document_operation_name(TAGS_CENTER_QUERY), answer_catalog_read);
    for (const auto& field : bulk_fields()) backend.register_read(std::string(field.operation), answer_catalog_read);
}

}  // namespace tessellor::testing
