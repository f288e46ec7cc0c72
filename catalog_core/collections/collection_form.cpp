/*
 * Compares the open form with its base record and produces the payload to send, the old/new rows
 * that describe it and a readable preview. collection_form_changes decides for each field group
 * whether to compute a value from the form or to carry over the staged one, then derives the rows
 * from the finished payload, so staged values show up in them too. collection_preview_text works
 * on that result alone. No state is kept between calls, and the inputs are not modified.
 */
#include "catalog_core/collections/collection_form.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_labels.h"
#include "catalog_core/collections/collection_text.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace tessellor {
namespace {

using text::trim_space;

// One field group of the form: the payload keys it writes, whether the user
// changed it since the load, and its value computed against the base record.
struct FieldGroup {
    // Views an array that lives as long as the brace-initialised group, so a FieldGroup must not
    // be copied out of the scope that built it.
    std::initializer_list<const char*> keys;
    bool edited;
    // Runs for an edited group only. Writing nothing means the form is back at the base value,
    // which also drops whatever was staged for the group.
    std::function<void(json::object& payload)> compute;
};

// Keys absent from the source stay absent in the target, so a staged payload that lacks a field
// adds no change.
void copy_keys(json::object& to, const json::object& from, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const auto* value = json::find(from, key)) to[key] = *value;
    }
}

std::string seo_pair(const std::string& title, const std::string& description) { return title + " | " + description; }

// Copies just these three fields, which leaves out extras of a working rule such as
// conditionObject.
json::object rule_payload(const json::object& rule) {
    json::object out;
    for (const char* field : {"column", "relation", "condition"}) out[field] = json::get_string(rule, field);
    return out;
}

}  // namespace

// Entries that are not objects are skipped; with no usable rule the set still carries an empty
// "rules" array.
json::object form_rule_set(const CollectionFormValues& values) {
    const std::string match = trim_space(values.match_choice);
    json::array rules;
    for (const auto& rule : values.rules) {
        if (rule.is_object()) rules.push_back(rule_payload(rule.get_object()));
    }
    json::object set;
    // The shown text is first turned back into its source phrase, so the test works in each
    // interface language. Any other choice, an empty one included, gives false: a product must
    // then meet all the rules.
    set["appliedDisjunctively"] = canonical_ui_text(match) == "Herhangi biri" || match == "ANY";
    set["rules"] = std::move(rules);
    return set;
}

// The lambdas hold references to form, so they are used up before the function returns. Groups run
// in array order, and each either computes its keys or copies them from the staged payload, never
// both.
CollectionFormChanges collection_form_changes(const CollectionFormState& form, const json::object* staged_payload) {
    const json::object& base = form.base;
    const CollectionFormValues& now = form.now;
    const CollectionFormValues& loaded = form.loaded;

    const FieldGroup groups[] = {
        {{"title"}, now.title != loaded.title,
         [&](json::object& p) {
             const std::string title = trim_space(now.title);
             // Compared as cleaned text but sent as trimmed text, so a difference that cleaning
             // removes is no change.
             if (clean_visible_text(title) != clean_visible_text(json::get_string(base, "title"))) p["title"] = title;
         }},
        {{"handle", "redirectNewHandle"}, now.handle != loaded.handle,
         [&](json::object& p) {
             const std::string typed = trim_space(now.handle);
             const std::string stored = trim_space(json::get_string(base, "handle"));
             // Checked before slugging: a stored handle that slugify_handle would alter must not
             // be rewritten when the typed text still equals it.
             if (typed == stored) return;
             const std::string handle = slugify_handle(typed);
             if (handle == stored) return;
             p["handle"] = handle;
             // Goes with each new handle, and shares its group so that a staged handle is carried
             // over together with its redirect flag.
             p["redirectNewHandle"] = true;
         }},
        {{"descriptionHtml"}, now.description != loaded.description,
         [&](json::object& p) {
             // When the visible texts agree the stored HTML is left alone, which keeps formatting
             // the plain text box cannot show.
             if (description_box_text(now.description) ==
                 description_visible_text(json::get_string(base, "descriptionHtml"))) {
                 return;
             }
             p["descriptionHtml"] = text_to_simple_html(trim_space(now.description));
         }},
        {{"sortOrder"}, now.sort_choice != loaded.sort_choice,
         [&](json::object& p) {
             // A choice that is not recognised becomes MANUAL, so that is what gets compared and
             // staged.
             const std::string sort = collection_sort_api(now.sort_choice);
             if (sort != trim_space(json::get_string(base, "sortOrder"))) p["sortOrder"] = sort;
         }},
        {{"templateSuffix"}, now.template_suffix != loaded.template_suffix,
         [&](json::object& p) {
             const std::string suffix = trim_space(now.template_suffix);
             // A cleared box is a change as well: a stored suffix is then replaced by an empty
             // string.
             if (suffix != trim_space(json::get_string(base, "templateSuffix"))) p["templateSuffix"] = suffix;
         }},
        {{"seo"}, now.seo_title != loaded.seo_title || now.seo_description != loaded.seo_description,
         [&](json::object& p) {
             const std::string title = clean_visible_text(now.seo_title);
             const std::string description = clean_visible_text(now.seo_description);
             if (title == clean_visible_text(collection_seo_field(base, "title")) &&
                 description == clean_visible_text(collection_seo_field(base, "description"))) {
                 return;
             }
             // Both texts are sent even when one changed, so the object always holds the full
             // pair.
             p["seo"] = json::object{{"title", title}, {"description", description}};
         }},
        {{"image"}, now.image_url != loaded.image_url || now.image_apply != loaded.image_apply,
         [&](json::object& p) {
             // With the box unticked the URL is ignored. If the tick was changed since the load,
             // this return also discards a staged image.
             if (!now.image_apply) return;
             const std::string url = trim_space(now.image_url);
             if (url == trim_space(collection_image_url(base))) return;
             // Null asks for the image to be removed; collection_change_rows shows any image value
             // that is not an object as "SİL".
             if (url.empty()) p["image"] = nullptr;
             else p["image"] = json::object{{"src", url}};
         }},
        {{"ruleSet"}, form.rules_touched,
         [&](json::object& p) {
             // The whole set is sent without comparing it to the stored one. A base without a rule
             // set gets none from here, so editing cannot turn a manual collection into an
             // automated one.
             if (form.rules_dirty && collection_has_rule_set(base)) p["ruleSet"] = form_rule_set(now);
         }},
    };

    CollectionFormChanges changes;
    // Always present, which is why CollectionFormChanges::empty() treats a payload of one key as
    // no change.
    changes.payload["id"] = json::get_string(base, "id");
    for (const auto& group : groups) {
        if (group.edited) group.compute(changes.payload);
        else if (staged_payload) copy_keys(changes.payload, *staged_payload, group.keys);
    }
    changes.diff = collection_change_rows(base, changes.payload);
    const std::string stored_html = json::get_string(base, "descriptionHtml");
    // Tests the final payload, so a description carried over from the staged entry raises the flag
    // too. A blank stored description has no formatting to lose and leaves it false.
    changes.replaces_description_formatting = json::find(changes.payload, "descriptionHtml") &&
                                              !trim_space(stored_html).empty() &&
                                              !description_is_simple_html(stored_html);
    return changes;
}

