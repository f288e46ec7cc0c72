/*
 * Finds the entries whose key occurs more than once, with the same result however many threads
 * take part. Places are dealt to shards by the key's high half, so equal keys meet in one shard;
 * the shards are grouped in parallel and their groups merged back into list order. The result
 * copies the entry pointers, so the records owning those entries must outlive it.
 */
#include "catalog_core/seo/seo_repeat_families.h"

#include "catalog_core/base/parallel_chunks.h"

#include <algorithm>
#include <unordered_map>

namespace tessellor::seo_audit {

namespace {

constexpr std::size_t ENTRIES_PER_SHARD = 20000;

// Shards are picked by the high half, so the buckets rest mainly on the low half.
struct KeyHash {
    std::size_t operator()(const Signature128& k) const { return static_cast<std::size_t>(k.low ^ (k.high >> 7)); }
};

using Group = std::vector<std::uint32_t>;  // places in the entry list

// The groups of more than one entry among the given places of the list.
std::vector<Group> repeated_groups(const std::vector<FamilyEntry>& entries, const std::vector<std::uint32_t>& places) {
    std::unordered_map<Signature128, std::size_t, KeyHash> group_of;
    group_of.reserve(places.size());
    std::vector<Group> groups;
    for (const std::uint32_t i : places) {
        auto [it, fresh] = group_of.try_emplace(entries[i].entry->key, groups.size());
        if (fresh) groups.emplace_back();
        groups[it->second].push_back(i);
    }
    std::erase_if(groups, [](const Group& g) { return g.size() < 2; });
    return groups;
}

}  // namespace

std::vector<FamilyEntry> repeated_entries(const std::vector<FamilyEntry>& entries) {
    // 50,000 entries give two shards if the threads allow it; fewer than 40,000 stay in one.
    const std::size_t shards =
        std::clamp<std::size_t>(entries.size() / ENTRIES_PER_SHARD, 1, parallel_pass_threads());
    std::vector<std::vector<std::uint32_t>> places(shards);
    for (std::uint32_t i = 0; i < entries.size(); ++i) places[entries[i].entry->key.high % shards].push_back(i);
    std::vector<std::vector<Group>> found(shards);
    parallel_chunks(shards, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t shard = begin; shard < end; ++shard) found[shard] = repeated_groups(entries, places[shard]);
    });
    std::vector<Group> groups;
    for (auto& shard : found) {
        for (auto& group : shard) groups.push_back(std::move(group));
    }
    // An entry is in one group only, so first places are distinct and the order can't depend on
    // the shard count.
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.front() < b.front(); });
    std::vector<FamilyEntry> out;
    for (const auto& group : groups) {
        for (const std::uint32_t i : group) out.push_back(entries[i]);
    }
    return out;
}

}  // namespace tessellor::seo_audit
