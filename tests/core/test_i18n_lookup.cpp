/*
 * Checks how interface texts are found and turned back into their Turkish sources. Most tests
 * write small language packs into a temporary folder, point i18n at it with configure, choose a
 * language and compare the result of ui_text or canonical_ui_text. The pack list and the chosen
 * language are shared by the whole process, so each test configures its own folder before it looks
 * anything up. The tests go from finding and ordering packs, through damaged packs, fallbacks,
 * templates and reverse lookup, to the patterns that recognise finished Turkish sentences. One
 * test reads the packs of the program itself instead of its own.
 */
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/dynamic_ui_patterns.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <set>

#include <fstream>

namespace tessellor {
namespace {

// A locales folder with packs written by the test.
class Packs {
public:
    // The temporary stream closes at the end of the statement, so the file is complete when add
    // returns. Binary mode keeps the bytes as given, which the pack with invalid UTF-8 needs.
    // Returning the object allows calls to be chained.
    Packs& add(const std::string& file, const std::string& content) {
        std::ofstream(dir_.path() / file, std::ios::binary) << content;
        return *this;
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    testing::TempDir dir_;
};

// Flattens the language list into "code=name" strings, so that one comparison covers order, codes
// and names.
std::vector<std::string> codes() {
    std::vector<std::string> out;
    for (const auto& e : i18n::SUPPORTED_LANGUAGES) out.push_back(e.code + "=" + e.name);
    return out;
}

// "tr.only" exists in this pack alone, which lets the tests see whether another language falls
// back to Turkish.
const char* const TR_PACK = R"({"meta": {"code": "tr", "name": "Türkçe", "order": 1},
  "messages": {"sync.done": "{count} kayıt okundu", "tr.only": "Yalnız Türkçe"}})";
// Holds the special cases for the lookups: phrases that end in ":" or "•" and serve as prefixes,
// an empty translation, doubled braces, and runtime messages for finished sentences.
const char* const EN_PACK = R"({"meta": {"code": "en", "name": "English", "order": 2, "flag": " 🇺🇸 "},
  "phrases": {"Kaydet": "Save", "Sil": "Delete", "Adet": "Quantity", "Gösterilen:": "Shown:", "Hazır •": "Ready •", "Boş": ""},
  "messages": {"sync.done": "{count} records read", "braces": "{{literal}} {count}",
               "runtime.variant_updated_count": "{count} variants updated",
               "runtime.export_selected_products": "Only {count} exported:\n{path}",
               "runtime.readonly_reference_field": "{field} is read-only."}})";
// The null and the number among the phrases are deliberate: one must count as missing, the other
// as found.
const char* const DE_PACK = R"({"meta": {"code": "de", "name": "Deutsch", "order": 3},
  "phrases": {"Kaydet": "Speichern", "Gösterilen:": "Angezeigt:", "Sil": null, "Adet": 3},
  "messages": {"sync.done": "{count} Datensätze gelesen"}})";

TEST(LanguageDiscovery, OrdersPacksAndAlwaysListsTurkish) {
    Packs packs;
    // The files are added in another order than the expected list, which follows the order value
    // in each pack. notes.txt holds valid JSON but is skipped for its extension.
    packs.add("de.json", DE_PACK).add("en.json", EN_PACK).add("tr.json", TR_PACK).add("notes.txt", "{}");
    i18n::configure(packs.path());
    EXPECT_EQ(codes(), (std::vector<std::string>{"tr=Türkçe", "en=English", "de=Deutsch"}));

    Packs none;
    i18n::configure(none.path());
    // Turkish is listed even when the folder has no pack for it, and language_meta still knows its
    // name.
    EXPECT_EQ(codes(), (std::vector<std::string>{"tr=Türkçe"}));
    EXPECT_EQ(json::get_string(i18n::language_meta("tr"), "name"), "Türkçe");

    i18n::configure(packs.path() / "missing");
    EXPECT_EQ(codes(), (std::vector<std::string>{"tr=Türkçe"}));
    EXPECT_EQ(ui_text("sync.done"), "sync.done");  // keys show as themselves
}

