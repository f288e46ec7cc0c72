/*
 * Proposes file names and ALT texts for the images being exported. A first pass over the whole
 * stored list records each image's place within its first product, the ALT repeats and the names
 * in use. A second pass goes through the exported images and works on copies, so the stored
 * records stay as they are. The scan is shared and grows during the second pass, since each
 * proposed name is added to it; the result therefore depends on the order of the images.
 */
#include "catalog_core/media/media_suggestions.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_row_review.h"
#include "catalog_core/media/media_workbook.h"
#include "catalog_core/scores/media_filename_analysis.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tessellor {

namespace {

// The defaults describe a first image with a first-time ALT text, which is what an exported image
// missing from the stored list is treated as.
struct Position {
    std::string product_id;
    std::size_t index = 1;       // the image's place among the images whose first product it is, from 1
    std::size_t occurrence = 1;  // its place among those images with the same ALT text, from 1
};

// What the pre-scan of every stored image gives.
struct Scan {
    std::unordered_map<std::string, Position> positions;  // image id -> position
    std::map<std::pair<std::string, std::string>, std::size_t> alt_counts;  // (product id, ALT key) -> images
    std::unordered_set<std::string> used_names;           // normalize_label of the names in use
};

std::string first_text(const json::object& image, std::string_view key) {
    const json::array& values = json::get_array(image, key);
    return values.empty() ? std::string() : json::text_of(values.front());
}

std::string file_name(const json::object& image) {
    std::string name = json::get_string(image, "filename");
    return name.empty() ? media_filename(image) : name;
}

void each_step(std::size_t i, std::size_t every, const WorkbookCheckpoint& checkpoint, const WorkbookProgress& progress,
               double base, double span, const std::string& phrase, std::size_t total) {
    // Acts on the first item and then on each multiple of the interval, so even a short list gets
    // one checkpoint and one report.
    if (i != 1 && i % every != 0) return;
    checkpoint_if(checkpoint);
    // The division is done in integers to report whole steps: with span 15, item 50 of 200 gives
    // 750 / 200 = 3, reported as 8 on a base of 5. The max keeps the divisor from being zero.
    const auto whole = static_cast<double>(static_cast<std::size_t>(span) * i / std::max<std::size_t>(total, 1));
    report_if(progress, base + whole,
              ui_text(phrase, {{"i", std::to_string(i)}, {"n", std::to_string(total)}}));
}

Scan scan_stored(const RecordList& stored, const WorkbookCheckpoint& checkpoint, const WorkbookProgress& progress) {
    Scan scan;
    std::unordered_map<std::string, std::size_t> per_product;
    const std::size_t total = stored.size();
    for (std::size_t i = 1; i <= total; ++i) {
        each_step(i, 50, checkpoint, progress, 5, 15, "Görseller analiz ediliyor • {i}/{n}", total);
        const RecordPtr& image = stored[i - 1];
        if (!image) continue;
        Position position;
        position.product_id = first_text(*image, "product_ids");
        // Images without a product share the counter of the empty id, so they are numbered as one
        // group.
        position.index = ++per_product[position.product_id];
        const std::string alt = normalize_label(json::get_string(*image, "alt"));
        // Without a product or an ALT text there is nothing to repeat, so the occurrence stays 1
        // and no count is kept.
        if (!position.product_id.empty() && !alt.empty()) {
            position.occurrence = ++scan.alt_counts[{position.product_id, alt}];
        }
        const std::string id = json::get_string(*image, "id");
        // With a duplicate id the first position is kept, though the later image has already
        // advanced the counters.
        if (!id.empty()) scan.positions.emplace(id, std::move(position));
        const std::string name = file_name(*image);
        if (!text::trim_space(name).empty()) scan.used_names.insert(normalize_label(name));
    }
    return scan;
}

class Reasons {
public:
    void add(const std::string& reason) {
        // A linear search keeps the reasons in the order they were first added, without
        // duplicates.
        if (std::find(list_.begin(), list_.end(), reason) == list_.end()) list_.push_back(reason);
    }
    void add(const std::vector<std::string>& reasons) {
        for (const auto& r : reasons) add(r);
    }
    json::array as_array() const {
        json::array out;
        for (const auto& r : list_) out.emplace_back(r);
        if (out.empty()) out.emplace_back(MEDIA_NO_SUGGESTION);
        return out;
    }
    std::string joined() const {
        if (list_.empty()) return MEDIA_NO_SUGGESTION;
        std::string out;
        for (const auto& r : list_) out += (out.empty() ? "" : "; ") + r;
        return out;
    }

private:
    std::vector<std::string> list_;
};

// A name of the base, the image's place and the extension that no other
// image uses (the image's own name may be proposed again).
std::string free_name(const std::string& base, std::size_t index, const std::string& extension,
                      const std::string& old_name, const Scan& scan) {
    // For base "mavi-kupa", place 3 and ".jpg" the first try is "mavi-kupa-3.jpg", then
    // "mavi-kupa-3-2.jpg" and "mavi-kupa-3-3.jpg". Place 1 starts with "mavi-kupa.jpg" and goes on
    // with "mavi-kupa-1-2.jpg".
    std::string candidate = base + (index > 1 ? "-" + std::to_string(index) : std::string()) + extension;
    const std::string own = normalize_label(old_name);
    for (std::size_t c = 2;; ++c) {
        const std::string key = normalize_label(candidate);
        // Names are compared by their normalized key, the same form the scan stores; comparing raw
        // text would miss names in use.
        if (!scan.used_names.contains(key) || key == own) return candidate;
        candidate = base + "-" + std::to_string(index > 1 ? index : 1) + "-" + std::to_string(c) + extension;
    }
}

// Judges the name and the ALT text independently, so a copy can carry one proposal, both or none.
// The scan is taken by non-const reference because a proposed name is reserved in it.
json::object suggest_one(const json::object& image, Scan& scan) {
    json::object copy = image;
    std::string title = text::trim_space(first_text(image, "product_titles"));
    if (title.empty()) title = MEDIA_UNTITLED_BASE;
    Position position;
    const auto found = scan.positions.find(json::get_string(image, "id"));
    if (found != scan.positions.end()) position = found->second;
    else position.product_id = first_text(image, "product_ids");

    json::array changed;
    Reasons reasons;
    const std::string old_name = file_name(image);
    const std::vector<std::string> name_reasons = media_filename_issues(old_name, title);
    // No issues means the stored name stays, even if it differs from what the title would give.
    if (!name_reasons.empty()) {
        std::string base = slugify_handle(title);
        // A title can leave nothing after slugifying, and the name would then be only a number or
        // an extension.
        if (base.empty()) base = MEDIA_UNTITLED_BASE;
        const std::string name =
            free_name(base, position.index, ascii_lower(file_name_extension(old_name)), old_name, scan);
        copy["filename"] = name;
        changed.emplace_back("filename");
        // Reserves the name so that a later image in this run cannot get it too. The old name is
        // not released, so it is not offered to another image either.
        scan.used_names.insert(normalize_label(name));
        reasons.add(name_reasons);
    }

    // The first image gets the plain title; the third of "Mavi Kupa" gets "Mavi Kupa - Görsel 3".
    const std::string proposal =
        position.index == 1 ? title : title + " - Görsel " + std::to_string(position.index);
    const std::string alt = json::get_string(image, "alt");
    const std::string alt_key = normalize_label(alt);
    const auto count = scan.alt_counts.find({position.product_id, alt_key});
    if (clean_visible_text(alt).empty()) {
        copy["alt"] = proposal;
        changed.emplace_back("alt");
        reasons.add(MEDIA_REASON_ALT_MISSING);
    } else if (!position.product_id.empty() && !alt_key.empty() && count != scan.alt_counts.end() &&
               count->second > 1 && position.occurrence > 1) {
        // The first image with a given ALT text keeps it. If three images of a product share one
        // text, their occurrences are 1, 2 and 3, and only the second and third get a proposal.
        copy["alt"] = proposal;
        changed.emplace_back("alt");
        reasons.add(MEDIA_REASON_ALT_REPEATED);
    }
    // The three extra fields are set on copies without a proposal too, with an empty list and the
    // "no suggestion" text.
    copy[MEDIA_SUGGESTED_FIELDS] = std::move(changed);
    copy[MEDIA_SUGGESTION_REASON] = reasons.joined();
    copy[MEDIA_SUGGESTION_REASONS] = reasons.as_array();
    return copy;
}

}  // namespace

RecordList suggest_media_changes(const RecordList& images, const RecordList& stored,
                                 const WorkbookCheckpoint& checkpoint, const WorkbookProgress& progress) {
    Scan scan = scan_stored(stored, checkpoint, progress);
    RecordList out;
    out.reserve(images.size());
    const std::size_t total = images.size();
    for (std::size_t i = 1; i <= total; ++i) {
        // Continues from 20, where the range of the scan ends.
        each_step(i, 25, checkpoint, progress, 20, 20, "Öneriler üretiliyor • {i}/{n}", total);
        // Null records are skipped, so the result can be shorter than the input and must not be
        // matched to it by index.
        if (const RecordPtr& image = images[i - 1]) {
            out.push_back(std::make_shared<const json::object>(suggest_one(*image, scan)));
        }
    }
    return out;
}

}  // namespace tessellor
