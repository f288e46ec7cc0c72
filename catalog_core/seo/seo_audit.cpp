#include "catalog_core/seo/seo_audit.h"

#include "catalog_core/base/parallel_chunks.h"
#include "catalog_core/seo/seo_recommendations.h"
#include "catalog_core/seo/seo_record_checks.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace tessellor {

namespace {

using seo_audit::RecordAudit;
using seo_audit::RepeatEntry;

constexpr std::size_t RECORDS_PER_THREAD = 1500;

std::vector<RecordAudit> audit_records(const std::vector<const json::object*>& products,
                                       const std::vector<const json::object*>& collections) {
    std::vector<RecordAudit> audits(products.size() + collections.size());
    parallel_chunks(audits.size(), RECORDS_PER_THREAD, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            audits[i] = i < products.size() ? seo_audit::audit_product(*products[i])
                                            : seo_audit::audit_collection(*collections[i - products.size()]);
        }
    });
    return audits;
}

// A finding and the record it belongs to (the order of findings reads the
// record's folded name).
struct Made {
    SeoFinding finding;
    std::size_t record;
};

// One repeat family: entries grouped by key, keys in order of first meeting.
class RepeatFamily {
public:
    void add(std::size_t record, const RepeatEntry& entry) {
        auto [it, fresh] = groups_.try_emplace(std::string_view(entry.key));
        if (fresh) order_.push_back(&it->second);
        it->second.push_back({record, &entry});
    }

    // Calls made(record, entry) for every entry of a key held more than once.
    template <class Made>
    void each_repeat(Made made) const {
        for (const auto* group : order_) {
            if (group->size() < 2) continue;
            for (const auto& [record, entry] : *group) made(record, *entry);
        }
    }

private:
    using Group = std::vector<std::pair<std::size_t, const RepeatEntry*>>;
    std::unordered_map<std::string_view, Group> groups_;
    std::vector<const Group*> order_;
};

void add_repeat_findings(const std::vector<RecordAudit>& audits, std::vector<Made>& made) {
    RepeatFamily titles, metas, descriptions, skus, barcodes;
    for (std::size_t r = 0; r < audits.size(); ++r) {
        const RecordAudit& a = audits[r];
        if (a.title) titles.add(r, *a.title);
        if (a.meta) metas.add(r, *a.meta);
        if (a.description) descriptions.add(r, *a.description);
        for (const auto& sku : a.skus) skus.add(r, sku);
        for (const auto& barcode : a.barcodes) barcodes.add(r, barcode);
    }
    const auto family = [&](const RepeatFamily& entries, SeoRuleId rule, std::string_view advice, auto field_of) {
        entries.each_repeat([&](std::size_t r, const RepeatEntry& entry) {
            const RecordAudit& a = audits[r];
            made.push_back({_seo_finding(rule, a.type, a.id, a.name, entry.current, advice, field_of(a)), r});
        });
    };
    const auto fixed = [](std::string_view field) { return [field](const RecordAudit&) { return field; }; };
    family(titles, SeoRuleId::onpage_dup_title, seo_advice::DUP_TITLE, fixed("SEO Başlığı"));
    family(metas, SeoRuleId::onpage_dup_meta, seo_advice::DUP_META, fixed("SEO Meta Açıklaması"));
    family(descriptions, SeoRuleId::content_dup_desc, seo_advice::DUP_DESC, [](const RecordAudit& a) {
        return a.type == SEO_FINDING_COLLECTION ? std::string_view("Koleksiyon Açıklaması") : std::string_view("Açıklama");
    });
    family(skus, SeoRuleId::ecom_dup_sku, seo_advice::DUP_CODE, fixed("SKU/Barkod"));
    family(barcodes, SeoRuleId::ecom_dup_barcode, seo_advice::DUP_CODE, fixed("SKU/Barkod"));
}

std::vector<SeoFinding> sorted_findings(std::vector<Made>& made, const std::vector<RecordAudit>& audits) {
    std::vector<std::size_t> order(made.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        const SeoFinding& a = made[x].finding;
        const SeoFinding& b = made[y].finding;
        const int rank_a = seo_severity_rank(a.severity()), rank_b = seo_severity_rank(b.severity());
        if (rank_a != rank_b) return rank_a < rank_b;
        if (const int c = a.category().compare(b.category()); c != 0) return c < 0;
        if (const int c = audits[made[x].record].name_key.compare(audits[made[y].record].name_key); c != 0) return c < 0;
        return a.issue() < b.issue();
    });
    std::vector<SeoFinding> out;
    out.reserve(made.size());
    for (const std::size_t i : order) out.push_back(std::move(made[i].finding));
    return out;
}

std::vector<SeoFinding> findings_of(const std::vector<const json::object*>& products,
                                    const std::vector<const json::object*>& collections) {
    std::vector<RecordAudit> audits = audit_records(products, collections);
    std::size_t count = 0;
    for (const auto& a : audits) count += a.findings.size();
    std::vector<Made> made;
    made.reserve(count + count / 4);
    for (std::size_t r = 0; r < audits.size(); ++r) {
        for (auto& finding : audits[r].findings) made.push_back({std::move(finding), r});
    }
    add_repeat_findings(audits, made);
    return sorted_findings(made, audits);
}

template <class List>
std::vector<const json::object*> pointers_of(const List& records) {
    std::vector<const json::object*> out;
    out.reserve(records.size());
    for (const auto& record : records) {
        if constexpr (std::is_same_v<std::decay_t<decltype(record)>, json::object>) {
            out.push_back(&record);
        } else if (record) {
            out.push_back(record.get());
        }
    }
    return out;
}

}  // namespace

std::vector<SeoFinding> build_seo_findings(const RecordList& products, const RecordList& collections) {
    return findings_of(pointers_of(products), pointers_of(collections));
}

std::vector<SeoFinding> build_seo_findings(const std::vector<ProductRecord>& products,
                                           const std::vector<CollectionRecord>& collections) {
    return findings_of(pointers_of(products), pointers_of(collections));
}

}  // namespace tessellor