TEST(LanguageDiscovery, SameCodeKeepsFirstPlaceTakesLaterName) {
    Packs packs;
    // " DE " is trimmed and lowered to "de", so the first two files describe one language. It
    // keeps order 3 from a.json and takes the name from b.json; with order 5 it would come after
    // French, whose order is the string "4". In z.json the name is blank and there is no code, so
    // the file name serves as both, and an order that is no number sorts behind the numbered ones.
    // Turkish has no pack here and comes last.
    packs.add("a.json", R"({"meta": {"code": " DE ", "name": "Deutsch A", "order": 3}})")
        .add("b.json", R"({"meta": {"code": "de", "name": "Deutsch B", "order": 5}})")
        .add("c.json", R"({"meta": {"code": "fr", "name": "Français", "order": "4"}})")
        .add("z.json", R"({"meta": {"name": "  ", "order": "soon"}})");
    const auto* list = &i18n::SUPPORTED_LANGUAGES;
    const auto returned = i18n::discover_languages(packs.path());
    EXPECT_EQ(list, &i18n::SUPPORTED_LANGUAGES);
    EXPECT_EQ(returned, i18n::SUPPORTED_LANGUAGES);
    EXPECT_EQ(codes(), (std::vector<std::string>{"de=Deutsch B", "fr=Français", "z=z", "tr=Türkçe"}));
    // The code is matched without regard to case, and an unknown code gives an empty object.
    EXPECT_EQ(json::get_string(i18n::language_meta("DE"), "name"), "Deutsch B");
    EXPECT_TRUE(i18n::language_meta("xx").empty());
}

TEST(LanguageDiscovery, BrokenPackIsListedEmptyAndOthersStillLoad) {
    Packs packs;
    // Three kinds of damage: JSON that breaks off, a list where an object is expected, and bytes
    // that are not UTF-8. Each is still listed under its file name, after the packs with an order
    // and sorted by code.
    packs.add("tr.json", TR_PACK).add("en.json", EN_PACK).add("de.json", "{\"meta\": {\"code\": \"de\", \"na")
        .add("list.json", "[1, 2]").add("bad.json", "\xff\xfe{}");
    i18n::configure(packs.path(), "de");
    EXPECT_EQ(codes(), (std::vector<std::string>{"tr=Türkçe", "en=English", "bad=bad", "de=de", "list=list"}));
    i18n::set_language("en");
    EXPECT_EQ(ui_text("Sil"), "Delete");
    // The folder was configured with the damaged "de", but the report follows the current choice,
    // and "en" is whole.
    EXPECT_EQ(i18n::damaged_pack(), "");
}

// The chosen pack is damaged: Turkish shows, never raw message keys, and the
// damage is named for a note in the status line.
TEST(LanguageDiscovery, ADamagedChosenPackFallsBackToTurkish) {
    Packs packs;
    packs.add("tr.json", TR_PACK).add("en.json", "{\"meta\": {\"code\": \"en\"}, \"messages\": {\"sync.done\": \"{co")
        .add("de.json", DE_PACK).add("list.json", "[1, 2]");
    i18n::configure(packs.path(), "tr");
    // Damaged packs in the folder are not reported as long as the chosen one is whole.
    EXPECT_EQ(i18n::damaged_pack(), "");
    for (const char* chosen : {"en", "list"}) {
        i18n::set_language(chosen);
        // The fallback changes the language itself: language() answers "tr" and not the code that
        // was asked for.
        EXPECT_EQ(i18n::language(), "tr") << chosen;
        EXPECT_EQ(i18n::damaged_pack(), std::string(chosen) + ".json");
        EXPECT_EQ(ui_text("tr.only"), "Yalnız Türkçe") << chosen;
    }
    i18n::set_language("de");  // German shows although its English fallback is damaged
    EXPECT_EQ(i18n::language(), "de");
    EXPECT_EQ(i18n::damaged_pack(), "");
    EXPECT_EQ(ui_text("Kaydet"), "Speichern");
}

// Loads the three sample packs and an empty but valid French one. French can therefore be chosen
// and has nothing of its own, so its lookups show the fallback.
class Lookup : public ::testing::Test {
protected:
    void SetUp() override {
        packs_.add("tr.json", TR_PACK).add("en.json", EN_PACK).add("de.json", DE_PACK).add("fr.json", "{}");
        i18n::configure(packs_.path());
    }
    Packs packs_;
};

