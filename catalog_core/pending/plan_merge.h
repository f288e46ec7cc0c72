#pragma once
// Merging a newly built plan into the plan already staged for the same record.
// A pure function over JSON maps; the arguments are never changed.

#include "catalog_core/pending/pending_types.h"

namespace tessellor {

// The staged plan merged with the new one. Nothing (or an empty plan) staged:
// a copy of the new plan. Otherwise, from a copy of the staged plan:
// - title: the new one when it is not empty;
// - payload: each new key replaces the staged value whole ("tags",
//   "collectionsToJoin", "collectionsToLeave" included), except
//   "metafields", merged element by element by "id" (new ones by "namespace"
//   and "key"), and "seo", of which only the fields the new diff names
//   (merge key "SEO Başlığı", "SEO Meta Açıklaması") are taken;
// - diff: one entry per merge key, at the place where the key first appeared,
//   holding the newest entry;
// - variant_updates: united by variant id (updates without one are dropped);
//   a known variant takes the new payload keys one by one ("optionValues"
//   merged by "optionName", "metafields" by "id"), its diff united as above and
//   the new title when not empty;
// - source_row: the new one when it has one;
// - _write_keys: removed, so the changed plan gets fresh keys at its next apply
//   run; "before", "id" and every other staged field stay.
PendingPlan _merge_pending_plan(const PendingPlan* staged, const PendingPlan& fresh);
inline PendingPlan _merge_pending_plan(const PendingPlan& staged, const PendingPlan& fresh) {
    return _merge_pending_plan(&staged, fresh);
}

}  // namespace tessellor
