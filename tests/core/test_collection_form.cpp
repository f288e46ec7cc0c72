// The change the collection editor stages: payload and change rows of a form
// against its base record, in a table of cases, the fields a form left alone
// keeping what a workbook or a bulk tool staged, the draft overlay, the
// screen entry in the pending map and the preview text.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_draft.h"
#include "catalog_core/collections/collection_entries.h"
#include "catalog_core/collections/collection_form.h"
#include "catalog_core/collections/collection_labels.h"
#include "catalog_core/collections/collection_text.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "tests/support/json_text.h"
#include "tests/support/shipped_packs.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessellor {
namespace {

using testing::line;
using testing::object_from;

// The labels, choices and marks expected below are Turkish, so the packs have to be loaded before
// the first test. The unnamed namespace keeps this name local to the file.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::TurkishPacksEnvironment);

// A record full of values that a form can't show unchanged: a doubled blank in the title, capitals
// in the handle, bold text and a list in the description, a sort order outside the known choices,
// a line break in the SEO text, and a rule with an extra conditionObject. Comparing the form with
// this record byte by byte would report edits nobody made.
json::object base_record() {
    return object_from(R"({
        "id": "gid://shopify/Collection/7", "title": "Yaz  Sezonu", "handle": "Yaz-Sezonu",
        "descriptionHtml": "<p><strong>Güneş</strong> ürünleri</p>\r\n<p></p><ul><li>Plaj</li></ul>",
        "sortOrder": "FUTURE_ORDER", "templateSuffix": null,
        "seo": {"title": "Yaz  ", "description": "Sıcak\ngünler"},
        "image": {"url": "https://cdn.example.com/y.jpg", "altText": "Yaz", "width": 10, "height": 5},
        "ruleSet": {"appliedDisjunctively": false, "rules": [
            {"column": "TAG", "relation": "EQUALS", "condition": "yaz", "conditionObject": {"value": "yaz"}}]}})");
}

// The form as the editor fills it from a record.
CollectionFormValues form_of(const json::object& r) {
    // The tests use one result as both the loaded and the current form, then edit the current one.
    // What this conversion loses, such as the formatting of the description, is lost on both sides
    // and so doesn't look like an edit.
    CollectionFormValues v;
    v.title = json::get_string(r, "title");
    v.handle = json::get_string(r, "handle");
    const std::string sort = json::get_string(r, "sortOrder");
    // An empty sort order is shown as MANUAL. The form holds the displayed choice and not the API
    // value, so a test that picks an order sets the display text too.
    v.sort_choice = collection_sort_display(sort.empty() ? "MANUAL" : sort);
    v.template_suffix = json::get_string(r, "templateSuffix");
    v.seo_title = json::get_string(json::get_object(r, "seo"), "title");
    v.image_url = json::get_string(json::get_object(r, "image"), "url");
    // The editor works on plain text, so this is where tags and formatting go. They survive a save
    // only as long as the description is not sent.
    v.description = plain_text_from_html(json::get_string(r, "descriptionHtml"));
    v.seo_description = json::get_string(json::get_object(r, "seo"), "description");
    const bool any = json::get_bool(json::get_object(r, "ruleSet"), "appliedDisjunctively");
    v.match_choice = ui_text(any ? "Herhangi biri" : "Tümü");
    // The rules are taken over whole, conditionObject included; the payload later leaves that
    // member out.
    v.rules = json::get_array(json::get_object(r, "ruleSet"), "rules");
    return v;
}

// The payload is compared as text, so the order of its members is part of the expectation. It
// begins with the id even when nothing else changed.
struct FormCase {
    const char* name;
    std::function<void(CollectionFormState&)> edit;
    const char* payload;  // expected, one-line form
};

