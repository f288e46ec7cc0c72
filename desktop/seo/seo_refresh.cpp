// The SEO centre's refresh: the lists are taken on the window thread, the
// scores, lines, findings and summary are worked out on a worker, and the
// result is installed back on the window thread while it still describes
// the window's tenant and catalog.
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/base/background_release.h"
#include "catalog_core/catalog_view/derived_media.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/seo/seo_center.h"
#include "desktop/seo/seo_entity_list.h"
#include "desktop/seo/seo_findings_list.h"
#include "desktop/seo/seo_lists.h"
#include "desktop/shell/card_button.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"

#include <QPushButton>

#include <array>
#include <utility>
#include <mutex>

namespace tessellor {

namespace {

// Used both to compare with _active_nav_target and as the entry in _catalog_view_dirty, so it has
// to be this page's number in both.
constexpr int SEO_PAGE = 7;

// Guards refresh_hook(), which the worker reads while another thread may be setting it.
std::mutex& hook_lock() {
    static std::mutex lock;
    return lock;
}

std::function<void()>& refresh_hook() {
    static std::function<void()> hook;
    return hook;
}

// The hook is copied under the lock and called after the lock is released, so a slow hook blocks
// no setter and a hook may itself replace the hook.
void run_refresh_hook() {
    std::function<void()> hook;
    {
        std::lock_guard guard(hook_lock());
        hook = refresh_hook();
    }
    if (hook) hook();
}

// What one refresh was started from.
struct RefreshJob {
    std::uint64_t ticket = 0;
    std::uint64_t data_version = 0;
    TenantContext tenant;
    SeoCenterInput input;
    // Sharing ownership keeps the memo alive for the worker even if the window replaces or clears
    // its own meanwhile.
    std::shared_ptr<const SeoCenterMemo> memo;  // of the last refresh
};

// What a refresh hands to the window: the analysis and each group's lines
// ready for its list.
struct RefreshResult {
    std::shared_ptr<const SeoCenterAnalysis> analysis;
    std::array<std::shared_ptr<SeoPreparedLines>, 3> lines;
    std::shared_ptr<const SeoCenterMemo> memo;
};

// Runs on the worker and touches only its arguments, never the app. The previous memo may be null,
// as on the first refresh; the new one is filled during the analysis and becomes read-only once
// stored in the result.
RefreshResult refresh_result(const SeoCenterInput& input, const SeoCenterMemo* previous) {
    RefreshResult result;
    auto memo = std::make_shared<SeoCenterMemo>();
    result.analysis = std::make_shared<const SeoCenterAnalysis>(analyse_seo_center(input, previous, memo.get()));
    result.memo = std::move(memo);
    for (const auto group : SEO_ENTITY_GROUPS) {
        const SeoGroupLines& lines = result.analysis->group(group);
        result.lines[static_cast<std::size_t>(group)] =
            std::make_shared<SeoPreparedLines>(prepare_seo_lines(group, lines.rows, lines.attention));
    }
    return result;
}

// Drops a value on the freeing thread (a whole catalog's lines take long to free).
template <class T>
void release_later(std::shared_ptr<T> value) {
    if (value) release_in_background([dropped = std::move(value)]() mutable { dropped.reset(); });
}

std::string chip_count(int n) { return std::to_string(n); }

void set_figures(ManagerApp& app, const SeoCenterAnalysis& analysis) {
    // An overall score of 72 shows as "72/100"; an analysis without one shows the dash.
    app.seo_stats_vars[0].set(analysis.overall ? std::to_string(*analysis.overall) + "/100" : std::string("—"));
    app.seo_stats_vars[1].set(chip_count(analysis.group(SeoEntityGroup::product).attention));
    app.seo_stats_vars[2].set(chip_count(analysis.group(SeoEntityGroup::collection).attention));
    app.seo_stats_vars[3].set(chip_count(analysis.group(SeoEntityGroup::image).attention));
    app.seo_stats_vars[4].set(chip_count(analysis.good));
}

void set_card_texts(ManagerApp& app, const SeoCenterAnalysis* analysis) {
    const auto cards = app._section_buttons.find("seo");
    if (cards == app._section_buttons.end()) return;
    for (const auto& section : seo_card_sections()) {
        const auto button = cards->second.find(section.id);
        if (button == cards->second.end() || !button->second) continue;
        const auto group = seo_group_of_key(section.id);
        std::string text = ui_text(section.title);
        // Without an analysis the card falls back to its bare title and subtitle, which is how
        // clearing the centre removes the counts.
        if (analysis && group) {
            text += "  •  " + ui_text("seo.section.attention_count",
                                      {{"count", std::to_string(analysis->group(*group).attention)}});
        }
        if (auto* card = dynamic_cast<CardButton*>(button->second)) {
            card->set_full_text(qs(text + "\n" + ui_text(section.subtitle)));
        }
    }
}

// Swaps in the whole result before anything is redrawn, because the figures, the cards, the shown
// list and the workbench read the new state from the app.
void install(ManagerApp& app, RefreshResult result) {
    // Held to the end of the function: seo_findings still points into the old analysis until it is
    // reassigned, and the last reference held here then goes to the freeing thread.
    std::shared_ptr<const SeoCenterAnalysis> previous = std::move(app.seo_analysis);
    app.seo_analysis = std::move(result.analysis);
    // Holds only lines that no list took, such as those of a section not shown since the last
    // refresh.
    for (auto& lines : app._seo_prepared_lines) release_later(std::move(lines));
    app._seo_prepared_lines = std::move(result.lines);
    release_later(std::exchange(app._seo_memo, std::move(result.memo)));
    // This pointer shares ownership of the whole analysis while pointing at its findings, so a
    // holder of the findings keeps the analysis alive and nothing is copied.
    app.seo_findings = std::shared_ptr<const std::vector<SeoFinding>>(app.seo_analysis, &app.seo_analysis->findings);
    set_figures(app, *app.seo_analysis);
    set_card_texts(app, app.seo_analysis.get());
    // All groups are marked first and the shown one is then unmarked, as it is redrawn right here;
    // the others keep their prepared lines until their card is shown.
    for (const auto group : SEO_ENTITY_GROUPS) app._seo_group_dirty.insert(std::string(seo_group_key(group)));
    const auto active = app._active_section.find("seo");
    const std::string shown = active == app._active_section.end() ? "product" : active->second;
    app._seo_group_dirty.erase(shown);
    _refresh_seo_entity_tree_for_app(app, shown);
    _refresh_seo_workbench_for_app(app);
    release_later(std::move(previous));
}

void start_refresh(ManagerApp& app);

void finish(ManagerApp& app, const RefreshJob& job, RefreshResult result) {
    app._seo_refresh_running = false;
    const bool again = app._seo_refresh_again;
    app._seo_refresh_again = false;
    // All three must hold. If a refresh starts with ticket 5 and the centre is cleared meanwhile,
    // the app's ticket is 6 and the result is dropped even when the catalog version is unchanged.
    const bool current = job.ticket == app._seo_refresh_ticket && job.data_version == app.catalog_data_version &&
                         _tenant_context_is_current_for_app(app, job.tenant);
    if (current) {
        install(app, std::move(result));
        return;
    }
    release_later(std::move(result.analysis));
    release_later(std::move(result.memo));
    for (auto& lines : result.lines) release_later(std::move(lines));
    // Worked out from lists the window no longer holds: again now when the
    // page is shown or a refresh was asked for, else when it is next shown.
    if (again || app._active_nav_target == SEO_PAGE) start_refresh(app);
    else app._catalog_view_dirty.insert(SEO_PAGE);
}

// Takes everything the worker needs while still on the window thread, so the worker reads the job
// and not the app's lists.
void start_refresh(ManagerApp& app) {
    auto job = std::make_shared<RefreshJob>();
    job->ticket = ++app._seo_refresh_ticket;
    job->data_version = app.catalog_data_version;
    job->tenant = _tenant_context_for_app(app);
    job->input = seo_center_input(app.seo_products, app.products, app.collections, app.media_items);
    job->input.storefront_scan = app.storefront_scan;
    job->input.storefront_findings = app.storefront_findings;
    job->memo = app._seo_memo;
    // Set before the worker starts, so a request arriving from now on is noted instead of starting
    // a second run.
    app._seo_refresh_running = true;
    run_worker([&app, job] {
        auto result = std::make_shared<RefreshResult>();
        std::string error;
        try {
            run_refresh_hook();
            *result = refresh_result(job->input, job->memo.get());
        } catch (const std::exception& e) {
            error = e.what();
        }
        // The lists the job holds go with it, on the freeing thread.
        post_to_window(app, [&app, job, result, error]() mutable {
            // A null analysis means the worker threw. The running flag must be cleared here too,
            // or every later request would only be noted and none would start; the previous
            // analysis stays in place.
            if (!result->analysis) {
                app._seo_refresh_running = false;
                app._seo_refresh_again = false;
                app.log(error);
                return;
            }
            // The job is passed by reference, so it may be released only after this call returns.
            finish(app, *job, std::move(*result));
            release_later(std::move(job));
        });
    });
}

}  // namespace

// Requests made during a run collapse into one flag, so five of them lead to at most one further
// start.
void _refresh_seo_center(ManagerApp& app) {
    if (!app.seo_tab) return;
    if (app._seo_refresh_running) {
        app._seo_refresh_again = true;
        return;
    }
    start_refresh(app);
}

// Falls back from the SEO products to the plain products when the former are empty, and from the
// media items to images derived from whichever product list was chosen.
RecordList _seo_entity_source_for_app(ManagerApp& app, SeoEntityGroup group) {
    const RecordList& products = app.seo_products.empty() ? app.products : app.seo_products;
    switch (group) {
    case SeoEntityGroup::product: return products;
    case SeoEntityGroup::collection: return app.collections;
    case SeoEntityGroup::image: return app.media_items.empty() ? media_records_of_products(products) : app.media_items;
    }
    return {};
}

void _clear_seo_center_for_app(ManagerApp& app) {
    ++app._seo_refresh_ticket;  // a refresh under way installs nothing
    release_later(std::move(app.seo_analysis));
    app.seo_analysis.reset();
    // The slots must be empty and the analysis gone before the lists are refreshed below, since
    // only that combination makes a list drop its rows.
    for (auto& lines : app._seo_prepared_lines) release_later(std::move(lines));
    release_later(std::move(app._seo_memo));
    app.seo_findings.reset();
    for (auto& chip : app.seo_stats_vars) chip.set("—");
    set_card_texts(app, nullptr);
    for (const auto group : SEO_ENTITY_GROUPS) _refresh_seo_entity_tree_for_app(app, std::string(seo_group_key(group)));
    // Every group's list was just refreshed, so no section is left waiting for a redraw.
    app._seo_group_dirty.clear();
    _refresh_seo_workbench_for_app(app);
}

// Setting an empty function removes the hook, as the worker calls it only when it holds something.
void set_seo_refresh_hook_for_tests(std::function<void()> hook) {
    std::lock_guard guard(hook_lock());
    refresh_hook() = std::move(hook);
}

}  // namespace tessellor