// Each row is one lookup in one language. A text without an entry of its own is tried by its
// prefix up to the ":" or "•"; the prefix is translated and the rest is kept as it stands, so
// "Gösterilen: 3 / 10" becomes "Shown: 3 / 10".
TEST_F(Lookup, FallbacksByLanguage) {
    struct Row {
        const char* language;
        const char* value;
        const char* expected;
    };
    const Row rows[] = {
        {"tr", "Kaydet", "Kaydet"},                // source language, no pack phrase
        {"tr", "tr.only", "Yalnız Türkçe"},
        {"tr", "unknown.key", "unknown.key"},
        {"en", "Kaydet", "Save"},
        {"en", "Yeni Ürün", "Yeni Ürün"},          // English falls back to the source only
        {"en", "tr.only", "tr.only"},
        {"de", "Kaydet", "Speichern"},
        {"de", "Sil", "Delete"},                   // null in German counts as missing: English
        {"de", "Adet", "3"},                       // any other value is found, in its text form
        {"de", "Yeni Ürün", "Yeni Ürün"},
        {"en", "Boş", ""},                          // an empty translation is found
        {"en", "Gösterilen: 3 / 10", "Shown: 3 / 10"},
        {"en", "Hazır • Ürünler okundu", "Ready • Ürünler okundu"},
        {"de", "Gösterilen: 3", "Angezeigt: 3"},
        {"fr", "Gösterilen: 3", "Shown: 3"},        // prefix from English
        {"fr", "Doluluk: 80%", "Doluluk: 80%"},     // prefix nobody translates
        {"en", "", ""},
    };
    for (const auto& r : rows) {
        i18n::set_language(r.language);
        EXPECT_EQ(ui_text(r.value), r.expected) << r.language << " / " << r.value;
    }
}

TEST_F(Lookup, TemplatesAndPlaceholders) {
    i18n::set_language("en");
    EXPECT_EQ(ui_text("sync.done", {{"count", "5"}}), "5 records read");
    EXPECT_EQ(ui_text("sync.done"), "{count} records read");            // no parameters: as stored
    // A parameter the template does not name leaves the placeholder unfilled, and the template is
    // shown as stored.
    EXPECT_EQ(ui_text("sync.done", {{"total", "5"}}), "{count} records read");  // unfilled
    // Doubled braces stand for a literal brace and shrink to one when parameters are given.
    EXPECT_EQ(ui_text("braces", {{"count", "2"}}), "{literal} 2");
    // An unclosed brace, an empty pair and a lone closing brace are no valid placeholders. Such a
    // text is shown unchanged and raises no error.
    EXPECT_EQ(ui_text("Kaydet {x", {{"x", "1"}}), "Kaydet {x");
    EXPECT_EQ(ui_text("a {} b", {{"x", "1"}}), "a {} b");
    EXPECT_EQ(ui_text("a } b", {{"x", "1"}}), "a } b");
    EXPECT_EQ(ui_text("{x}-{x}", {{"x", "ç"}}), "ç-ç");
    i18n::set_language("tr");
    EXPECT_EQ(ui_text("sync.done", {{"count", "5"}}), "5 kayıt okundu");
}

TEST_F(Lookup, CanonicalMapsTranslationsBackToSources) {
    i18n::set_language("en");
    EXPECT_EQ(canonical_ui_text("Save"), "Kaydet");
    EXPECT_EQ(canonical_ui_text("Speichern"), "Kaydet");  // all-packs map
    // A filled template is not recognised, because the reverse lookup compares whole texts.
    EXPECT_EQ(canonical_ui_text("5 records read"), "5 records read");
    EXPECT_EQ(canonical_ui_text("{count} records read"), "{count} records read");  // never a key
    EXPECT_EQ(canonical_ui_text("Kaydet"), "Kaydet");
    EXPECT_EQ(canonical_ui_text(""), "");
}

TEST_F(Lookup, UnknownLanguageSelectsTurkish) {
    i18n::set_language("xx");
    EXPECT_EQ(i18n::language(), "tr");
    // Blanks and upper case are removed before the code is looked up, as in the packs themselves.
    i18n::set_language(" EN ");
    EXPECT_EQ(i18n::language(), "en");
    EXPECT_EQ(json::get_string(i18n::language_meta(), "name"), "English");
}

// These texts reach ui_text as finished Turkish sentences with their values already in place. A
// pattern recognises the sentence, takes the values out and fills them into the message of the
// chosen language: "3 varyant güncellendi" gives count 3 and then "3 variants updated".
TEST_F(Lookup, DynamicSentencesAreReRenderedOutsideTurkish) {
    const std::string variants = "3 varyant güncellendi";
    // The path contains a line break on purpose: this placeholder may span lines, unlike the one
    // in two_lines below.
    const std::string exported = "Yalnız seçilen 12 ürün dışa aktarıldı.\n\n/ev/çıktı\nikinci satır.xlsx";
    i18n::set_language("en");
    EXPECT_EQ(ui_text(variants), "3 variants updated");
    EXPECT_EQ(ui_text(exported), "Only 12 exported:\n/ev/çıktı\nikinci satır.xlsx");
    EXPECT_EQ(ui_text("Alan referans alanıdır ve burada değiştirilmez."), "Alan is read-only.");
    const std::string two_lines = "A\nB referans alanıdır ve burada değiştirilmez.";
    EXPECT_EQ(ui_text(two_lines), two_lines);  // one-line placeholder
    // The count placeholder takes digits only, so "x" does not match and the sentence is left
    // alone.
    EXPECT_EQ(ui_text("x varyant güncellendi"), "x varyant güncellendi");
    EXPECT_EQ(ui_text(variants, {{"count", "3"}}), variants);  // with parameters: the lookup only
    i18n::set_language("tr");
    // In Turkish the sentence is already in the right language and is returned as it is.
    EXPECT_EQ(ui_text(variants), variants);
    i18n::set_language("fr");  // neither French nor English... English has it
    EXPECT_EQ(ui_text(variants), "3 variants updated");
}

