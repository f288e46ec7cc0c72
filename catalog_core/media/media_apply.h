#pragma once
// The plain parts of the image apply run: the write keys, the counts of the
// confirmation, the one write of a plan, the run over every plan (one file
// update per image, in staging order; a failed or unwritten plan stays
// pending as it was, with its key), and the result texts.

#include "catalog_core/pending/apply_run.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/products/product_apply.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessellor {

// Every plan gets its "media" key (a plan that holds one keeps it).
void give_media_write_keys(PendingMap& pending);

// Records (plans), file names and ALT texts (diff entries labelled "Dosya
// Adı" and "ALT Metni").
struct MediaApplyCounts {
    std::size_t records = 0;
    std::size_t filenames = 0;
    std::size_t alts = 0;
};
MediaApplyCounts media_apply_counts(const json::array& plans);

// {files: [payload]} with the "media" key.
PlanWrite media_file_write(const PendingPlan& plan);

struct MediaApplyOutcome {
    PendingMap kept;                       // what stays pending, in staging order, with its keys
    std::int64_t ok = 0;
    std::vector<std::string> errors;
    std::vector<std::string> written_ids;
    bool cancelled = false;
    bool finished = false;
    std::filesystem::path backup;
};

// The worker's part; the checkpoint stands before each plan's only write.
MediaApplyOutcome run_media_apply(const json::array& plans, const ApplyWriteSender& send, const ApplyRunReport& report);

// The closing message of a run that was not cancelled (as for products).
std::string media_apply_result_text(const MediaApplyOutcome& outcome);

}  // namespace tessellor
