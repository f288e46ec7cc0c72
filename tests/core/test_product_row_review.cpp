// The review of product rows against the stored products, and the plans it
// makes: the ten fields, the category resolution, the status words, the
// tags, the description's normal form and the checks that only a change needs.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/products/product_row_review.h"
#include "catalog_core/products/product_workbook_reader.h"
#include "catalog_core/products/product_workbook_writer.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/text/normalizers.h"
#include "tests/support/taxonomy_fixtures.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessellor {
namespace {

// The ids exist in the taxonomy fixture, and the paths are its Turkish ones, since the tests run
// in Turkish and the review shows full paths in that language.
const std::string TSHIRTS = "gid://shopify/TaxonomyCategory/aa-1-13-8";
const std::string SWEATERS = "gid://shopify/TaxonomyCategory/aa-1-13-12";
const std::string TSHIRTS_TR = "Giyim ve Aksesuarlar > Giyim > Üst Giyim > Tişörtler";
const std::string SWEATERS_TR = "Giyim ve Aksesuarlar > Giyim > Üst Giyim > Kazaklar";

// The stored side of each comparison. The description has two paragraphs, so its plain text has a
// line break, and the category carries both a short name and a full path, because a cell may hold
// either one.
json::object stored_product() {
    return json::object{
        {"id", "gid://shopify/Product/1"},
        {"title", "Keten Gömlek"},
        {"vendor", "Moda Evi"},
        {"productType", "Gömlek"},
        {"tags", json::array{"yaz", "keten"}},
        {"descriptionHtml", "<p>Yazlık keten gömlek.</p><p>Nefes alan kumaş.</p>"},
        {"seo", json::object{{"title", "Keten Gömlek"}, {"description", "Yazlık keten gömlek"}}},
        {"handle", "keten-gomlek"},
        {"status", "ACTIVE"},
        {"category", json::object{{"id", TSHIRTS}, {"name", "Tişörtler"}, {"fullName", TSHIRTS_TR}}},
    };
}

// The row the export writes for the product.
ReviewRow row_of(const json::object& p) {
    // Only the id, title, vendor and product type come from the product passed in. The other cells
    // are fixed texts that match stored_product(), so a test that changes the description, handle
    // or status of its product must also set that cell, or the row will look edited.
    ReviewRow row;
    row.cells = json::object{{"Product ID", json::get_string(p, "id")},
                             {"Ürün Adı", json::get_string(p, "title")},
                             {"Marka", json::get_string(p, "vendor")},
                             {"Product Type", json::get_string(p, "productType")},
                             {"Shopify Kategori", TSHIRTS_TR},
                             {"Shopify Kategori ID", TSHIRTS},
                             {"Etiketler", "yaz, keten"},
                             {"Açıklama", "Yazlık keten gömlek.\nNefes alan kumaş."},
                             {"SEO Başlığı", "Keten Gömlek"},
                             {"SEO Meta Açıklaması", "Yazlık keten gömlek"},
                             {"URL Tanıtıcısı", "keten-gomlek"},
                             {"Durum", "Aktif"}};
    return row;
}

class ProductRowReviewTest : public ::testing::Test {
protected:
    // The program directory is moved first, because the taxonomy files are then written under the
    // path that app_paths() gives. The taxonomy memory is cleared after writing, so the next
    // lookup reads these files and not what an earlier test loaded.
    void SetUp() override {
        set_program_dir_for_tests(program.path());
        testing::write_taxonomy_file(app_paths().TAXONOMY_BUNDLE_DIR, "tr", testing::taxonomy_fixture_text("tr"));
        testing::write_taxonomy_file(app_paths().TAXONOMY_BUNDLE_DIR, "en", testing::taxonomy_fixture_text("en"));
        i18n::configure(locales, "tr");
        clear_taxonomy_memory_for_tests();
        put(stored_product());
    }
    // The directory, language and taxonomy memory belong to the process, so they are put back for
    // the tests that follow.
    void TearDown() override {
        clear_taxonomy_memory_for_tests();
        set_program_dir_for_tests(executable_dir());
        i18n::configure(locales, "tr");
    }