// Rows depend on which keys the payload holds, not on whether values differ. Keys without a branch
// here, such as id and redirectNewHandle, give no row.
json::array collection_change_rows(const json::object& base, const json::object& payload) {
    json::array rows;
    const auto row = [&rows](const char* label, const std::string& old_text, const std::string& new_text) {
        rows.push_back(json::array{json::value(label), json::value(old_text), json::value(new_text)});
    };
    if (const auto* v = json::find(payload, "title")) row("Koleksiyon adı", json::get_string(base, "title"), json::text_of(*v));
    if (const auto* v = json::find(payload, "handle")) row("URL handle", json::get_string(base, "handle"), json::text_of(*v));
    if (const auto* v = json::find(payload, "descriptionHtml")) {
        // Both sides are reduced to plain text, so a change of markup alone can show the same text
        // twice.
        row("Açıklama", plain_text_from_html(json::get_string(base, "descriptionHtml")),
            plain_text_from_html(json::text_of(*v)));
    }
    if (const auto* v = json::find(payload, "sortOrder")) row("Sıralama", json::get_string(base, "sortOrder"), json::text_of(*v));
    if (const auto* v = json::find(payload, "templateSuffix")) {
        row("Tema suffix", json::get_string(base, "templateSuffix"), json::text_of(*v));
    }
    if (const auto* v = json::find(payload, "seo"); v && v->is_object()) {
        const json::object& seo = v->get_object();
        const std::string old_title = collection_seo_field(base, "title");
        const std::string old_description = collection_seo_field(base, "description");
        // A member missing from the payload keeps its old text. With "Old" and "Desc" stored and a
        // payload of {title: "New"}, the row reads "Old | Desc" to "New | Desc".
        row("SEO", seo_pair(old_title, old_description),
            seo_pair(json::find(seo, "title") ? json::get_string(seo, "title") : old_title,
                     json::find(seo, "description") ? json::get_string(seo, "description") : old_description));
    }
    if (const auto* v = json::find(payload, "image")) {
        row("Koleksiyon görseli", collection_image_url(base),
            v->is_object() ? json::get_string(v->get_object(), "src") : std::string("SİL"));
    }
    if (const auto* v = json::find(payload, "ruleSet")) {
        const auto* old_rules = json::find(base, "ruleSet");
        // A base without a rule set is shown as JSON null.
        row("Otomatik kurallar", json::dump_line(old_rules ? *old_rules : json::value(nullptr)), json::dump_line(*v));
    }
    return rows;
}

std::string collection_preview_text(const CollectionFormChanges& changes) {
    constexpr std::size_t VALUE_LIMIT = 350;
    constexpr std::size_t TEXT_LIMIT = 6000;
    std::vector<std::string> blocks;
    if (changes.replaces_description_formatting) {
        blocks.push_back(ui_text("collection.preview.description_formatting"));
    }
    const std::string old_word = ui_text("ESKİ");
    const std::string new_word = ui_text("YENİ");
    for (const auto& entry : changes.diff) {
        // Rows that are not arrays of at least three values are left out of the preview.
        const auto* triple = entry.if_array();
        if (!triple || triple->size() < 3) continue;
        // Labels are stored as source phrases and translated here, at display time. Limits count
        // code points, so a cut never splits a multi-byte character.
        blocks.push_back(ui_text(json::text_of((*triple)[0])) + ":\n  " + old_word + ": " +
                         first_code_points(json::text_of((*triple)[1]), VALUE_LIMIT) + "\n  " + new_word + ": " +
                         first_code_points(json::text_of((*triple)[2]), VALUE_LIMIT));
    }
    std::string text;
    for (const auto& block : blocks) {
        if (!text.empty()) text += "\n\n";
        text += block;
    }
    return first_code_points(text, TEXT_LIMIT);
}

}  // namespace tessellor
