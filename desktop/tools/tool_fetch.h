#pragma once
// The own record read of the tags centre and of the bulk page: one at a time
// per page, on a worker, through the store client's read channel, reported
// in the page's status line, cancellable. The read takes the tenant at its
// start; its progress and result reach the page only while the tenant and
// the page's read are still the same, so a store switch or a page reset
// during the read leaves nothing of it.

#include "catalog_core/account/auth_generation.h"
#include "catalog_core/catalog_view/record_lists.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tessellor {

class ManagerApp;
class SecureBackendShopifyClient;

// Where and when a read was made: the tenant and client at its start and the
// number of product and collection writes that client had sent by then.
struct FetchOrigin {
    TenantContext tenant;
    std::weak_ptr<SecureBackendShopifyClient> client;
    std::uint64_t product_writes = 0;
    std::uint64_t collection_writes = 0;
};

// The origin of a read that starts now with the window's client.
FetchOrigin fetch_origin_now(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client);
// Whether records of that read still belong to the window's tenant.
bool fetch_origin_is_current(ManagerApp& app, const FetchOrigin& origin);
// Whether the store may have changed records of the entity ("product" or
// "collection") since the read: another tenant or client, or writes of that
// kind sent since it began.
bool writes_since_fetch(ManagerApp& app, const FetchOrigin& origin, const std::string& entity);

// The state of a page's reads.
struct ToolFetchControl {
    bool running = false;            // a read runs (set at its start, cleared at its very end)
    std::uint64_t generation = 0;    // raised by every start and by drop(): older results are dropped
    std::uint64_t running_token = 0;
    std::shared_ptr<std::atomic<bool>> cancel_flag;

    // Asks the running read to stop at its next safe point.
    void cancel();
    // Cancels and forgets the running read: nothing of it reaches the page.
    void drop();
};

// What a read does at each of its ends; every step runs on the window thread
// while `owner` lives, the first four only while the read is the page's
// current one (and `done` only while its tenant is current).
struct ToolFetchSteps {
    std::string document;
    std::string root;                        // "products" or "collections"
    int page_size = 100;
    std::function<void(std::size_t count)> progress;
    // Runs on the worker on the records read, before `done`; its result is
    // what `done` receives.
    std::function<std::shared_ptr<const void>(RecordList records)> prepare;
    std::function<void(std::shared_ptr<const void> prepared, const FetchOrigin& origin)> done;
    std::function<void(const std::string& error)> failed;
    std::function<void()> cancelled;
    std::function<void()> ended;             // always, last
};

// Starts the read with the window's client (ShopifyError, for the caller to
// show, without one). The control must not be running.
void start_tool_fetch(ManagerApp& app, QObject* owner, ToolFetchControl& control, ToolFetchSteps steps);

}  // namespace tessellor
