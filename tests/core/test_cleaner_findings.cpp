// The cleaner's analysis over a small fixture catalog that holds every kind of
// finding: the findings as one table (in their sorted order), the text forms
// behind the groups, and the findings kept per version of the data.
#include "catalog_core/base/constants.h"
#include "catalog_core/cleaner/analyze_catalog.h"
#include "catalog_core/cleaner/cleaner_text.h"
#include "catalog_core/cleaner/findings_cache.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/support/cleaner_fixtures.h"
#include "catalog_core/text/text_keys.h"
#include "catalog_core/text/unicode_text.h"
#include "tests/support/json_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::array_from;
using testing::line;
using testing::object_from;

// One row of the expected table, kept as plain literals. Lists and maps are JSON text that the
// test parses and prints again through line(), so the spacing inside a literal does not matter but
// the order of its elements does.
struct ExpectedFinding {
    const char* id;
    const char* severity;
    const char* field;
    const char* entity;
    // The table uses three combinations. Spelling variants are fixable without a choice because
    // canonical already names the target. Drift and missing values are fixable but need a choice,
    // so canonical is empty. Duplicates and the other review findings are not fixable.
    bool fixable;
    bool requires_choice;
    const char* affected_ids;     // JSON list
    // Not always parallel to affected_ids. duplicate_sku:ab-1 lists one id, p1, but two titles,
    // because both clashing SKUs sit on variants of the same product.
    const char* affected_titles;  // JSON list
    const char* variants;         // JSON list
    // Filled only for tag, type and vendor variants, where one spelling wins, such as "Red" out of
    // RED, Red and red. Elsewhere in the table it is the empty string.
    const char* canonical;
    const char* params;      // JSON map
    // The whole group, including records that need no change. type_variant:kupa affects only p2,
    // which holds "kupa", while its members p1, p2 and p3 also cover the products already spelled
    // "Kupa". Findings that form no such group have an empty list.
    const char* member_ids;  // JSON list
};

