#pragma once
// The plain parts of the product apply run: the write keys, the counts of
// the confirmation, the two writes of one plan, the run over every plan (a
// product update and one variant bulk update per plan, in staging order,
// each part written or kept with its key), and the result texts.

#include "catalog_core/pending/apply_run.h"
#include "catalog_core/pending/pending_types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessellor {

// Every plan gets its keys, stored in the plan: "product" when its payload
// holds a key besides id, "variants" when it has variant updates. A plan
// that holds a key keeps it.
void give_product_write_keys(PendingMap& pending);

// Records (changed_record_ids) and fields (the diff entries of the plans and
// of their variant updates).
struct ProductApplyCounts {
    std::size_t records = 0;
    std::size_t fields = 0;
};
ProductApplyCounts product_apply_counts(const json::array& plans);

// One write of a plan: its document, the root field of its reply, its
// variables and its key.
struct PlanWrite {
    const char* document = nullptr;
    std::string root;
    json::object variables;
    std::string key;
};
// {product: payload} with the "product" key.
PlanWrite product_update_write(const PendingPlan& plan);
// {productId, variants: the payloads of the variant updates in order} with the "variants" key.
PlanWrite product_variants_write(const PendingPlan& plan);

struct ProductApplyOutcome {
    PendingMap kept;                         // what stays pending, in staging order, with its keys
    std::int64_t ok = 0;                     // records written
    std::int64_t done = 0;                   // records processed
    std::vector<std::string> errors;         // in order
    std::vector<std::string> written_ids;    // products of which a part was written
    std::vector<std::string> product_written_ids;  // products whose own update (not only variants) was written
    std::vector<std::string> run_ids;        // every product of the run
    bool cancelled = false;
    bool finished = false;                   // every plan processed (no cancel, no stop)
    std::filesystem::path backup;
};

// The worker's part. A failed part stays in its plan (with the plan's keys);
// a cancel keeps the plan in progress with every part not yet written and
// every later plan whole; any other exception adds apply_run_stopped_text and
// keeps the same.
ProductApplyOutcome run_product_apply(const json::array& plans, const ApplyWriteSender& send,
                                      const ApplyRunReport& report);

// The audit detail "Başarılı kayıt: {ok} • Hata: {errors}".
std::string product_apply_audit_detail(const ProductApplyOutcome& outcome);
// The closing message of a run that was not cancelled: the success text
// with the backup and, with errors, the first 8 of them; a run that wrote
// nothing says so.
std::string product_apply_result_text(const ProductApplyOutcome& outcome);

// The first lines of a run's error list, one per line.
std::string first_error_lines(const std::vector<std::string>& errors, std::size_t limit = 8);

}  // namespace tessellor
