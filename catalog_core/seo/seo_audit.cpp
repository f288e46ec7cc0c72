/*
 * Builds the sorted list of SEO findings for a set of products and collections. Each record is
 * first checked on its own, in parallel, or its checks are taken from the previous memo; a pass
 * over all checks then adds findings for texts and codes that repeat, and the whole is sorted by
 * severity, category, record name and issue. A record's index in the joined list, products first,
 * ties the steps together, so that order must not change on the way. Only the overload taking
 * shared records uses a memo.
 */
#include "catalog_core/seo/seo_audit.h"

#include "catalog_core/base/background_release.h"
#include "catalog_core/base/parallel_chunks.h"
#include "catalog_core/seo/seo_center_memo.h"
#include "catalog_core/seo/seo_recommendations.h"
#include "catalog_core/seo/seo_record_checks.h"
#include "catalog_core/seo/seo_repeat_families.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace tessellor {

namespace {

using seo_audit::RecordAudit;

using AuditPtr = std::shared_ptr<const RecordAudit>;

constexpr std::size_t RECORDS_PER_THREAD = 1500;

// The records to audit: the objects (products first), and, when they are
// shared, the shared records (a memo keeps those).
struct Audited {
    std::vector<const json::object*> objects;
    std::vector<RecordPtr> shared;  // empty, or parallel to objects
    // How many of the leading objects are products; those from this index on are checked as
    // collections.
    std::size_t products = 0;
};

// Each record's checks: the memo's when it holds the same record object,
// else made now; the next memo keeps them all.
std::vector<AuditPtr> audit_records(const Audited& records, const SeoCenterMemo* previous, SeoCenterMemo* next) {
    // Sized up front so that each thread writes only to its own slots and no lock is needed.
    std::vector<AuditPtr> audits(records.objects.size());
    parallel_chunks(audits.size(), RECORDS_PER_THREAD, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const json::object* record = records.objects[i];
            if (previous) {
                // The lookup goes by address, not by id or content: a record edited in place would
                // get its old checks back, so an edit has to arrive as a new object.
                const auto found = previous->audits.find(record);
                if (found != previous->audits.end()) {
                    audits[i] = found->second.audit;
                    continue;
                }
            }
            audits[i] = std::make_shared<const RecordAudit>(i < records.products ? seo_audit::audit_product(*record)
                                                                                : seo_audit::audit_collection(*record));
        }
    });
    // Filled after the parallel part, because inserting into the map from several threads would be
    // a data race. Without shared records the sizes differ and nothing is kept.
    if (next && records.shared.size() == records.objects.size()) {
        next->audits.reserve(audits.size());
        for (std::size_t i = 0; i < audits.size(); ++i) {
            // The shared record stored beside the checks keeps the object alive, so its address
            // cannot be reused by another record while the memo holds it as a key.
            next->audits[records.objects[i]] = SeoCenterMemo::Audit{records.shared[i], audits[i]};
        }
    }
    return audits;
}

// The findings made so far and the record of each (its place in the order).
struct Made {
    // The two vectors run in parallel: records[i] is the record of findings[i]. Adding through add
    // keeps them in step.
    std::vector<SeoFinding> findings;
    std::vector<std::uint32_t> records;
    void add(SeoFinding finding, std::uint32_t record) {
        findings.push_back(std::move(finding));
        records.push_back(record);
    }
};

void add_repeat_findings(const std::vector<AuditPtr>& audits, Made& made) {
    using seo_audit::FamilyEntry;
    // The entries point into the audits, which must stay unchanged until the families are worked
    // out.
    std::vector<FamilyEntry> titles, metas, descriptions, skus, barcodes;
    for (std::uint32_t r = 0; r < audits.size(); ++r) {
        const RecordAudit& a = *audits[r];
        if (a.title) titles.push_back({r, &*a.title});
        if (a.meta) metas.push_back({r, &*a.meta});
        if (a.description) descriptions.push_back({r, &*a.description});
        // A record adds one entry per code, so it can stand in this list several times.
        for (const auto& sku : a.skus) skus.push_back({r, &sku});
        for (const auto& barcode : a.barcodes) barcodes.push_back({r, &barcode});
    }
    // Makes one finding for each entry that repeated_entries returns. The field name comes from a
    // function because for descriptions it depends on the record's type.
    const auto family = [&](const std::vector<FamilyEntry>& entries, SeoRuleId rule, std::string_view advice,
                            auto field_of) {
        for (const auto& [r, entry] : seo_audit::repeated_entries(entries)) {
            const RecordAudit& a = *audits[r];
            // The family's texts are clean already.
            made.add(SeoFinding{&seo_rule(rule), a.record, entry->current, advice, field_of(a)}, r);
        }
    };
    const auto fixed = [](std::string_view field) { return [field](const RecordAudit&) { return field; }; };
    family(titles, SeoRuleId::onpage_dup_title, seo_advice::DUP_TITLE, fixed("SEO Başlığı"));
    family(metas, SeoRuleId::onpage_dup_meta, seo_advice::DUP_META, fixed("SEO Meta Açıklaması"));
    family(descriptions, SeoRuleId::content_dup_desc, seo_advice::DUP_DESC, [](const RecordAudit& a) {
        return a.record->type == SEO_FINDING_COLLECTION ? std::string_view("Koleksiyon Açıklaması")
                                                         : std::string_view("Açıklama");
    });
    family(skus, SeoRuleId::ecom_dup_sku, seo_advice::DUP_CODE, fixed("SKU/Barkod"));
    family(barcodes, SeoRuleId::ecom_dup_barcode, seo_advice::DUP_CODE, fixed("SKU/Barkod"));
}

