#pragma once
// The store client's read channel as the synchronisations take it.

#include "catalog_core/catalog/paged_reads.h"
#include "catalog_core/store/secure_backend_client.h"

#include <memory>

namespace tessellor {

// Reads through client.query; the client must outlive the returned function.
inline ShopifyRead read_channel(SecureBackendShopifyClient& client) {
    return [&client](const std::string& document, const json::object& variables) {
        return client.query(document, variables);
    };
}

// Keeps the client alive as long as the function.
inline ShopifyRead read_channel(std::shared_ptr<SecureBackendShopifyClient> client) {
    return [client = std::move(client)](const std::string& document, const json::object& variables) {
        return client->query(document, variables);
    };
}

}  // namespace tessellor