// Every finding of the fixture, in the engine's order: critical, warning,
// review; then by title key and id.
const ExpectedFinding FIXTURE_FINDINGS[] = {
    {"duplicate_barcode:111", "critical", "barcode", "product", false, false, R"(["p1", "p3"])",
     R"(["Acme Kupa • 111", "Çanta Seti • 111"])", R"(["111"])", "", R"({"target": "111", "count": 2})", "[]"},
    {"duplicate_sku:ab-1", "critical", "sku", "product", false, false, R"(["p1"])",
     R"(["Acme Kupa • AB-1", "Acme Kupa • ab-1"])", R"(["AB-1"])", "", R"({"target": "AB-1", "count": 2})", "[]"},
    {"category_drift:kupa", "warning", "category", "product", true, true, R"(["p1", "p2", "p3"])",
     R"(["Acme Kupa", "Acme Kupa Mavi", "Çanta Seti"])", R"j(["Bags (1)", "Home > Mugs (2)"])j", "",
     R"({"product_type": "Kupa", "category_count": 2})", R"(["p1", "p2", "p3"])"},
    {"missing_category", "warning", "category", "product", true, true, R"(["p4", "p5"])", R"(["canta-seti", "a 1"])",
     "[]", "", R"({"count": 2})", "[]"},
    {"missing_type", "warning", "productType", "product", true, true, R"(["p4"])", R"(["canta-seti"])", "[]", "",
     R"({"count": 1})", "[]"},
    {"missing_vendor", "warning", "vendor", "product", true, true, R"(["p5"])", R"(["a 1"])", "[]", "",
     R"({"count": 1})", "[]"},
    {"tag_variant:red", "warning", "tags", "product", true, false, R"(["p1", "p3"])", R"(["Acme Kupa", "Çanta Seti"])",
     R"(["RED", "Red", "red"])", "Red", R"({"variant_count": 3, "values": "RED, Red, red"})",
     R"(["p1", "p2", "p3", "p5"])"},
    {"tag_variant:yaz", "warning", "tags", "product", true, false, R"(["p1"])", R"(["Acme Kupa"])",
     R"(["Yaz", "yaz"])", "Yaz", R"({"variant_count": 2, "values": "Yaz, yaz"})", R"(["p1", "p5"])"},
    {"type_variant:kupa", "warning", "productType", "product", true, false, R"(["p2"])", R"(["Acme Kupa Mavi"])",
     R"(["Kupa", "kupa"])", "Kupa", R"({"variant_count": 2, "values": "Kupa, kupa"})", R"(["p1", "p2", "p3"])"},
    {"vendor_variant:acme", "warning", "vendor", "product", true, false, R"(["p3", "p4"])",
     R"(["Çanta Seti", "canta-seti"])", R"(["ACME", "Acme"])", "Acme", R"({"variant_count": 2, "values": "ACME, Acme"})",
     R"(["p1", "p2", "p3", "p4", "p6"])"},
    {"duplicate_collection:a 1", "review", "collection", "collection", false, false, R"(["c3", "c4"])",
     R"(["a 1", "A-1"])", R"(["a 1", "A-1"])", "", R"({"count": 2, "target": "a 1"})", "[]"},
    {"duplicate_collection:yaz indirimi", "review", "collection", "collection", false, false, R"(["c1", "c2"])",
     R"(["Yaz İndirimi", "yaz indirimi"])", R"(["yaz indirimi", "Yaz İndirimi"])", "",
     R"({"count": 2, "target": "yaz indirimi"})", "[]"},
    {"duplicate_product:acme kupa", "review", "product", "product", false, false, R"(["p1", "p6"])",
     R"(["Acme Kupa", "Acme Kupa"])", R"(["Acme Kupa"])", "", R"({"count": 2, "target": "Acme Kupa"})", "[]"},
    {"duplicate_product:canta seti", "review", "product", "product", false, false, R"(["p3", "p4"])",
     R"(["Çanta Seti", "canta-seti"])", R"(["canta-seti", "Çanta Seti"])", "",
     R"({"count": 2, "target": "canta-seti"})", "[]"},
    {"empty_collections", "review", "collection", "collection", false, false, R"(["c2"])", R"(["yaz indirimi"])", "[]",
     "", R"({"count": 1})", "[]"},
    {"products_without_collections", "review", "collections", "product", false, false, R"(["p2"])",
     R"(["Acme Kupa Mavi"])", "[]", "", R"({"count": 1})", "[]"},
    {"products_without_images", "review", "media", "product", false, false, R"(["p2"])", R"(["Acme Kupa Mavi"])",
     "[]", "", R"({"count": 1})", "[]"},
    {"variant_limit", "review", "variants", "product", false, false, R"(["p2"])", R"(["Acme Kupa Mavi"])", "[]", "",
     R"({"count": 1})", "[]"},
};

// Takes the part before the first colon, so "tag_variant:red" gives "tag_variant". With no colon
// find returns npos and substr keeps the whole id, which is right for single findings such as
// "missing_vendor".
std::string code_of(const std::string& id) { return id.substr(0, id.find(':')); }

