/*
 * Writes pending plans to the store one after another, each with up to two writes: the product's
 * own fields, then all its variant updates together. A write that fails is noted and the run goes
 * on; a cancel, or an exception from outside a write, stops it. While a plan has its turn, a copy
 * of it is cut down as parts are written, so what is kept for later holds only the unwritten
 * parts. Write keys are read from the plans, so give_product_write_keys belongs before the run.
 * Progress counts one for a product write and one for each variant update.
 */
#include "catalog_core/products/product_apply.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/changed_records.h"
#include "catalog_core/pending/write_keys.h"
#include "catalog_core/pending/write_reply.h"
#include "catalog_core/products/product_write_documents.h"
#include "catalog_core/text/unicode_text.h"

namespace tessellor {

namespace {

std::string number(std::int64_t n) { return std::to_string(n); }

const json::array& variant_updates(const PendingPlan& plan) { return json::get_array(plan, "variant_updates"); }

// Only reads the key stored under the slot; it makes none.
std::string write_key_of(const PendingPlan& plan, std::string_view slot) {
    return text::trim_space(json::get_string(json::get_object(plan, "_write_keys"), slot));
}

// One run over the plans; the state a cancel or a failure leaves behind.
class ProductRun {
public:
    ProductRun(const json::array& plans, const ApplyWriteSender& send, const ApplyRunReport& report)
        : plans_(plans), send_(send), report_(report) {
        // At least 1, so the percentage of a run without changed records does not divide by zero.
        total_ = std::max<std::int64_t>(static_cast<std::int64_t>(changed_record_ids(plans).size()), 1);
    }

    ProductApplyOutcome run() {
        // Declared outside the try block, because the handlers need the index of the plan at which
        // the run stopped.
        std::size_t next = 0;
        try {
            for (; next < plans_.size(); ++next) {
                if (!plans_[next].is_object()) continue;
                run_plan(plans_[next].get_object());
                // Cleared once the plan is through. The next run_plan can be cancelled before it
                // sets its own copy, and keep_rest would then take this old remainder for the next
                // plan's and store it under the wrong id.
                in_progress_.reset();
            }
            // Means that every plan had its turn, not that every write succeeded; failed writes
            // are in errors.
            outcome_.finished = true;
        } catch (const OperationCancelled&) {
            // Caught ahead of the general handler, so a cancel is not listed as an error.
            outcome_.cancelled = true;
            keep_rest(next);
        } catch (const std::exception& e) {
            // send() turns failures of a write into text, so what arrives here was thrown
            // elsewhere, for example by a checkpoint or a report callback.
            outcome_.errors.push_back(apply_run_stopped_text(e.what()));
            keep_rest(next);
        }
        // Lists the ids of all plans given to the run, written or not.
        for (const auto& plan : plans_) {
            if (plan.is_object()) outcome_.run_ids.push_back(json::get_string(plan.get_object(), "id"));
        }
        // Moves the outcome out, so one object serves a single run.
        return std::move(outcome_);
    }

private:
    std::string progress_text() const {
        return "Ürün/varyant güncelleme • " + number(outcome_.done) + "/" + number(total_);
    }

    void report_progress() {
        if (report_.progress) {
            // With 3 of 8 done this reports 37.5.
            report_.progress(static_cast<double>(outcome_.done) * 100.0 / static_cast<double>(total_), progress_text());
        }
    }

    std::string add_row(const std::string& task, const std::string& title) {
        // The write has not been counted yet, hence the plus one: with 4 of 10 done the row shows
        // 5/10. Without a callback the row id is empty.
        return report_.add_row ? report_.add_row(task, title, "İŞLENİYOR", number(outcome_.done + 1) + "/" + number(total_))
                               : std::string();
    }

    void update_row(const std::string& row, const std::string& status, const std::string& detail) {
        // Called after done has advanced, so a row added as 5/10 for three variants ends as 7/10.
        if (report_.update_row) report_.update_row(row, status, detail, number(outcome_.done) + "/" + number(total_));
    }