// The place of each rule's category and of its name among those of the
// book, in text order.
struct RuleOrder {
    // The places fill 8-bit slots of the sort key, so the rulebook may hold at most 256 rules.
    std::array<std::uint8_t, SEO_RULE_COUNT> category{};
    std::array<std::uint8_t, SEO_RULE_COUNT> issue{};
};

const RuleOrder& rule_order() {
    static const RuleOrder order = [] {
        RuleOrder o;
        for (std::size_t i = 0; i < SEO_RULE_COUNT; ++i) {
            for (std::size_t j = 0; j < SEO_RULE_COUNT; ++j) {
                // A place is the number of rules with a smaller text. Categories A, B, B, C get 0,
                // 1, 1, 3: equal ones share a place, and the gaps do no harm to the order.
                o.category[i] += SEO_RULEBOOK[j].category < SEO_RULEBOOK[i].category;
                o.issue[i] += SEO_RULEBOOK[j].name < SEO_RULEBOOK[i].name;
            }
        }
        return o;
    }();
    return order;
}

// The place of each record's folded name in name order (equal names share one).
std::vector<std::uint32_t> name_order(const std::vector<AuditPtr>& audits) {
    std::vector<std::uint32_t> by_name(audits.size());
    std::iota(by_name.begin(), by_name.end(), 0u);
    std::sort(by_name.begin(), by_name.end(),
              [&](std::uint32_t a, std::uint32_t b) { return audits[a]->name_key < audits[b]->name_key; });
    std::vector<std::uint32_t> place(audits.size(), 0);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < by_name.size(); ++i) {
        // The rank rises only where the name changes, so the names a, a, b get 0, 0, 1. Sharing a
        // place lets the issue decide between records of the same name.
        if (i > 0 && audits[by_name[i]]->name_key != audits[by_name[i - 1]]->name_key) ++rank;
        place[by_name[i]] = rank;
    }
    return place;
}

// Severity rank, category, folded name and issue packed into one number;
// the place a finding was made in breaks ties, so the order is stable.
std::vector<SeoFinding> sorted_findings(Made& made, const std::vector<AuditPtr>& audits) {
    const RuleOrder& rules = rule_order();
    const std::vector<std::uint32_t> names = name_order(audits);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys(made.findings.size());
    for (std::uint32_t i = 0; i < made.findings.size(); ++i) {
        const SeoFinding& f = made.findings[i];
        // The rule's enum value is the index into tables filled in rulebook order, so the rulebook
        // has to list its rules in the order of SeoRuleId.
        const auto rule = static_cast<std::size_t>(f.rule->rule);
        // Severity starts at bit 48, category takes bits 40 to 47, the name's place bits 8 to 39
        // and the issue bits 0 to 7. Severity 1, category 2, name 3 and issue 4 give
        // 0x0001020000000304, so one integer comparison settles all four.
        const std::uint64_t key = (static_cast<std::uint64_t>(seo_severity_rank(f.severity())) << 48) |
                                  (static_cast<std::uint64_t>(rules.category[rule]) << 40) |
                                  (static_cast<std::uint64_t>(names[made.records[i]]) << 8) | rules.issue[rule];
        keys[i] = {key, i};
    }
    std::sort(keys.begin(), keys.end());
    std::vector<SeoFinding> out;
    out.reserve(keys.size());
    for (const auto& [key, i] : keys) out.push_back(std::move(made.findings[i]));
    return out;
}

std::vector<SeoFinding> findings_of(const Audited& records, const SeoCenterMemo* previous, SeoCenterMemo* next) {
    std::vector<AuditPtr> audits = audit_records(records, previous, next);
    std::size_t count = 0;
    for (const auto& a : audits) count += a->findings.size();
    Made made;
    // The extra half is room for the repeat findings; if there are more, the vectors just grow.
    made.findings.reserve(count + count / 2);
    made.records.reserve(count + count / 2);
    for (std::uint32_t r = 0; r < audits.size(); ++r) {
        // Copied, not moved, because a memo may share these checks and use them again.
        for (const auto& finding : audits[r]->findings) made.add(finding, r);
    }
    add_repeat_findings(audits, made);
    // Has to run before the audits are handed over for release, as it reads the record names from
    // them.
    std::vector<SeoFinding> sorted = sorted_findings(made, audits);
    // The checks' texts are many small values: they are freed on the freeing thread.
    release_in_background([dropped = std::make_shared<std::vector<AuditPtr>>(std::move(audits))]() mutable { dropped.reset(); });
    return sorted;
}

void add_records(const RecordList& list, Audited& out) {
    for (const auto& record : list) {
        // Null records are skipped in both vectors, which keeps them parallel.
        if (!record) continue;
        out.objects.push_back(record.get());
        out.shared.push_back(record);
    }
}

}  // namespace

std::vector<SeoFinding> build_seo_findings(const RecordList& products, const RecordList& collections,
                                           const SeoCenterMemo* previous, SeoCenterMemo* next) {
    Audited records;
    add_records(products, records);
    // Has to be taken between the two calls, and from the objects rather than the list: with three
    // products of which one is null it is 2, and the collections start at index 2.
    records.products = records.objects.size();
    add_records(collections, records);
    return findings_of(records, previous, next);
}

std::vector<SeoFinding> build_seo_findings(const std::vector<ProductRecord>& products,
                                           const std::vector<CollectionRecord>& collections) {
    Audited records;
    // Only pointers into the caller's vectors are kept, and shared stays empty, so these records
    // cannot go into a memo.
    for (const auto& product : products) records.objects.push_back(&product);
    records.products = records.objects.size();
    for (const auto& collection : collections) records.objects.push_back(&collection);
    return findings_of(records, nullptr, nullptr);
}

}  // namespace tessellor