// Checks the ids and their order first, then every field of each finding against the row at the
// same index. A new kind of finding in the fixture therefore needs a row at its sorted place in
// the table.
TEST(CleanerFindings, FixtureCatalogGivesEveryKindOfFindingInOrder) {
    const std::vector<CleanerFinding> findings =
        analyze_catalog(testing::cleaner_fixture_products(), testing::cleaner_fixture_collections());
    std::vector<std::string> ids;
    for (const auto& finding : findings) ids.push_back(finding.id);
    std::vector<std::string> expected_ids;
    for (const auto& expected : FIXTURE_FINDINGS) expected_ids.push_back(expected.id);
    // Must be an ASSERT: the loop below indexes FIXTURE_FINDINGS by position, so a longer result
    // would read past the table, and one shifted entry would make every later row report false
    // differences.
    ASSERT_EQ(ids, expected_ids);

    for (std::size_t i = 0; i < findings.size(); ++i) {
        const ExpectedFinding& expected = FIXTURE_FINDINGS[i];
        // The list fields are compared through the dictionary form, which checks to_dict along
        // with the analysis. The same dictionary is then the input of the round trip at the end of
        // the loop.
        const json::object dict = to_dict(findings[i]);
        SCOPED_TRACE(expected.id);
        const std::string code = code_of(expected.id);
        EXPECT_EQ(findings[i].code, code);
        EXPECT_EQ(findings[i].severity, expected.severity);
        EXPECT_EQ(findings[i].field, expected.field);
        EXPECT_EQ(findings[i].entity_type, expected.entity);
        // The text keys come from the code and not from the full id, so tag_variant:red and
        // tag_variant:yaz share one title and one detail text. What differs between them reaches
        // the text through params.
        EXPECT_EQ(findings[i].title_key, "cleaner.issue." + code + ".title");
        EXPECT_EQ(findings[i].detail_key, "cleaner.issue." + code + ".detail");
        EXPECT_EQ(findings[i].fixable, expected.fixable);
        EXPECT_EQ(findings[i].requires_choice, expected.requires_choice);
        EXPECT_EQ(line(dict.at("affected_ids")), line(array_from(expected.affected_ids)));
        EXPECT_EQ(line(dict.at("affected_titles")), line(array_from(expected.affected_titles)));
        EXPECT_EQ(line(dict.at("variants")), line(array_from(expected.variants)));
        EXPECT_EQ(findings[i].canonical, expected.canonical);
        EXPECT_EQ(line(findings[i].params), line(object_from(expected.params)));
        EXPECT_EQ(line(dict.at("member_ids")), line(array_from(expected.member_ids)));
        // The dictionary form reads back as the same finding.
        EXPECT_EQ(line(to_dict(finding_from_dict(dict))), line(dict));
    }
}

TEST(CleanerFindings, EmptyCatalogGivesNoFindings) {
    EXPECT_TRUE(analyze_catalog({}, {}).empty());
}

// Records that differ only in what their reads selected, and groups that stay
// below their thresholds, give nothing.
TEST(CleanerFindings, ThresholdsAndKeysThatMustBeHeld) {
    // Products b and c hold the same pair, ab-1 and AB-1, both as SKU and as barcode. Only the
    // SKUs are grouped without regard to case, so the one expected finding shows the difference
    // between the two comparisons.
    const RecordList products = share_records({
        object_from(R"({"id": "a", "title": "Tek Ürün", "vendor": "Acme", "productType": "Kupa",
                        "category": {"id": "gid://cat/1"}, "variants": {"nodes": []}})"),
        object_from(R"({"id": "b", "title": "Başka Ürün", "vendor": "Acme ", "productType": "Kupa",
                        "category": {"id": "gid://cat/2"}, "variants": {"nodes": [{"sku": "ab-1", "barcode": "ab-1"}]}})"),
        object_from(R"({"id": "c", "title": "Üçüncü", "vendor": "Acme", "productType": "Defter",
                        "category": {"id": "gid://cat/3"},
                        "variants": {"nodes": [{"sku": "AB-1", "barcode": "AB-1"}]}})"),
    });
    const RecordList collections = share_records({object_from(R"({"id": "k", "title": "Boş"})")});
    std::vector<std::string> codes;
    // Collects full ids and not just codes, so the folded group key "ab-1" is checked as well.
    for (const auto& finding : analyze_catalog(products, collections)) codes.push_back(finding.id);
    // Acme and "Acme " are one cleaned form; two products in two categories
    // are no drift; barcodes compare with their case; no mediaCount,
    // collections or productsCount key means no presence finding.
    EXPECT_EQ(codes, std::vector<std::string>{"duplicate_sku:ab-1"});
}

