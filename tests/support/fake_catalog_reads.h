#pragma once
// The fake's catalog read handler, registered for every "Manager…" read
// document; tests may register it under further operation names.

#include "tests/support/fake_backend.h"

namespace tessellor::testing {

// Shopify's `data` for the document, projected from the shop's catalog.
json::value answer_catalog_read(ReadContext& ctx);

}  // namespace tessellor::testing
