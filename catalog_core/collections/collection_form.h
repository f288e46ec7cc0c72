#pragma once
// The collection editor's form as plain values, and the change it stages:
// the CollectionInput payload, its change rows and the preview text. The
// window fills a CollectionFormValues from its widgets; everything here is
// pure and runs on any thread.

#include "catalog_core/base/json_io.h"
#include "catalog_core/text/unicode_text.h"

#include <optional>
#include <string>

namespace tessellor {

struct CollectionFormValues {
    std::string title;
    std::string handle;
    std::string sort_choice;      // the shown text of the sort box
    std::string template_suffix;
    std::string seo_title;
    std::string image_url;
    bool image_apply = false;     // "Koleksiyon görselini değiştir"
    std::string description;      // the description box
    std::string seo_description;  // the meta description box
    std::string match_choice;     // the shown text of the match box
    json::array rules;            // working rules {column, relation, condition[, conditionObject]}
    bool operator==(const CollectionFormValues&) const = default;
};

// The open form: its base record, the values the load put into it, the values
// it holds now, and the rule flags.
struct CollectionFormState {
    json::object base;
    CollectionFormValues loaded;
    CollectionFormValues now;
    // The rule editor or the match choice was used since the load.
    bool rules_touched = false;
    // rules_touched, or the collection's pending entry carried its rules.
    bool rules_dirty = false;
};

struct CollectionFormChanges {
    json::object payload;  // {id} plus the changed fields
    json::array diff;      // (label, old, new) triples
    // The description will be sent as simple paragraphs in place of stored
    // HTML that holds more than that (its formatting is replaced).
    bool replaces_description_formatting = false;
    bool empty() const { return payload.size() <= 1; }
};

// The change of the form against its base record. A field group the user did
// not change since the load (its form values are as loaded, the rules not
// touched) takes the value of staged_payload, the payload of the collection's
// pending entry, when that holds it, and is otherwise no change; so an
// unedited form stages nothing of its own, and keeps what a workbook or a
// bulk tool staged. A changed group is compared with the base record in one
// normal form on both sides (visible text for the title and SEO texts, line
// ends and empty lines for the description, slugs for the handle).
CollectionFormChanges collection_form_changes(const CollectionFormState& form, const json::object* staged_payload);

// The change rows of a payload against its base record, in the field order
// of the form: "Koleksiyon adı", "URL handle", "Açıklama", "Sıralama", "Tema
// suffix", "SEO", "Koleksiyon görseli", "Otomatik kurallar".
json::array collection_change_rows(const json::object& base, const json::object& payload);

// The rule set of the form: the match choice ("Herhangi biri" in any
// language, or "ANY") and the working rules as {column, relation, condition}.
json::object form_rule_set(const CollectionFormValues& values);

// The preview text of a change: one block per row "{label}:\n  ESKİ: {old}\n
// YENİ: {new}" with values cut to 350 characters, blocks one empty line
// apart, the whole cut to 6000 characters; texts in the interface language.
// With replaces_description_formatting a note saying so comes first.
std::string collection_preview_text(const CollectionFormChanges& changes);

// The first `limit` code points of a text.
using text::first_code_points;

}  // namespace tessellor
