/*
 * Reads records on a worker and hands each outcome back to the window thread as a posted step. Two
 * counters decide what still counts. generation, raised by a start and by drop(), lets through
 * progress, result, failure and cancellation; running_token, raised only by a start, tells whose
 * end may clear running. The origin taken at the start is checked again before the result is
 * delivered, and later lets a page ask whether its records are outdated.
 */
#include "desktop/tools/tool_fetch.h"

#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/base/task_cancel_scope.h"
#include "catalog_core/bulk/record_fetch.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"

namespace tessellor {

FetchOrigin fetch_origin_now(ManagerApp& app, const std::shared_ptr<SecureBackendShopifyClient>& client) {
    FetchOrigin origin;
    origin.tenant = _tenant_context_for_app(app, client.get());
    origin.client = client;
    // Counted before the read begins, so a write sent while it runs also makes its records
    // outdated. With 4 product updates counted here and 5 later, writes_since_fetch returns true.
    origin.product_writes = client ? client->writes_sent("product_update") : 0;
    origin.collection_writes = client ? client->writes_sent("collection_update") : 0;
    return origin;
}

bool fetch_origin_is_current(ManagerApp& app, const FetchOrigin& origin) {
    const auto client = app.client.get();
    // The null check matters: with no client now, an expired origin would compare equal to it.
    return client && origin.client.lock() == client && _tenant_context_is_current_for_app(app, origin.tenant);
}

bool writes_since_fetch(ManagerApp& app, const FetchOrigin& origin, const std::string& entity) {
    if (!fetch_origin_is_current(app, origin)) return true;
    const auto client = app.client.get();
    if (entity == "collection") return client->writes_sent("collection_update") != origin.collection_writes;
    // Every entity other than "collection" is judged by the product count.
    return client->writes_sent("product_update") != origin.product_writes;
}

void ToolFetchControl::cancel() {
    if (cancel_flag) cancel_flag->store(true);
}

void ToolFetchControl::drop() {
    cancel();
    // Steps already posted fail the generation check when their turn comes. The ended step still
    // runs, as it does not look at generation.
    ++generation;
}

void start_tool_fetch(ManagerApp& app, QObject* owner, ToolFetchControl& control, ToolFetchSteps steps) {
    // This may throw, so it comes before the control is touched: a failed start leaves running and
    // the counters as they were.
    const std::shared_ptr<SecureBackendShopifyClient> client = app.ensure_client();
    const FetchOrigin origin = fetch_origin_now(app, client);
    control.running = true;
    const std::uint64_t generation = ++control.generation;
    const std::uint64_t token = ++control.running_token;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    control.cancel_flag = cancel;

    const QPointer<QObject> alive(owner);
    // The posted steps use this pointer only after checking alive, so the control must live at
    // least as long as owner.
    ToolFetchControl* const state = &control;
    const auto shared_steps = std::make_shared<const ToolFetchSteps>(std::move(steps));
    // Posts a step that runs while the page lives and the read is its current one.
    const auto post_current = [&app, alive, state, generation](std::function<void()> step) {
        post_to_window(app, [alive, state, generation, step = std::move(step)] {
            if (alive && state->generation == generation) step();
        });
    };

    run_worker([&app, client, origin, cancel, post_current, shared_steps, alive, state, token] {
        const auto checkpoint = [cancel] {
            if (cancel->load()) throw OperationCancelled();
        };
        try {
            const TaskCancelScope cancel_scope(checkpoint);
            const ShopifyRead read = [client](const std::string& document, const json::object& variables) {
                return client->query(document, variables);
            };
            const auto progress = [post_current, shared_steps](std::size_t count) {
                if (shared_steps->progress) post_current([shared_steps, count] { shared_steps->progress(count); });
            };
            RecordList records = fetch_connection_nodes(read, shared_steps->document, shared_steps->root,
                                                        shared_steps->page_size, progress, checkpoint);
            // Catches a cancel that came after the last page, before prepare spends time on the
            // records.
            checkpoint();
            std::shared_ptr<const void> prepared =
                shared_steps->prepare ? shared_steps->prepare(std::move(records)) : nullptr;
            post_current([&app, shared_steps, prepared, origin] {
                // After a store switch the result is dropped silently: neither done nor failed
                // runs, only ended.
                if (!fetch_origin_is_current(app, origin)) return;
                if (shared_steps->done) shared_steps->done(prepared, origin);
            });
        } catch (const OperationCancelled&) {
            post_current([shared_steps] {
                if (shared_steps->cancelled) shared_steps->cancelled();
            });
        } catch (const std::exception& e) {
            post_current([shared_steps, error = std::string(e.what())] {
                if (shared_steps->failed) shared_steps->failed(error);
            });
        } catch (...) {
            post_current([shared_steps] {
                if (shared_steps->failed) shared_steps->failed("?");
            });
        }
        post_to_window(app, [alive, state, token, shared_steps] {
            if (!alive) return;
            // If the first read is dropped, generation is 2 by now but running_token is still 1,
            // so running is cleared. A check of generation would leave it set.
            if (state->running_token == token) state->running = false;
            if (shared_steps->ended) shared_steps->ended();
        });
    });
}

}  // namespace tessellor