TEST(CollectionForm, PayloadOfEachEditAgainstTheBase) {
    // Each field has its own idea of "the same". Text compares by what is visible, and the handle
    // by its slug: "Yaz-Sezonu " gives the stored handle again, while "Yaz Güneşi İndirim" becomes
    // "yaz-gunesi-indirim" and brings redirectNewHandle along. SEO goes out as a pair even if only
    // one half changed, because the payload holds both fields in one object.
    const FormCase cases[] = {
        {"an unedited form changes nothing (rich description, unknown sort order, loose blanks)",
         [](CollectionFormState&) {}, R"({"id": "gid://shopify/Collection/7"})"},
        {"typing the same text again changes nothing",
         [](CollectionFormState& f) {
             // Each of these differs from the record only in blanks or line breaks: one added
             // after the title, others moved around the SEO title, a line break turned into a
             // blank, and empty lines at the end of the description.
             f.now.title = "Yaz  Sezonu ";
             f.now.seo_title = " Yaz";
             f.now.seo_description = "Sıcak günler";
             f.now.description += "\r\n\r\n";
         },
         R"({"id": "gid://shopify/Collection/7"})"},
        {"a new title, trimmed",
         [](CollectionFormState& f) { f.now.title = " Yaz Fırsatları "; },
         R"({"id": "gid://shopify/Collection/7", "title": "Yaz Fırsatları"})"},
        {"a handle with capitals and Turkish letters goes in slug form with the redirect",
         [](CollectionFormState& f) { f.now.handle = "Yaz Güneşi İndirim"; },
         R"({"id": "gid://shopify/Collection/7", "handle": "yaz-gunesi-indirim", "redirectNewHandle": true})"},
        {"a handle that slugs to the stored one is no change",
         [](CollectionFormState& f) { f.now.handle = "Yaz-Sezonu "; },
         R"({"id": "gid://shopify/Collection/7"})"},
        {"a changed description goes as simple paragraphs",
         [](CollectionFormState& f) { f.now.description = "Güneş & kum\n\nPlaj"; },
         R"({"id": "gid://shopify/Collection/7", "descriptionHtml": "<p>Güneş &amp; kum</p><p>Plaj</p>"})"},
        {"a chosen sort order",
         [](CollectionFormState& f) { f.now.sort_choice = ui_text("Fiyat düşük→yüksek"); },
         R"({"id": "gid://shopify/Collection/7", "sortOrder": "PRICE_ASC"})"},
        {"SEO sends both fields as visible text",
         [](CollectionFormState& f) { f.now.seo_title = "Yaz   Kampanyası "; },
         R"({"id": "gid://shopify/Collection/7", "seo": {"title": "Yaz Kampanyası", "description": "Sıcak günler"}})"},
        {"a new image URL without the tick is no change",
         [](CollectionFormState& f) { f.now.image_url = "https://cdn.example.com/z.jpg"; },
         R"({"id": "gid://shopify/Collection/7"})"},
        {"the tick with an empty URL removes the image",
         [](CollectionFormState& f) {
             // The tick is what makes the image field count. With it, a blank URL means removal
             // and is sent as null; without it, even a new URL is ignored, as the case above
             // shows.
             f.now.image_apply = true;
             f.now.image_url = " ";
         },
         R"({"id": "gid://shopify/Collection/7", "image": null})"},
        {"the tick with a new URL",
         [](CollectionFormState& f) {
             // The form's URL is sent under "src", although the record read from the shop calls it
             // "url".
             f.now.image_apply = true;
             f.now.image_url = "https://cdn.example.com/z.jpg";
         },
         R"({"id": "gid://shopify/Collection/7", "image": {"src": "https://cdn.example.com/z.jpg"}})"},
        {"choosing the match shown again sends the whole rule list",
         [](CollectionFormState& f) {
             // Nothing in the rules differs here, yet they are sent: the flags decide and not a
             // compare. The list goes out complete, and each rule is reduced to column, relation
             // and condition, so the conditionObject of the base is gone.
             f.rules_touched = true;
             f.rules_dirty = true;
         },
         R"({"id": "gid://shopify/Collection/7", "ruleSet": {"appliedDisjunctively": false, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "yaz"}]}})"},
        {"any rule may match",
         [](CollectionFormState& f) {
             f.rules_touched = true;
             f.rules_dirty = true;
             f.now.match_choice = ui_text("Herhangi biri");
             // A rule without a condition is accepted and sent with an empty one, so each rule in
             // the payload has the same three members.
             f.now.rules.push_back(object_from(R"({"column": "VENDOR", "relation": "IS_SET"})"));
         },
         R"({"id": "gid://shopify/Collection/7", "ruleSet": {"appliedDisjunctively": true, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "yaz"}, {"column": "VENDOR", "relation": "IS_SET", "condition": ""}]}})"},
        {"a manual collection never sends rules",
         [](CollectionFormState& f) {
             // Only the base is changed; the loaded and current forms still hold the rule taken
             // from it. The base alone decides whether the collection is automatic, so neither the
             // flags nor the rules in the form can turn a manual one into an automatic one.
             f.base["ruleSet"] = nullptr;
             f.rules_touched = true;
             f.rules_dirty = true;
         },
         R"({"id": "gid://shopify/Collection/7"})"},
        {"an emptied title is sent empty",
         [](CollectionFormState& f) { f.now.title = " "; },
         R"({"id": "gid://shopify/Collection/7", "title": ""})"},
    };
    for (const auto& c : cases) {
        // A new form for each case, so that flags and edits of one case can't leak into the next.
        CollectionFormState form;
        form.base = base_record();
        form.loaded = form_of(form.base);
        // The edit has to come after this copy, since loaded against now is how the form tells
        // which fields the user touched.
        form.now = form.loaded;
        c.edit(form);
        // The null pointer means that nothing is staged for this collection, so only the form and
        // the base decide.
        const auto changes = collection_form_changes(form, nullptr);
        EXPECT_EQ(line(changes.payload), c.payload) << c.name;
    }
}

// The rows show the old value as it is stored and the new one as it will be sent, so the user sees
// the real record and not its cleaned form.
TEST(CollectionForm, ChangeRowsOfThePayload) {
    CollectionFormState form;
    form.base = base_record();
    form.loaded = form_of(form.base);
    form.now = form.loaded;
    form.now.title = "Yeni";
    form.now.image_apply = true;
    form.now.image_url = "";
    // Only the description of the SEO pair is edited, but both halves are sent and therefore share
    // one row.
    form.now.seo_description = "Serin";
    form.rules_touched = form.rules_dirty = true;
    const auto changes = collection_form_changes(form, nullptr);
    // Five fields of the form were set, two of them for the image, which gives four rows: title,
    // SEO, image and rules, in that order.
    ASSERT_EQ(changes.diff.size(), 4u);
    EXPECT_EQ(line(changes.diff[0]), R"(["Koleksiyon adı", "Yaz  Sezonu", "Yeni"])");
    // The old side is raw: "Yaz  " with its two trailing blanks, then the separator, then a text
    // with its line break. The new side is cleaned, so the title reads "Yaz".
    EXPECT_EQ(line(changes.diff[1]), R"(["SEO", "Yaz   | Sıcak\ngünler", "Yaz | Serin"])");
    // Removing the image has no new value to show, so a word stands in its place.
    EXPECT_EQ(line(changes.diff[2]), R"(["Koleksiyon görseli", "https://cdn.example.com/y.jpg", "SİL"])");
    EXPECT_EQ(json::text_of(changes.diff[3].as_array()[0]), "Otomatik kurallar");
    // The rules row shows the old rule set in full, although the payload sends the reduced form.
    EXPECT_NE(json::text_of(changes.diff[3].as_array()[1]).find("\"conditionObject\": {\"value\": \"yaz\"}"),
              std::string::npos);  // the base rule set with every field
}

TEST(CollectionForm, FieldsTheFormLeftAloneKeepTheStagedValues) {
    // A workbook staged a title with inner blanks (the form's visible-text
    // comparison alone would drop it), a description and a rule set; the form
    // shows that draft and the user changes only the SEO title.
    const json::object staged = object_from(R"({"id": "gid://shopify/Collection/7", "title": "Yaz   Sezonu",
        "descriptionHtml": "<p>Workbook</p>", "seo": {"title": "Yaz", "description": "Sıcak günler"},
        "ruleSet": {"appliedDisjunctively": true, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "kış"}]}})");
    // The base stays the stored record while the form is filled from the draft. With both taken
    // from the draft, a staged value would look like the shop's own value and drop out of the
    // payload.
    CollectionFormState form;
    form.base = base_record();
    form.loaded = form_of(_draft_collection_from_payload(form.base, staged));
    form.now = form.loaded;
    // Only the dirty flag is set and the touched flag stays off: the rules were staged earlier,
    // but the user did not open them in this form. The staged rule set is then kept as it is, with
    // "kış" and the match on any rule.
    form.rules_dirty = true;
    EXPECT_EQ(line(collection_form_changes(form, &staged).payload), line(staged)) << "nothing edited: all kept";

    // One edit, and the other staged fields must come through unchanged, including the three
    // blanks in the title that a cleaned compare would treat as no change at all.
    form.now.seo_title = "Yaz Kampanyası";
    const auto changes = collection_form_changes(form, &staged);
    EXPECT_EQ(line(changes.payload),
              R"({"id": "gid://shopify/Collection/7", "title": "Yaz   Sezonu", "descriptionHtml": "<p>Workbook</p>", )"
              R"("seo": {"title": "Yaz Kampanyası", "description": "Sıcak günler"}, )"
              R"("ruleSet": {"appliedDisjunctively": true, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "kış"}]}})");

    form.now.title = "Yaz Sezonu";  // edited back to the stored visible text: the form's own compare decides
    // The title now differs from what was loaded, so the staged value no longer protects it. "Yaz
    // Sezonu" reads the same as the stored "Yaz  Sezonu", so the title leaves the payload and the
    // staged one is undone.
    EXPECT_FALSE(json::find(collection_form_changes(form, &staged).payload, "title"));
}

// The stored description has bold text and a list. The payload knows only simple paragraphs, so
// sending any new text would drop them, and the user is told so at the head of the preview.
TEST(CollectionForm, DescriptionFormattingIsReplacedOnlyWhenTheTextChanged) {
    CollectionFormState form;
    form.base = base_record();
    form.loaded = form_of(form.base);
    form.now = form.loaded;
    EXPECT_FALSE(collection_form_changes(form, nullptr).replaces_description_formatting);
    form.now.description = "Yeni metin";
    const auto changes = collection_form_changes(form, nullptr);
    EXPECT_TRUE(changes.replaces_description_formatting);
    EXPECT_EQ(collection_preview_text(changes).rfind(ui_text("collection.preview.description_formatting"), 0), 0u);

    // The current text is still "Yeni metin" and so still differs from the loaded one. The flag is
    // off for another reason: a description of plain paragraphs has no formatting to lose.
    form.base["descriptionHtml"] = "<p>Eski</p><p>metin</p>";  // already simple paragraphs
    form.loaded = form_of(form.base);
    EXPECT_FALSE(collection_form_changes(form, nullptr).replaces_description_formatting);
}

// Both limits count characters and not bytes.
TEST(CollectionForm, PreviewCutsValuesAndTheWholeText) {
    CollectionFormChanges changes;
    changes.payload = object_from(R"({"id": "x", "title": "t"})");
    // The new value starts with a letter that takes two bytes in UTF-8. It still counts as one,
    // which leaves 349 of the 360 letters behind it; a cut at 350 bytes would keep one fewer.
    changes.diff.push_back(json::array{"Koleksiyon adı", std::string(400, 'o'), "ğ" + std::string(360, 'n')});
    std::string text = collection_preview_text(changes);
    EXPECT_EQ(text, "Koleksiyon adı:\n  ESKİ: " + std::string(350, 'o') + "\n  YENİ: ğ" + std::string(349, 'n'));
    // The result is 31 equal sections of more than 700 characters each, over 21,000 in all, so the
    // limit for the whole text has to apply.
    for (int i = 0; i < 30; ++i) changes.diff.push_back(changes.diff[0]);
    EXPECT_EQ(code_point_count(collection_preview_text(changes)), 6000u);
}

// The draft is what the editor shows: the stored record with the staged payload laid over it. The
// payload is in the form of a write and the draft in the form of a record, so some members are
// renamed or left out on the way.
TEST(CollectionDraft, PayloadLaidOverTheStoredRecord) {
    const json::object before = base_record();
    const auto draft = _draft_collection_from_payload(
        before, object_from(R"({"id": "other", "redirectNewHandle": true, "handle": "h", "seo": {"title": "Only title"},
                                "image": {"src": "https://cdn.example.com/new.jpg"}})"));
    // The payload names another id on purpose; the draft keeps the id of the record it is built
    // on.
    EXPECT_EQ(json::get_string(draft, "id"), "gid://shopify/Collection/7");
    // This member is an order for the write and not a property of a collection, so it must not
    // show up in the draft.
    EXPECT_FALSE(json::find(draft, "redirectNewHandle"));
    EXPECT_EQ(json::get_string(draft, "handle"), "h");
    // A payload with the SEO title alone (the bulk tool) keeps the stored meta description.
    EXPECT_EQ(line(draft.at("seo")), R"({"title": "Only title", "description": "Sıcak\ngünler"})");
    // "src" of the payload becomes "url" of the record. The other image members stay as stored,
    // since the payload says nothing about them.
    EXPECT_EQ(line(draft.at("image")),
              R"({"url": "https://cdn.example.com/new.jpg", "altText": "Yaz", "width": 10, "height": 5})");
    // A null image is a staged removal, while an image with an empty src, tested next, gives no
    // new address and leaves the stored one in place.
    EXPECT_TRUE(_draft_collection_from_payload(before, object_from(R"({"image": null})")).at("image").is_null());
    EXPECT_EQ(json::get_string(json::get_object(_draft_collection_from_payload(before, object_from(R"({"image": {"src": ""}})")), "image"), "url"),
              "https://cdn.example.com/y.jpg");
}

TEST(ScreenEntries, StagingKeepsAnUnchangedEntryAndReplacesInPlace) {
    const json::object base = base_record();
    // The entry under test lies between two others, so a replacement that erased and appended it
    // would show in the key order.
    json::object pending = object_from(R"({"a": {"id": "a"}, "gid://shopify/Collection/7": {"id": "gid://shopify/Collection/7",
        "source": "excel", "payload": {"id": "gid://shopify/Collection/7", "title": "T"}, "_write_keys": {"collection": "k"}},
        "b": {"id": "b"}})");
    // The payload equals the staged one. Staging then reports false and leaves the entry alone, so
    // it keeps its source "excel" and its write key, though the new entry would say "screen".
    CollectionFormChanges same;
    same.payload = object_from(R"({"id": "gid://shopify/Collection/7", "title": "T"})");
    EXPECT_FALSE(stage_screen_collection_entry(pending, "gid://shopify/Collection/7",
                                               screen_collection_entry(base, same, "T", false, false)));
    EXPECT_EQ(json::get_string(pending.at("gid://shopify/Collection/7").as_object(), "source"), "excel");

    CollectionFormChanges other;
    other.payload = object_from(R"({"id": "gid://shopify/Collection/7", "title": "U"})");
    other.diff = collection_change_rows(base, other.payload);
    // A different payload replaces the entry. The blank title passed here makes the entry fall
    // back to the title of the base, and the true flag ends up as its rules_dirty.
    EXPECT_TRUE(stage_screen_collection_entry(pending, "gid://shopify/Collection/7",
                                              screen_collection_entry(base, other, " ", true, false)));
    const auto& entry = pending.at("gid://shopify/Collection/7").as_object();
    EXPECT_EQ(json::get_string(entry, "source"), "screen");
    EXPECT_EQ(json::get_string(entry, "title"), "Yaz  Sezonu");  // a blank title field: the base title
    // The old key belonged to the old payload. Keeping it for a changed one would tie two
    // different writes to the same key.
    EXPECT_FALSE(json::find(entry, "_write_keys"));
    EXPECT_TRUE(json::get_bool(entry, "rules_dirty"));
    EXPECT_EQ(json::get_string(json::get_object(entry, "draft"), "title"), "U");
    // Rebuilt from the map to check the order: the replaced entry is still in the middle.
    std::vector<std::string> keys;
    for (const auto& m : pending) keys.emplace_back(m.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "gid://shopify/Collection/7", "b"}));

    // Changes with an empty payload mean that nothing is left to stage, so the entry is removed.
    // The call reports true because the map did change.
    EXPECT_TRUE(stage_screen_collection_entry(pending, "gid://shopify/Collection/7",
                                              screen_collection_entry(base, CollectionFormChanges{}, "", false, false)));
    keys.clear();
    for (const auto& m : pending) keys.emplace_back(m.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
}

TEST(QuickAddEntries, ManualAndAutomatedCreates) {
    const std::string key = new_collection_pending_key();
    // "new:" and 16 more characters. The next call has to give another key, as two new collections
    // in the pending map would otherwise overwrite each other.
    ASSERT_EQ(key.size(), 20u);
    EXPECT_EQ(key.rfind("new:", 0), 0u);
    EXPECT_NE(key, new_collection_pending_key());
    // Without a rule the collection is manual: the payload has the title alone, and neither it nor
    // the draft gets a rule set, not even an empty one.
    const auto manual = quick_add_collection_entry(key, "Kalıcı Ojeler", std::nullopt);
    EXPECT_EQ(line(manual.at("payload")), R"({"title": "Kalıcı Ojeler"})");
    EXPECT_TRUE(is_create_entry(manual));
    // The entry repeats its own map key, since a collection not yet created has no id to be known
    // by.
    EXPECT_EQ(json::get_string(manual, "temp_id"), key);
    EXPECT_FALSE(json::find(json::get_object(manual, "draft"), "ruleSet"));

    // The rule carries each choice twice. The API values "TAG" and "EQUALS" go into the payload,
    // the display texts "Etiket" and "eşittir" into the change row, and the condition "oje" into
    // both.
    const auto automated = quick_add_collection_entry(key, "Oje", QuickAddRule{"TAG", "EQUALS", "oje", "Etiket", "eşittir"});
    EXPECT_EQ(line(automated.at("payload")),
              R"({"title": "Oje", "ruleSet": {"appliedDisjunctively": false, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "oje"}]}})");
    // A new collection has no old values, so the title row shows the "(yeni)" mark and the rule
    // row an empty text.
    EXPECT_EQ(line(automated.at("diff")), R"j([["Koleksiyon adı", "(yeni)", "Oje"], ["Koşullar", "", "Etiket • eşittir • oje"]])j");
    // The draft gets the same rule set as the payload, so the editor opens the new collection with
    // the rule that will be written.
    EXPECT_EQ(line(automated.at("draft").at("ruleSet")), line(automated.at("payload").at("ruleSet")));
}

}  // namespace
}  // namespace tessellor