    void put(json::object p) {
        // The id is read before the product is moved from. An existing product with the same id is
        // replaced, which is how tests change the stored side.
        const std::string id = json::get_string(p, "id");
        products[id] = std::make_shared<const json::object>(std::move(p));
    }
    // An empty result means that the row changes nothing; a row that cannot be accepted throws
    // instead.
    std::optional<PendingPlan> plan_of(const ReviewRow& row) { return _product_row_to_plan(row, products); }
    // Catches only ShopifyError, the type used to refuse a row; an exception of another type still
    // fails the test. The text returned without an error matches none of the expected messages.
    std::string error_of(const ReviewRow& row) {
        try {
            _product_row_to_plan(row, products);
        } catch (const ShopifyError& e) {
            return e.what();
        }
        return "(no error)";
    }

    // Read while the fixture is constructed, before SetUp points the program directory to the
    // temporary one; the locale files are still taken from the real place.
    const std::filesystem::path locales = app_paths().LOCALES_DIR;
    testing::TempDataDir data;
    testing::TempDir program;
    RecordMap products;
};

TEST_F(ProductRowReviewTest, AnUneditedRowChangesNothingWhateverTheTextsLookLike) {
    EXPECT_FALSE(plan_of(row_of(stored_product())));
    // A spreadsheet that wrote CRLF, trailing blanks and no-break spaces.
    json::object rich = stored_product();
    rich["descriptionHtml"] = "<ul><li>Yazlık&nbsp;keten</li><li>Nefes alan</li></ul><p><a href=\"x\">Beden tablosu</a></p>";
    rich["status"] = nullptr;  // shown as "Aktif", never a change
    rich["tags"] = json::array{" yaz ", "keten"};
    put(rich);
    ReviewRow row = row_of(rich);
    // The cell starts from the text the export itself derives, so the damage added below is the
    // only difference from an untouched cell.
    std::string written = plain_text_from_html(json::get_string(rich, "descriptionHtml"));  // what the export wrote
    // Each line break becomes two blanks, CR and LF, four characters with the LF at at + 3. The
    // search goes on at at + 4; starting any earlier would find the same LF again and never end.
    for (std::size_t at = written.find('\n'); at != std::string::npos; at = written.find('\n', at + 4)) {
        written.replace(at, 1, "  \r\n");
    }
    const std::size_t nbsp = written.find("\xC2\xA0");
    // Proves that the plain text keeps the no-break space, so that the replacement tests
    // something. It also stops the test before replace() is called with npos.
    ASSERT_NE(nbsp, std::string::npos);
    // The no-break space takes two bytes in UTF-8, and both give way to one ordinary blank.
    written.replace(nbsp, 2, " ");
    row.cells["Açıklama"] = written + "\r\n\r\n";
    row.cells["Ürün Adı"] = "  Keten   Gömlek ";
    const ProductReview review = _product_review_fields(row, products);
    // Checked field by field before the plan, so a failure names the field that was wrongly taken
    // for changed.
    for (const auto& field : review.fields) EXPECT_FALSE(field.changed) << field.label;
    EXPECT_FALSE(plan_of(row));

    // A stored handle that is no slug, or none at all, read back as exported.
    for (const char* handle : {"Keten_Gömlek", ""}) {
        json::object odd = stored_product();
        odd["handle"] = handle;
        put(odd);
        ReviewRow exported = row_of(odd);
        exported.cells["URL Tanıtıcısı"] = handle;
        EXPECT_FALSE(plan_of(exported)) << handle;
        EXPECT_EQ(error_of(exported), "(no error)") << handle;
    }
}

TEST_F(ProductRowReviewTest, ChangedFieldsBecomeOnePlanWithFixedMergeKeys) {
    ReviewRow row = row_of(stored_product());
    row.cells["Ürün Adı"] = "Keten Gömlek Beyaz";
    row.cells["Etiketler"] = "keten, yaz";  // another order is a change
    row.cells["SEO Başlığı"] = "Beyaz Keten Gömlek";
    // Turned into a slug on its way into the payload, "summer-hat-2", and the change of address
    // asks for a redirect as well.
    row.cells["URL Tanıtıcısı"] = "Summer Hat 2";
    row.cells["Durum"] = "Taslak";
    const auto plan = plan_of(row);
    ASSERT_TRUE(plan);
    const json::object& payload = plan->at("payload").as_object();
    EXPECT_EQ(json::get_string(payload, "title"), "Keten Gömlek Beyaz");
    EXPECT_EQ(json::dump_line(payload.at("tags")), R"(["keten", "yaz"])");
    EXPECT_EQ(json::dump_line(payload.at("seo")), R"({"title": "Beyaz Keten Gömlek", "description": "Yazlık keten gömlek"})");
    EXPECT_EQ(json::get_string(payload, "handle"), "summer-hat-2");
    EXPECT_TRUE(json::get_bool(payload, "redirectNewHandle"));
    EXPECT_EQ(json::get_string(payload, "status"), "DRAFT");
    // The payload holds only what changed, so fields left alone are not sent at all.
    EXPECT_FALSE(payload.contains("vendor"));
    EXPECT_FALSE(payload.contains("descriptionHtml"));
    // Collects, for each entry, the label shown to the user and the workbook column it came from.
    // The two can differ, as "Ürün adı" and "Ürün Adı" do.
    std::vector<std::pair<std::string, std::string>> labels;
    for (const auto& entry : plan->at("diff").as_array()) {
        labels.emplace_back(json::get_string(entry.as_object(), "label"), json::get_string(entry.as_object(), "excel"));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Ürün adı", "Ürün Adı"}, {"Etiketler", "Etiketler"}, {"SEO Başlığı", "SEO Başlığı"},
        {"URL", "URL Tanıtıcısı"}, {"Durum", "Durum"}};
    EXPECT_EQ(labels, expected);
    // The plan is named after the stored title, not the new one, so it can still be matched to the
    // product as it is now.
    EXPECT_EQ(json::get_string(*plan, "title"), "Keten Gömlek");
    EXPECT_EQ(json::get_string(plan->at("before").as_object(), "handle"), "keten-gomlek");
    // The source row keeps the cell as it was typed, before it became a slug.
    EXPECT_EQ(json::get_string(plan->at("source_row").as_object(), "URL Tanıtıcısı"), "Summer Hat 2");
}

TEST_F(ProductRowReviewTest, CategoryResolutionTableOfCases) {
    struct Case {
        const char* what;
        std::string name, cell_id;
        std::optional<std::string> payload;  // nothing: no change; "": removed (null)
        std::string shown;
    };
    // The id cell decides when the name is the stored path or is unknown, as long as the id is a
    // known one. An empty name always wins over the id, and a name found in the taxonomy needs no
    // id. The stored category is recognized by its short name too.
    const Case cases[] = {
        {"empty name removes, whatever the id cell holds", "", SWEATERS, "", "—"},
        {"the stored name with another known id sets that id", TSHIRTS_TR, SWEATERS, SWEATERS, SWEATERS_TR},
        {"a name of the taxonomy (in another language too)", "Apparel & Accessories > Clothing > Clothing Tops > Sweaters", "",
         SWEATERS, SWEATERS_TR},
        {"an unknown name with a known id sets the id", "Benim kategorim", SWEATERS, SWEATERS, SWEATERS_TR},
        {"the stored name with its own id is no change", TSHIRTS_TR, TSHIRTS, std::nullopt, TSHIRTS_TR},
        {"the stored short name is the stored category", "Tişörtler", "", std::nullopt, TSHIRTS_TR},
    };
    for (const auto& c : cases) {
        ReviewRow row = row_of(stored_product());
        row.cells["Shopify Kategori"] = c.name;
        row.cells["Shopify Kategori ID"] = c.cell_id;
        const ProductReview review = _product_review_fields(row, products);
        // Index 3 is the category's place in the fixed order of the review's fields. The text
        // shown is the Turkish path even where the cell held an English one.
        EXPECT_EQ(review.fields[3].new_value, c.shown) << c.what;
        const auto plan = plan_of(row);
        // Without a change there is no plan, so the payload checks below have nothing to look
        // into.
        if (!c.payload) {
            EXPECT_FALSE(plan) << c.what;
            continue;
        }
        ASSERT_TRUE(plan) << c.what;
        // The category is sent as its bare id, or as null to remove it, not as an object like the
        // stored one.
        const json::value& category = plan->at("payload").as_object().at("category");
        if (c.payload->empty()) EXPECT_TRUE(category.is_null()) << c.what;
        else EXPECT_EQ(json::text_of(category), *c.payload) << c.what;
        EXPECT_EQ(json::get_string(plan->at("diff").as_array().front().as_object(), "excel"), "Shopify Kategori");
    }
    ReviewRow unknown = row_of(stored_product());
    unknown.cells["Shopify Kategori"] = "Uzay Gemileri";
    // With no id to fall back on, an unknown name is refused rather than ignored or read as a
    // removal.
    unknown.cells["Shopify Kategori ID"] = "";
    EXPECT_EQ(error_of(unknown), "Keten Gömlek: Shopify kategorisi resmi kategori listesinde bulunamadı: Uzay Gemileri");
}

TEST_F(ProductRowReviewTest, StatusWordsTagsAndRefusals) {
    json::object archived = stored_product();
    archived["status"] = "ARCHIVED";
    put(archived);
    ReviewRow row = row_of(archived);
    row.cells["Durum"] = "pasif";
    EXPECT_FALSE(plan_of(row));  // pasif keeps an archived product archived
    put(stored_product());
    row = row_of(stored_product());
    row.cells["Durum"] = "pasif";
    EXPECT_EQ(json::get_string(plan_of(row)->at("payload").as_object(), "status"), "DRAFT");
    // An empty status cell is refused and not read as "leave it", unlike an empty category name,
    // which is a valid edit.
    row.cells["Durum"] = "";
    EXPECT_EQ(error_of(row), "Durum yalnız Aktif, Taslak veya Arşivlenmiş olabilir.");

    row = row_of(stored_product());
    // Commas and semicolons both separate tags, and the empty pieces between them are dropped.
    row.cells["Etiketler"] = ",a;b,,";
    EXPECT_EQ(json::dump_line(plan_of(row)->at("payload").as_object().at("tags")), R"(["a", "b"])");

    row = row_of(stored_product());
    // Blanks alone count as an empty title.
    row.cells["Ürün Adı"] = "   ";
    EXPECT_EQ(error_of(row), "Keten Gömlek: ürün adı boş bırakılamaz.");
    row = row_of(stored_product());
    row.cells["URL Tanıtıcısı"] = "";
    EXPECT_EQ(error_of(row), "Keten Gömlek: URL tanıtıcısı boş bırakılamaz.");
    row = row_of(stored_product());
    // No stored product means no title for the message, so it quotes the id instead.
    row.cells["Product ID"] = "gid://shopify/Product/404";
    EXPECT_EQ(error_of(row), "Product ID mağazada bulunamadı: gid://shopify/Product/404");

    // A stored product without a title, left without one, passes.
    json::object untitled = stored_product();
    // The check for an empty title applies only to a changed cell; a product that never had one
    // must not block its whole row.
    untitled["title"] = "";
    put(untitled);
    EXPECT_FALSE(plan_of(row_of(untitled)));
}

TEST_F(ProductRowReviewTest, OnlyTheSeoTitleChangedSendsBothSeoFieldsAndOneDiffEntry) {
    ReviewRow row = row_of(stored_product());
    row.cells["SEO Başlığı"] = "Yeni SEO";
    const auto plan = plan_of(row);
    ASSERT_TRUE(plan);
    // The unedited description travels with the new title, since the payload always carries the
    // SEO object as a pair here.
    EXPECT_EQ(json::dump_line(plan->at("payload").as_object().at("seo")),
              R"({"title": "Yeni SEO", "description": "Yazlık keten gömlek"})");
    // The user changed one cell, so the diff has one entry even though two SEO values are sent.
    EXPECT_EQ(plan->at("diff").as_array().size(), 1u);
}

TEST_F(ProductRowReviewTest, ARichDescriptionReplacedBySimpleParagraphsIsNamed) {
    json::object rich = stored_product();
    // A list and a table cannot survive an edit made in plain text, which is the loss that has to
    // be pointed out.
    rich["descriptionHtml"] = "<ul><li>Keten</li></ul><table><tr><td>S</td></tr></table>";
    put(rich);
    ReviewRow row = row_of(rich);
    // Each line of the cell becomes a paragraph of its own, so three lines give three <p> elements
    // and the list and table are gone.
    row.cells["Açıklama"] = "Keten\nS\nYeni satır";
    const auto plan = plan_of(row);
    ASSERT_TRUE(plan);
    EXPECT_EQ(json::get_string(plan->at("payload").as_object(), "descriptionHtml"), "<p>Keten</p><p>S</p><p>Yeni satır</p>");
    const json::object& entry = plan->at("diff").as_array().front().as_object();
    EXPECT_TRUE(json::get_bool(entry, "replaces_rich_html"));
    // The same warning is already on the review's field, index 5 in the fixed order, so it can be
    // shown before a plan exists.
    EXPECT_TRUE(_product_review_fields(row, products).fields[5].replaces_rich_html);
    EXPECT_FALSE(rich_description_note().empty());

    // Simple paragraphs lose nothing: no note.
    put(stored_product());
    ReviewRow simple = row_of(stored_product());
    simple.cells["Açıklama"] = "Yeni açıklama";
    EXPECT_FALSE(json::get_bool(plan_of(simple)->at("diff").as_array().front().as_object(), "replaces_rich_html"));
    // A description the export had to leave out is never a change.
    simple.left_out.insert("Açıklama");
    EXPECT_FALSE(plan_of(simple));
}

// Two categories whose paths differ only in punctuation have one normal form;
// the stored one's path, with the id cell empty (never calculated) or holding
// the first of the two (a spreadsheet program's lookup), keeps the stored
// category; the other's own path with its id changes it.
TEST_F(ProductRowReviewTest, TheStoredPathKeepsTheStoredCategoryWhenAnotherSharesItsNormalForm) {
    const std::string twin = "gid://shopify/TaxonomyCategory/zz-1";
    // The twin's line is put ahead of the fixture text, since a lookup by name returns the first
    // match. Its path has " - " where the stored one has " > ", and both normalize to the same
    // key.
    testing::write_taxonomy_file(app_paths().TAXONOMY_BUNDLE_DIR, "tr",
                                 "# Categories: 2026-05\n" + twin + " : Giyim ve Aksesuarlar > Giyim > Üst Giyim - Tişörtler\n" +
                                     testing::taxonomy_fixture_text("tr"));
    // SetUp's files may already be in memory; without this the rewritten file would not be read.
    clear_taxonomy_memory_for_tests();
    // The precondition of the whole test: if the lookup gave the stored category, the checks below
    // would pass without proving anything.
    ASSERT_EQ(taxonomy_id_for_name(TSHIRTS_TR), twin) << "the twin comes first";
    // The path is the stored one each time. The id cell is empty, then holds the twin's id, then
    // the stored id, and none of them may count as an edit.
    for (const std::string& cell_id : {std::string(), twin, TSHIRTS}) {
        ReviewRow row = row_of(stored_product());
        row.cells["Shopify Kategori ID"] = cell_id;
        EXPECT_FALSE(plan_of(row)) << "id cell: " << cell_id;
    }
    // The twin chosen from the list, its id calculated beside it: a change.
    ReviewRow typed_twin = row_of(stored_product());
    typed_twin.cells["Shopify Kategori ID"] = twin;
    // Path and id now both point to the twin, so the exact path, not its normal form, tells this
    // choice from the stored category.
    typed_twin.cells["Shopify Kategori"] = "Giyim ve Aksesuarlar > Giyim > Üst Giyim - Tişörtler";
    const auto plan = plan_of(typed_twin);
    ASSERT_TRUE(plan) << "the twin's own path with its id is a change";
    EXPECT_EQ(json::text_of(plan->at("payload").as_object().at("category")), twin);
}

TEST_F(ProductRowReviewTest, AWorkbookRoundTripWithGuardedTextsStagesNothing) {
    json::object p = stored_product();
    p["title"] = "=Keten Gömlek";                      // guarded on export, unguarded on read
    p["descriptionHtml"] = "<p>+90 212 000 00 00</p>";  // likewise
    put(p);
    const std::filesystem::path file = program.path() / "urunler.xlsx";
    // The map holds a single product, because put() replaced the one from SetUp under the same id;
    // begin() is therefore the guarded one.
    export_products_xlsx(file, {products.begin()->second}, {});
    const auto rows = read_product_xlsx(file);
    ASSERT_EQ(rows.size(), 1u);
    // Runs the full way from export through reading to review. If the guard were left in the text
    // that was read, the title and description would differ from the stored ones and a plan would
    // appear.
    EXPECT_FALSE(_product_row_to_plan(review_row_of(rows.front()), products));
}

}  // namespace
}  // namespace tessellor