// Codes of the account service are shown through message keys, so their
// texts never map back to a code: "Etkin" stays "Etkin", not "active".
TEST(ShippedPacks, ServiceCodesNeverComeBackFromTheReverseLookup) {
    // Uses the packs of the program itself, so a changed translation in them can make this test
    // fail.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    const char* shown[] = {"Etkin", "Sahip", "Yönetici", "Üye", "Personel", "Devre dışı", "Beklemede",
                           "Active", "Owner", "Administrator", "Member", "Staff", "Disabled", "Pending"};
    // The codes the service sends; a shown text may be another phrase's
    // translation ("Active" is the product status "Aktif"), never a code.
    const std::set<std::string> codes = {"active", "owner", "admin", "administrator", "member",
                                         "staff", "disabled", "pending"};
    for (const char* language : {"tr", "en"}) {
        i18n::set_language(language);
        // Tries the Turkish and the English texts in both languages, because the reverse lookup
        // also searches packs that are not chosen.
        for (const char* text : shown) EXPECT_EQ(codes.count(canonical_ui_text(text)), 0u) << text << " " << language;
    }
    i18n::set_language("en");
    EXPECT_EQ(canonical_ui_text("Owner"), "Owner");
    i18n::set_language("tr");
    EXPECT_EQ(ui_text("account.role.owner"), "Sahip");
    i18n::set_language("en");
    EXPECT_EQ(ui_text("account.role.staff"), "Staff");
    // The chosen language outlives the test, so it is set back to Turkish.
    i18n::set_language("tr");
}

TEST(DynamicUiPatterns, MissingKeyShowsTheKey) {
    Packs packs;
    // Neither pack has any messages. The sentence is still recognised, but its key is found
    // nowhere and is shown in place of a text.
    packs.add("de.json", R"({"meta": {"code": "de"}})").add("en.json", R"({"meta": {"code": "en"}})");
    i18n::configure(packs.path(), "de");
    EXPECT_EQ(ui_text("3 varyant güncellendi"), "runtime.variant_updated_count");
}

// Builds a finished sentence from each row and matches it again. It fails when a row cannot read
// its own sentence, and also when another row claims it first.
TEST(DynamicUiPatterns, EveryRowMatchesItsOwnSentence) {
    const auto& rows = dynamic_ui_patterns();
    // The 36 sentences of the pages, the 11 synchronisation progress lines,
    // the store client's 2 reports and the 26 sentences of the storefront scan.
    ASSERT_EQ(rows.size(), 75u);
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string sentence = rows[i].sentence;
        TextParams expected;
        for (const auto& p : rows[i].placeholders) {
            // The values are awkward by design: the line value contains a bullet and the third one
            // a line break and backslashes, so a pattern that is too narrow for its kind does not
            // match.
            const std::string value = p.kind == PlaceholderKind::Digits ? "42"
                                      : p.kind == PlaceholderKind::Line ? "Yaz • İndirim"
                                                                         : "C:\\çıktı\nsatır";
            expected.insert_or_assign(p.name, value);
            const std::string token = std::string("{") + p.name + "}";
            // Replaces each occurrence of the token, searching from the start again every time.
            // The loop ends because no value contains a token itself; keep that in mind when
            // changing the values.
            for (size_t pos; (pos = sentence.find(token)) != std::string::npos;) sentence.replace(pos, token.size(), value);
        }
        const auto match = match_dynamic_ui_text(sentence);
        ASSERT_TRUE(match.has_value()) << "row " << i + 1;
        EXPECT_STREQ(match->message_key, rows[i].message_key) << "row " << i + 1;
        // The values must come back exactly as they were put in, under the same names.
        EXPECT_EQ(match->params, expected) << "row " << i + 1;
    }
}

}  // namespace
}  // namespace tessellor