// "a 1" and "A-1" share the signature "a 1", which has three characters: too short to report for
// products, yet reported for collections. "ab 1" and "AB-1" share "ab 1", with four characters,
// and that is enough for products.
TEST(CleanerFindings, TitleSignatureOfThreeCharactersIsADuplicateOnlyForCollections) {
    // Vendor, type and category are filled and equal in all records, so no missing-value, variant
    // or drift finding can join the expected two. The "%" title is replaced in the loop before the
    // record is used.
    const char* const product = R"({"title": "%", "vendor": "V", "productType": "T", "category": {"id": "c"}})";
    std::vector<json::object> products;
    for (const char* title : {"a 1", "A-1", "ab 1", "AB-1"}) {
        json::object record = object_from(product);
        // The id is built from the raw title, which differs in all four records, so each one
        // counts as a separate product even where the signatures are equal.
        record["id"] = std::string("p") + title;
        record["title"] = title;
        products.push_back(std::move(record));
    }
    const RecordList collections = share_records({object_from(R"({"id": "c", "title": "a 1"})"),
                                                  object_from(R"({"id": "d", "title": "A.1"})")});
    std::vector<std::string> ids;
    for (const auto& finding : analyze_catalog(share_records(std::move(products)), collections)) ids.push_back(finding.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"duplicate_collection:a 1", "duplicate_product:ab 1"}));
}

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(CleanerText, SignaturesIgnoreCaseAccentsPunctuationAndSpacing) {
    // The less obvious cases: full-width letters and digits become plain ones, the dotless ı
    // becomes i, an underscore counts as part of a word, and a name of punctuation alone has an
    // empty signature.
    const TextCase cases[] = {
        {"Çanta Seti", "canta seti"},  {"canta-seti", "canta seti"},       {"  ÇANTA   SETİ!! ", "canta seti"},
        {"Kırmızı Işık", "kirmizi isik"}, {"Crème brûlée", "creme brulee"}, {"ＡＢＣ－１２", "abc 12"},
        {"a_b", "a_b"},                {"---", ""},                          {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(_catalog_signature(c.input), c.expected) << c.input;
}

// The signature by its steps over the whole text, as the oracle of the
// character-by-character form.
std::string signature_by_steps(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    // Compatibility decomposition comes first: it splits an accented letter into its base and
    // separate marks, which the loop can then drop, and turns full-width forms into ordinary
    // characters.
    icu::UnicodeString text = icu::Normalizer2::getNFKDInstance(status)->normalize(text::to_ustring(name), status);
    text.foldCase(U_FOLD_CASE_DEFAULT);
    std::string out;
    bool gap = false;
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        // Advances by the length of the character just read, before c may be replaced. The loop
        // header has no step of its own, so moving this below a continue would make the loop
        // endless.
        i += U16_LENGTH(c);
        // Marks are dropped before the separator test. If they reached it, the accent of a
        // decomposed "è" would count as a gap and "Crème" would become "cre me".
        if (U_GET_GC_MASK(c) & U_GC_M_MASK) continue;
        // The dotless ı has no decomposition and default folding leaves it alone, so it needs its
        // own rule to match i.
        if (c == 0x0131) c = 'i';
        if (!((U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) || c == '_')) {
            // Only remembers that a separator was seen, and only once something has been written,
            // so leading separators leave no space. A run of them sets the same flag again and
            // gives a single space.
            gap = !out.empty();
            continue;
        }
        // The space is written just before the next kept character, so a trailing gap is never
        // written. "  ÇANTA   SETİ!! " gives "canta", then one space and "seti"; the final "!! "
        // sets the flag and nothing follows.
        if (gap) out.push_back(' ');
        gap = false;
        out += text::to_utf8(icu::UnicodeString(c));
    }
    return out;
}

TEST(CleanerText, SignatureOfEveryCharacterMatchesTheStepsOverTheWholeText) {
    std::string all;
    for (UChar32 c = 0x80; c < 0x3000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        // The letters on both sides make each kind of character visible: a separator gives "a b",
        // a mark gives "ab", and a letter stays between them. Without them a separator and a mark
        // would both give an empty signature.
        std::string name = "a";
        name += text::to_utf8(icu::UnicodeString(c));
        name += 'b';
        if (clean_text(name) != name) continue;  // white space is the cleaning's, not the signature's
        ASSERT_EQ(_catalog_signature(name), signature_by_steps(name)) << "U+" << std::hex << c;
        all += name;
    }
    // Repeats the comparison on one long text of all the tested names, where a gap flag or other
    // state carried wrongly from one character to the next would show.
    EXPECT_EQ(_catalog_signature(all), signature_by_steps(all));
}

TEST(CleanerText, BestVariantIsTheMostFrequentThenTheSmallestFoldedThenTheSmallestForm) {
    // "Acme " is cleaned before counting, so it adds to "Acme" and makes the tie. Both forms fold
    // to "acme", which leaves the last rule, comparing the forms themselves, to decide.
    EXPECT_EQ(_best_variant({"Acme", "ACME", "Acme ", "ACME"}), "ACME");  // 2 : 2, ACME before Acme
    EXPECT_EQ(_best_variant({"acme", "Acme", "Acme"}), "Acme");
    EXPECT_EQ(_best_variant({"beta", "Alpha"}), "Alpha");  // folded alpha < beta
    // Blank values clean to nothing and are no candidates, so the result is empty, the same as for
    // an empty list.
    EXPECT_EQ(_best_variant({" ", ""}), "");
    EXPECT_EQ(_best_variant({}), "");
}

// Every finding's title and detail have texts in both shipped languages.
TEST(CleanerFindings, TitleAndDetailTextsExistInBothLanguages) {
    // Loads the shipped language files, since the test is about their content. The findings are
    // analyzed once and serve both languages because they hold keys and parameters, not finished
    // texts.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    const auto findings = analyze_catalog(testing::cleaner_fixture_products(), testing::cleaner_fixture_collections());
    for (const char* language : {"tr", "en"}) {
        i18n::set_language(language);
        for (const auto& finding : findings) {
            for (const std::string& key : {finding.title_key, finding.detail_key}) {
                const std::string text = ui_text(key, finding_text_params(finding));
                // A result equal to the key is taken as a missing text.
                EXPECT_NE(text, key) << language;
                // A brace left in the text means a placeholder that finding_text_params did not
                // fill, for example after a parameter was renamed in only one place.
                EXPECT_EQ(text.find('{'), std::string::npos) << language << " " << key << ": " << text;
            }
        }
    }
    // The language is shared by the whole test process, so it is set back to the one configured
    // above for the tests that run afterwards.
    i18n::set_language("tr");
}

TEST(CleanerFindingsCache, KeepsFindingsWhileTheListsHoldTheSameRecords) {
    CleanerFindingsCache cache;
    RecordList products = testing::cleaner_fixture_products();
    const RecordList collections = testing::cleaner_fixture_collections();
    // cached() only looks up and gives null on a miss, while findings() runs the analysis when
    // needed and keeps its result. The test relies on that difference to see whether a version is
    // held.
    EXPECT_EQ(cache.cached(products, collections), nullptr);
    const CleanerFindings first = cache.findings(products, collections);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), std::size(FIXTURE_FINDINGS));
    // Compares the pointers, not the contents: the second call must hand back the very same result
    // and not an equal one from a new analysis.
    EXPECT_EQ(cache.findings(products, collections), first);
    // A copy of the lists is the same version: the same records.
    const RecordList same = products;
    EXPECT_EQ(cache.cached(same, collections), first);

    // A new record in place of p5 (now with a vendor) is new data.
    json::object p5 = *products[4];
    // The records are shared and const, so a change means copying the record and putting a new
    // pointer into the list. The other products keep their pointers, which makes this a test of
    // one replaced record.
    p5["vendor"] = "Acme";
    products[4] = std::make_shared<const json::object>(std::move(p5));
    EXPECT_EQ(cache.cached(products, collections), nullptr);
    const CleanerFindings second = cache.findings(products, collections);
    EXPECT_NE(second, first);
    // p5 was the only product in missing_vendor, and "Acme" is already the canonical spelling, so
    // no new variant appears: 18 findings become 17.
    EXPECT_EQ(second->size(), first->size() - 1);  // missing_vendor is gone
    // The products are the version just cached, and only the collections are one shorter. Both
    // lists must match for a hit.
    EXPECT_EQ(cache.cached(products, RecordList(collections.begin(), collections.end() - 1)), nullptr);

    cache.clear();
    EXPECT_EQ(cache.cached(products, collections), nullptr);
}

}  // namespace
}  // namespace tessellor