    // The write's failure text; nothing when it wrote.
    std::optional<std::string> send(const PlanWrite& write) {
        // Gives failures back as text, so run_plan can record them and carry on with the next
        // write. A reply that arrives but reports a failure under the write's root is treated the
        // same way as an exception.
        try {
            return write_reply_failure(send_(write.document, write.variables, write.key), write.root);
        } catch (const OperationCancelled&) {
            // Passed on unchanged; as a text it would count as a failed write and the run would
            // continue.
            throw;
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    }

    void run_plan(const json::object& plan) {
        const std::string id = json::get_string(plan, "id");
        std::string title = json::get_string(plan, "title");
        if (title.empty()) title = id;
        // Before the copy is made: a cancel here leaves in_progress_ empty, and keep_rest keeps
        // the plan whole.
        report_.checkpoint();
        in_progress_ = plan;  // the remainder: what of this plan is not written yet
        in_progress_wrote_ = false;
        bool failed = false;

        // A plan that only changes variants skips this write.
        if (payload_changes_something(plan)) {
            report_.checkpoint();
            const std::string row = add_row("Ürün güncelle", title);
            const auto failure = send(product_update_write(plan));
            // Counts attempts, so progress moves on after a failure too; ok below counts successes
            // only.
            ++outcome_.done;
            if (!failure) {
                ++outcome_.ok;
                // The written part is taken out of the copy at once. If the variants then fail or
                // the run is cancelled, the product's fields are not kept as still pending.
                in_progress_wrote_ = true;
                outcome_.product_written_ids.push_back(id);
                (*in_progress_)["payload"] = json::object{{"id", id}};
                (*in_progress_)["diff"] = json::array{};
                update_row(row, "TAMAMLANDI", "Ürün güncellendi");
            } else {
                // No return here: the variants are still tried after a failed product write.
                failed = true;
                outcome_.errors.push_back(title + ": " + *failure);
                update_row(row, "HATA", outcome_.errors.back());
            }
            report_progress();
        }

        const auto variants = static_cast<std::int64_t>(variant_updates(plan).size());
        if (variants > 0) {
            // A cancel between the two writes leaves a copy that holds the variant updates and, if
            // the product write succeeded, no product changes.
            report_.checkpoint();
            const std::string row = add_row("Varyantları güncelle", title);
            const auto failure = send(product_variants_write(plan));
            // One call carries all variants, so they count together: four variants add 4 to done,
            // and 4 or 0 to ok.
            outcome_.done += variants;
            if (!failure) {
                outcome_.ok += variants;
                in_progress_wrote_ = true;
                (*in_progress_)["variant_updates"] = json::array{};
                update_row(row, "TAMAMLANDI", number(variants) + " varyant güncellendi");
            } else {
                failed = true;
                outcome_.errors.push_back(title + " • varyantlar: " + *failure);
                update_row(row, "HATA", outcome_.errors.back());
            }
            report_progress();
        }

        // Added once per plan, whether one or both writes succeeded.
        if (in_progress_wrote_) outcome_.written_ids.push_back(id);
        // Keeps only what failed: with the product written and the variants refused, the kept plan
        // has an id-only payload, an empty diff and its variant updates.
        if (failed) outcome_.kept[id] = *in_progress_;
    }

    // After a cancel or a stop at plan `at`: that plan as far as it was not
    // written (whole when its turn had not begun), and every later plan.
    void keep_rest(std::size_t at) {
        for (std::size_t i = at; i < plans_.size(); ++i) {
            if (!plans_[i].is_object()) continue;
            const json::object& plan = plans_[i].get_object();
            const std::string id = json::get_string(plan, "id");
            if (i == at && in_progress_) {
                // Nothing may be left, for instance when a callback throws after the last write
                // succeeded; the plan is then not kept at all.
                if (payload_changes_something(*in_progress_) || !variant_updates(*in_progress_).empty()) {
                    outcome_.kept[id] = *in_progress_;
                }
                // The stop skipped the end of run_plan, so a partly written plan gets its entry
                // here.
                if (in_progress_wrote_) outcome_.written_ids.push_back(id);
                continue;
            }
            // Plans whose turn had not begun are kept unchanged.
            outcome_.kept[id] = plan;
        }
    }

    const json::array& plans_;
    const ApplyWriteSender& send_;
    const ApplyRunReport& report_;
    std::int64_t total_ = 1;
    // Holds a value only during a plan's turn; keep_rest uses that to tell a started plan from one
    // not begun.
    std::optional<json::object> in_progress_;
    bool in_progress_wrote_ = false;
    ProductApplyOutcome outcome_;
};

}  // namespace

// Each of the two writes has its own slot, filled only if that write will be made; the conditions
// match those in run_plan. Changes the plans in place and passes over members that are not
// objects.
void give_product_write_keys(PendingMap& pending) {
    for (auto& member : pending) {
        auto* plan = member.value().if_object();
        if (!plan) continue;
        if (payload_changes_something(*plan)) _pending_write_key(*plan, WRITE_SLOT_PRODUCT);
        if (!variant_updates(*plan).empty()) _pending_write_key(*plan, WRITE_SLOT_VARIANTS);
    }
}

ProductApplyCounts product_apply_counts(const json::array& plans) {
    ProductApplyCounts counts;
    counts.records = changed_record_ids(plans).size();
    for (const auto& plan : plans) {
        if (!plan.is_object()) continue;
        // Fields are diff entries: a product with 2 entries and two variants with 1 and 3 add up
        // to 6.
        counts.fields += json::get_array(plan.get_object(), "diff").size();
        for (const auto& update : variant_updates(plan.get_object())) {
            if (update.is_object()) counts.fields += json::get_array(update.get_object(), "diff").size();
        }
    }
    return counts;
}

PlanWrite product_update_write(const PendingPlan& plan) {
    PlanWrite write;
    write.document = PRODUCT_UPDATE_MUTATION;
    write.root = "productUpdate";
    // A copy, so the plan keeps its payload. An empty one is replaced by the bare id, which names
    // the product to update.
    json::object payload = json::get_object(plan, "payload");
    if (payload.empty()) payload = json::object{{"id", json::get_string(plan, "id")}};
    write.variables = json::object{{"product", std::move(payload)}};
    write.key = write_key_of(plan, WRITE_SLOT_PRODUCT);
    return write;
}

// Only the payloads of the updates are sent; their titles and diffs are for display. The product
// id comes from the plan, as the updates carry variant ids alone.
PlanWrite product_variants_write(const PendingPlan& plan) {
    PlanWrite write;
    write.document = PRODUCT_VARIANTS_BULK_UPDATE_MUTATION;
    write.root = "productVariantsBulkUpdate";
    json::array variants;
    for (const auto& update : variant_updates(plan)) {
        if (update.is_object()) variants.push_back(json::get_object(update.get_object(), "payload"));
    }
    write.variables = json::object{{"productId", json::get_string(plan, "id")}, {"variants", std::move(variants)}};
    write.key = write_key_of(plan, WRITE_SLOT_VARIANTS);
    return write;
}

ProductApplyOutcome run_product_apply(const json::array& plans, const ApplyWriteSender& send,
                                      const ApplyRunReport& report) {
    return ProductRun(plans, send, report).run();
}

std::string product_apply_audit_detail(const ProductApplyOutcome& outcome) {
    // The two numbers have different units: five variants in one write add 5 to the successes when
    // it works, but a single error when it fails.
    return "Başarılı kayıt: " + number(outcome.ok) + " • Hata: " + number(static_cast<std::int64_t>(outcome.errors.size()));
}

std::string first_error_lines(const std::vector<std::string>& errors, std::size_t limit) {
    std::string text;
    // Stops at the limit or the end of the list, whichever comes first; the line break goes
    // between messages, not after the last.
    for (std::size_t i = 0; i < errors.size() && i < limit; ++i) {
        if (!text.empty()) text += "\n";
        text += errors[i];
    }
    return text;
}

std::string product_apply_result_text(const ProductApplyOutcome& outcome) {
    const std::string errors = number(static_cast<std::int64_t>(outcome.errors.size()));
    // Decided by ok alone, so a run with no successes gets this text with or without errors, and
    // the backup path appears only after something was written.
    std::string text = outcome.ok == 0
                           ? ui_text("runtime.product_apply_nothing_written", {{"errors", errors}})
                           : ui_text("runtime.product_apply_success",
                                     {{"ok", number(outcome.ok)}, {"errors", errors}, {"backup", outcome.backup.string()}});
    // The count above covers all errors even when the list added here is cut at the default limit.
    if (!outcome.errors.empty()) text += "\n\n" + first_error_lines(outcome.errors);
    return text;
}

}  // namespace tessellor
