/*
 * Carries out staged image plans one at a time and sorts each into written or still pending. Keys
 * are given to the plans first, so that media_file_write can read them back when run_media_apply
 * builds each request. Sending and reporting go through callbacks, and the outcome gathers the
 * counts, errors and kept plans from which the closing text is made. A failed write does not stop
 * the run; a cancellation, or an exception outside the write, does.
 */
#include "catalog_core/media/media_apply.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_write_documents.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/pending/write_keys.h"
#include "catalog_core/pending/write_reply.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>

namespace tessellor {

namespace {

constexpr std::size_t ROW_TITLE_LENGTH = 90;

std::string number(std::int64_t n) { return std::to_string(n); }

// Returns nothing on success and the failure text otherwise. Cancellation is thrown on, because as
// a plain error text it would count as one failed image and the loop would go on to the next.
std::optional<std::string> send_write(const ApplyWriteSender& send, const PlanWrite& write) {
    try {
        return write_reply_failure(send(write.document, write.variables, write.key), write.root);
    } catch (const OperationCancelled&) {
        throw;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

}  // namespace

void give_media_write_keys(PendingMap& pending) {
    for (auto& member : pending) {
        if (auto* plan = member.value().if_object()) _pending_write_key(*plan, WRITE_SLOT_MEDIA);
    }
}

MediaApplyCounts media_apply_counts(const json::array& plans) {
    MediaApplyCounts counts;
    for (const auto& plan : plans) {
        if (!plan.is_object()) continue;
        ++counts.records;
        for (const auto& entry : json::get_array(plan.get_object(), "diff")) {
            if (!entry.is_object()) continue;
            const std::string label = json::get_string(entry.get_object(), "label");
            // The comparison adds 1 or 0. Labels are compared with the merge keys, so a plan that
            // changes both name and ALT adds one to each count but only one record.
            counts.filenames += label == merge_key::IMAGE_FILENAME;
            counts.alts += label == merge_key::IMAGE_ALT;
        }
    }
    return counts;
}

PlanWrite media_file_write(const PendingPlan& plan) {
    PlanWrite write;
    write.document = FILE_UPDATE_MUTATION;
    write.root = "fileUpdate";
    json::object payload = json::get_object(plan, "payload");
    // A plan without a payload still sends its id, so the request names the file it is about.
    if (payload.empty()) payload = json::object{{"id", json::get_string(plan, "id")}};
    write.variables = json::object{{"files", json::array{std::move(payload)}}};
    // Empty when the plan was never given a key, so give_media_write_keys has to run before this.
    write.key = text::trim_space(json::get_string(json::get_object(plan, "_write_keys"), WRITE_SLOT_MEDIA));
    return write;
}

MediaApplyOutcome run_media_apply(const json::array& plans, const ApplyWriteSender& send, const ApplyRunReport& report) {
    MediaApplyOutcome outcome;
    const auto n = static_cast<std::int64_t>(plans.size());
    // Declared outside the try so that the code after it still knows at which plan the run
    // stopped.
    std::size_t i = 0;
    try {
        for (; i < plans.size(); ++i) {
            if (!plans[i].is_object()) continue;
            const json::object& plan = plans[i].get_object();
            const std::string id = json::get_string(plan, "id");
            std::string title = json::get_string(plan, "title");
            if (title.empty()) title = id;
            // Before the row is added and the write sent, so a cancellation here leaves this plan
            // untouched and pending.
            report.checkpoint();
            // Counts positions in the whole array, skipped entries included: the second of four
            // plans shows "2/4" and then reports 50 percent.
            const std::string step = number(static_cast<std::int64_t>(i) + 1) + "/" + number(n);
            const std::string row = report.add_row ? report.add_row("Görsel güncelle", text::first_code_points(title, ROW_TITLE_LENGTH),
                                                                    "İŞLENİYOR", step)
                                                   : std::string();
            const auto failure = send_write(send, media_file_write(plan));
            if (!failure) {
                ++outcome.ok;
                outcome.written_ids.push_back(id);
                if (report.update_row) report.update_row(row, "TAMAMLANDI", "ALT / dosya adı güncellendi", step);
            } else {
                // The plan is kept whole, "_write_keys" included, so a later run sends it with the
                // same key.
                outcome.kept[id] = plan;
                outcome.errors.push_back(title + ": " + *failure);
                if (report.update_row) report.update_row(row, "HATA", outcome.errors.back(), step);
            }
            if (report.progress) {
                report.progress(static_cast<double>(i + 1) * 100.0 / static_cast<double>(std::max<std::int64_t>(n, 1)),
                                "Görsel güncelleme • " + step);
            }
        }
        outcome.finished = true;
    } catch (const OperationCancelled&) {
        outcome.cancelled = true;
    } catch (const std::exception& e) {
        outcome.errors.push_back(apply_run_stopped_text(e.what()));
    }
    if (!outcome.finished) {
        // Starts at i itself, since the plan in hand when the run stopped is not known to be
        // written. Plans that failed earlier are already in kept.
        for (std::size_t k = i; k < plans.size(); ++k) {
            if (plans[k].is_object()) outcome.kept[json::get_string(plans[k].get_object(), "id")] = plans[k];
        }
    }
    return outcome;
}

std::string media_apply_result_text(const MediaApplyOutcome& outcome) {
    const std::string errors = number(static_cast<std::int64_t>(outcome.errors.size()));
    // run_media_apply leaves backup unset, so the caller must fill it in before asking for this
    // text if the path is to appear.
    std::string text = outcome.ok == 0
                           ? ui_text("runtime.media_apply_nothing_written", {{"errors", errors}})
                           : ui_text("runtime.media_apply_success",
                                     {{"ok", number(outcome.ok)}, {"errors", errors}, {"backup", outcome.backup.string()}});
    if (!outcome.errors.empty()) text += "\n\n" + first_error_lines(outcome.errors);
    return text;
}

}  // namespace tessellor
