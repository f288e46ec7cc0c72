// The extra sheets of a product workbook turned into pending changes against
// the fake store: each sheet's rows against the products' details read over
// TLS, the rows it refuses named by sheet and row, the caches, the progress
// that says how much it must read, and its cancel.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/product_editor/product_editor_reads.h"
#include "catalog_core/products/extra_sheet_plans.h"
#include "catalog_core/products/product_workbook_writer.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/workbook/xlsx_writer.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/product_editor_fixtures.h"
#include "tests/support/product_workbook_fixtures.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using testing::editor_product_gid;
using testing::editor_variant_gids;
using xlsx::CellValue;
using Rows = std::vector<std::vector<CellValue>>;

const std::string P7 = editor_product_gid(7);
const std::string P8 = editor_product_gid(8);
// Counted from 0, while the sizes in titles and SKUs count from 1: V7[0] is "Size 1".
const std::vector<std::string> V7 = editor_variant_gids(7, 3);

// Product 7's first image gets the number (9100000000 + 7) * 1000 + 1 = 9100000007001. The id and
// the address below share it, so a test can link an address and expect the matching id.
std::string media_id(int product, int i) {
    return "gid://shopify/MediaImage/" + std::to_string((9100000000LL + product) * 1000 + i);
}
std::string media_url(int product, int i) {
    return "https://cdn.example.test/" + std::to_string((9100000000LL + product) * 1000 + i) + ".jpg";
}

// The order matters: the refusal test replaces cells by position, with 1 for the variant id, 4 for
// the options, 7 for the price and 10 for the image to link.
const std::vector<CellValue> VARIANT_HEADERS = {"Product ID", "Variant ID", "Ürün", "Varyant", "Seçenekler", "SKU",
                                                "Barkod / GTIN", "Fiyat", "İndirim Öncesi Fiyat",
                                                "Bağlı Görseller (salt okunur)", "Görsel Bağla (URL)"};

// A variant row as the export writes it for product 7's variant i (1-based).
std::vector<CellValue> variant_row(int i) {
    // Matches the stored variant in each cell, so it stages nothing until a test alters it. The
    // price is the text "19.90", not a number, because prices are compared as texts. The empty
    // last cell asks for no image link.
    return {P7, V7[i - 1], "Editor product 7", "Size " + std::to_string(i), "Size=Size " + std::to_string(i),
            "SKU-7-" + std::to_string(i), "", "19.90", "", media_url(7, 1), ""};
}

// The constructor fills the fake store, copies its products into the sources and points the
// sources at the fixture's caches. Each test then writes a workbook, reads it back and builds
// plans from it through the real client.
class ExtraSheetPlans : public ::testing::Test {
protected:
    ExtraSheetPlans() {
        // The expected messages, sheet names and labels are Turkish, so the language is fixed
        // before anything else happens.
        i18n::configure(built_locales, "tr");
        // Held until the constructor ends, because the catalog is edited and read directly
        // throughout it.
        auto guard = backend.fake.lock();
        // Product 7 starts in the manual collections Holding 1 and Holding 2, and product 8 in
        // none. The expected joins and leaves below are worked out from this.
        testing::add_editor_product(catalog(), 7, {.variants = 3, .media = 4, .collections = 2});
        testing::add_editor_product(catalog(), 8, {.variants = 1, .media = 1, .collections = 0});
        testing::add_choice_collections(catalog(), 6);
        testing::add_category_fields(catalog(), testing::EDITOR_CATEGORY_ID);
        // A plain text field beside the two reference fields of product 7.
        for (auto& product : catalog().products) {
            // Only product 7 gets the extra field, so it is the one product whose plain text field
            // can be changed from the sheet.
            if (json::get_string(product.as_object(), "id") != P7) continue;
            product.as_object()["metafields"].as_array().push_back(
                json::object{{"id", "gid://shopify/Metafield/73"},
                             {"namespace", "custom"},
                             {"key", "care"},
                             {"type", "single_line_text_field"},
                             {"value", "30 derece"},
                             {"definition", {{"name", "Yıkama"}}},
                             {"reference", nullptr},
                             {"references", json::array{}}});
        }
        json::array stored;
        // The products are copied after the extra field is added. Later edits of the catalog do
        // not reach these copies, and a product that is not among them counts as missing from the
        // store.
        for (const auto& product : catalog().products) stored.push_back(product);
        std::vector<json::object> records;
        for (const auto& p : stored) records.push_back(p.as_object());
        sources.products = index_records_by_id(share_records(std::move(records)));
        sources.read = read;
        // The sources hold addresses of the fixture's members, not copies, so a test that fills or
        // clears a cache changes what the next build sees.
        sources.detail_cache = &detail_cache;
        sources.category_field_cache = &category_field_cache;
        sources.collection_choices = &collection_choices;
        sources.collection_choices_loaded = &collection_choices_loaded;
        // Leaves the log empty, so the counts in a test cover just its own requests.
        backend.fake.clear_log();
    }

    // Returns a reference into the fake without taking the lock; the caller must hold it.
    testing::FakeCatalog& catalog() { return backend.fake.catalog(testing::FAKE_SHOP); }

    // Takes the lock itself, so it must not be called from code that already holds it. An unknown
    // title gives "?", which makes the comparison fail with readable output instead of throwing.
    std::string collection_id(const std::string& title) {
        auto guard = backend.fake.lock();
        for (const auto& c : catalog().collections) {
            if (json::get_string(c.as_object(), "title") == title) return json::get_string(c.as_object(), "id");
        }
        return "?";
    }

    // Reduces each logged read to its operation name, so tests can count the kinds of read without
    // comparing whole queries.
    std::vector<std::string> reads_sent() const {
        std::vector<std::string> out;
        for (const auto& r : backend.fake.requests_to("/functions/v1/shopify-graphql-read")) {
            out.push_back(testing::graphql_operation_name(json::get_string(r.json_body(), "query")));
        }
        return out;
    }

    // A workbook of the given extra sheets (name, rows with the header row first), read back.
    ProductWorkbookExtras extras_of(const std::vector<std::pair<std::string, Rows>>& sheets) {
        xlsx::Workbook book;
        for (const auto& [name, rows] : sheets) {
            xlsx::Worksheet& s = book.add_sheet(name);
            for (const auto& r : rows) s.append_row(r);
        }
        // The counter gives each workbook its own name, so a test can build several in one
        // directory without overwriting any. Going through a real file also puts the sheet and
        // header recognition of the reader under test.
        const fs::path file = files.path() / ("extras" + std::to_string(++count) + ".xlsx");
        xlsx::save_workbook(book, file);
        return read_product_xlsx_extras(file);
    }

    // Returns the message of the refusal, or a fixed text if the build succeeds, so a missing
    // refusal shows up as a plain mismatch. Exceptions of other types pass through and fail the
    // test.
    std::string refusal(const ProductWorkbookExtras& extras) {
        try {
            build_product_excel_extra_plans(extras, sources);
        } catch (const ShopifyError& e) {
            return e.what();
        }
        return "(no error)";
    }

    // JSON values are compared through their dumped text, which also makes a mismatch readable in
    // the output.
    static std::string line(const json::value& v) { return json::dump_line(v); }

    // Members are built in the order they are declared, so this path is taken before the temporary
    // data directory exists. Moving it below that member would change when app_paths() is asked.
    const fs::path built_locales = app_paths().LOCALES_DIR;
    testing::TempDataDir data;
    testing::TempDir files;
    int count = 0;
    testing::FakeBackendFixture backend;
    // Built from the backend above and used by the read channel below; this order of declaration
    // has to stay, since each one needs the one before it.
    SecureBackendShopifyClient client{testing::FAKE_SHOP, backend.client(std::chrono::milliseconds(5000)),
                                      backend.sign_in()};
    ShopifyRead read = read_channel(client);
    LockedMap<json::object> detail_cache;
    LockedMap<json::object> category_field_cache;
    LockedValue<json::array> collection_choices;
    std::atomic<bool> collection_choices_loaded{false};
    ExtraPlanSources sources;
};

TEST_F(ExtraSheetPlans, AnUneditedExportReadsBackIntoNoPlans) {
    testing::TempDir program;
    testing::ProgramWithTaxonomy taxonomy{program.path()};
    // The language is set again once the taxonomy fixture is in place, using the path saved
    // earlier rather than asking for it anew.
    i18n::configure(built_locales, "tr");
    ProductExportOptions options;
    options.sections = {"basic", "variants"};
    RecordList products;
    for (const std::string& id : {P7, P8}) {
        // The export takes the details from its options, so they are read here for both products.
        // They do not go into the cache, and the later build has to read them itself.
        options.details.emplace(id, get_product_editor_detail(read, id));
        products.push_back(sources.products.at(id));
    }
    const fs::path file = files.path() / "unedited.xlsx";
    export_products_xlsx(file, products, options);

    // The loop covers two files: the export as written and the same workbook opened and saved
    // again by LibreOffice. The inner function runs while the list is being built, before the
    // first pass.
    for (const fs::path& path : {file, [&] {
             const fs::path lo = files.path() / "lo";
             // The saved copy keeps the file name, so it needs its own directory to avoid
             // replacing the first file.
             fs::create_directories(lo);
             testing::libreoffice_resave({file}, lo);
             return lo / file.filename();
         }()}) {
        const ProductWorkbook book = read_product_workbook(path);
        // 3 variants of product 7 plus 1 of product 8. The assertion stops the test here if there
        // are none, before the first one is used below.
        ASSERT_EQ(book.extras.variants.size(), 4u) << path;  // product 8's one variant is no default variant
        // If a resave turned the price into a number, it would read back as 19.9 and count as a
        // change, because "19.9" and "19.90" differ as texts.
        EXPECT_EQ(book.extras.variants[0].text("Fiyat"), "19.90") << "prices stay texts";
        const ExtraPlans plans = build_product_excel_extra_plans(book.extras, sources);
        EXPECT_TRUE(plans.plans.empty()) << path << " " << (plans.plans.empty() ? "" : line(plans.plans.front()));
    }
}

TEST_F(ExtraSheetPlans, EverySheetStagesItsChangesIntoOnePlanPerProduct) {
    const ProductWorkbookExtras extras = extras_of({
        {"Koleksiyonlar", {{"Product ID", "Manuel Koleksiyonlar"}, {P7, "holding 2 | CHOICE 919"}, {P8, ""}}},
        {"Varyantlar",
         {VARIANT_HEADERS,
          // V1: barcode set, price typed as 19.9 (a change: texts are compared), one
          // option changed and one the variant lacks, an image linked by an address
          // with another query and letter case.
          {P7, V7[0], "Editor product 7", "Size 1", "Size=Size 9 | Renk=Mavi", "SKU-7-1", "8690000000017", "19.9",
           "", media_url(7, 1), "HTTPS://CDN.EXAMPLE.TEST" + media_url(7, 3).substr(24) + "?width=200"},
          // V2: its own linked image again: nothing.
          {P7, V7[1], "Editor product 7", "Size 2", "Size=Size 2", "SKU-7-2", "", "19.90", "", media_url(7, 1),
           media_url(7, 1) + "?v=3"},
          // V3: a compare-at price; the options cell leaves the option out.
          {P7, V7[2], "Editor product 7", "Size 3", "", "SKU-7-3", "", "19.90", "25.00", "", ""}}},
        {"Kategoriye Özel Bilgiler",
         {{"Product ID", "Namespace", "Key", "Seçili Değer", "Değer"},
          {P7, "shopify", "color-pattern", "Color 3 | Color 1", ""},
          {P7, "shopify", "capacity", "", "250"},  // no choice list: skipped
          {P8, "shopify", "fabric", "", "Fabric type 2"},
          {P8, "shopify", "color-pattern", "Red | Blue", ""}}},  // as it stands: nothing
        {"Ürün Özel Alanları",
         {{"Product ID", "Metafield ID", "Değer"},
          {P7, "gid://shopify/Metafield/73", " 40 derece"},
          {P7, "gid://shopify/Metafield/999", "yok"}}},  // not among the product's fields: skipped
        {"Varyant Özel Alanları", {{"Product ID", "Variant ID", "Alan", "Değer"}, {P8, "x", "y", "z"}}},
    });
    const ExtraPlans result = build_product_excel_extra_plans(extras, sources);
    // The entries are used by position below, product 7 first, so a wrong count must stop the test
    // here.
    ASSERT_EQ(result.plans.size(), 2u);

    const PendingPlan& p7 = result.plans[0];
    EXPECT_EQ(json::get_string(p7, "title"), "Editor product 7");
    EXPECT_FALSE(p7.contains("before"));
    EXPECT_FALSE(p7.contains("source_row"));
    const json::object& payload = json::get_object(p7, "payload");
    // The cell lists the collections the product should end up in. From Holding 1 and Holding 2 to
    // "holding 2 | CHOICE 919" means joining Choice 919 and leaving Holding 1; Holding 2 is in
    // neither list. Names match whatever their letter case.
    EXPECT_EQ(line(payload.at("collectionsToJoin")), line(json::array{collection_id("Choice 919")}));
    EXPECT_EQ(line(payload.at("collectionsToLeave")), line(json::array{collection_id("Holding 1")}));
    // A choice field is sent as a text that holds a JSON array of ids, in the order of the cell:
    // Color 3 before Color 1. The plain field keeps its leading blank. The two skipped rows,
    // capacity and field 999, leave no trace.
    EXPECT_EQ(line(payload.at("metafields")),
              line(json::array{json::object{{"value", R"(["gid://shopify/TaxonomyValue/color-3","gid://shopify/TaxonomyValue/color-1"])"},
                                            {"id", "gid://shopify/Metafield/71"}},
                               json::object{{"id", "gid://shopify/Metafield/73"}, {"value", " 40 derece"}}}));
    // The new collection list shows the store's own titles and not the spelling or order typed in
    // the cell. The last entry of each row names the field, so that changes to different fields
    // stay apart.
    EXPECT_EQ(line(p7.at("diff")),
              line(json::array{
                  json::object{{"label", "Manuel Koleksiyonlar"}, {"old", "Holding 1 | Holding 2"},
                               {"new", "Choice 919 | Holding 2"}, {"excel", "Manuel Koleksiyonlar"}},
                  json::object{{"label", "Kategori alanı • Color"}, {"old", "Red | Blue"}, {"new", "Color 3 | Color 1"},
                               {"excel", "category_metafield:shopify:color-pattern"}},
                  json::object{{"label", "Ürün özel alanı • Yıkama"}, {"old", "30 derece"}, {"new", " 40 derece"},
                               {"excel", "product_metafield:gid://shopify/Metafield/73"}}}));

    const json::array& updates = p7.at("variant_updates").as_array();
    // Variants 1 and 3 remain. Variant 2 named its present image with another query string, which
    // is no change.
    ASSERT_EQ(updates.size(), 2u) << "the unchanged variant is dropped";
    const json::object& v1 = updates[0].as_object();
    EXPECT_EQ(json::get_string(v1, "title"), "Editor product 7 • Size 1");
    // Holds just what differs. The SKU and the empty compare-at price are left out as unchanged,
    // and "Renk=Mavi" is ignored because the variant has no such option. The image is found by its
    // address and sent as its id.
    EXPECT_EQ(line(v1.at("payload")),
              line(json::object{{"id", V7[0]},
                                {"barcode", "8690000000017"},
                                {"price", "19.9"},
                                {"optionValues", json::array{json::object{{"name", "Size 9"}, {"optionName", "Size"}}}},
                                {"mediaId", media_id(7, 3)}}));
    std::vector<std::string> keys;
    for (const auto& d : v1.at("diff").as_array()) keys.push_back(merge_key_of(d));
    // Each key contains the variant id, so the same field on two variants does not collide, and an
    // option key also carries the option's name.
    EXPECT_EQ(keys, (std::vector<std::string>{"variant:" + V7[0] + ":barcode", "variant:" + V7[0] + ":price",
                                              "variant:" + V7[0] + ":option:Size", "variant:" + V7[0] + ":mediaId"}));
    // Both images are shown by file name and alternative text. The old one is number 9100000007001
    // and the new one 9100000007003, the third image.
    EXPECT_EQ(line(v1.at("diff").as_array()[3]),
              line(json::object{{"label", "Görsel Bağla"},
                                {"old", std::to_string(9100000007LL * 1000 + 1) + ".jpg • Alt " + std::to_string(9100000007LL * 1000 + 1)},
                                {"new", std::to_string(9100000007LL * 1000 + 3) + ".jpg • Alt " + std::to_string(9100000007LL * 1000 + 3)},
                                {"excel", "variant:" + V7[0] + ":mediaId"}}));
    // The empty options cell stands for no change, not for clearing the option, so the compare-at
    // price is all that is sent.
    EXPECT_EQ(line(updates[1].as_object().at("payload")), line(json::object{{"id", V7[2]}, {"compareAtPrice", "25.00"}}));

    const PendingPlan& p8 = result.plans[1];
    // The choice was typed in the free value column with the chosen column left empty, and it is
    // still resolved to the official value's id.
    EXPECT_EQ(line(json::get_object(p8, "payload")),
              line(json::object{{"id", P8},
                                {"metafields", json::array{json::object{{"value", R"(["gid://shopify/TaxonomyValue/fabric-2"])"},
                                                                        {"id", "gid://shopify/Metafield/82"}}}}}));
    // The fabric change alone: "Red | Blue" is what product 8 already has.
    EXPECT_EQ(p8.at("diff").as_array().size(), 1u);
    // The key is there even when no variant changes, so it can be read without checking for it
    // first.
    EXPECT_TRUE(p8.at("variant_updates").as_array().empty());

    // Each detail, the collections and the category's fields were read once, and come back for the caches.
    EXPECT_EQ(result.reads.details.size(), 2u);
    EXPECT_TRUE(result.reads.collection_choices.has_value());
    // Both products are in the same category, so one read of its fields serves the two.
    ASSERT_EQ(result.reads.category_fields.size(), 1u);
    EXPECT_EQ(result.reads.category_fields[0].first, testing::EDITOR_CATEGORY_ID);
    const auto sent = reads_sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "ManagerProductEditorDetail"), 2);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "ManagerCategoryMetafieldDefinitions"), 1);
    // Storing the results is left to the caller, who receives them in the reads; the test of the
    // caches further down does just that.
    EXPECT_EQ(detail_cache.size(), 0u) << "the build itself leaves the window's caches alone";
}

// In each sheet an earlier row asks for a change and the last one describes the present state:
// Choice 838 gives way to the two Holding collections, and the price goes 19.90, 21.00, 19.90. The
// result is empty only if the last row replaces the others as a whole instead of adding to them.
TEST_F(ExtraSheetPlans, TheLaterRowOfAProductOrVariantReplacesTheEarlierOne) {
    const ProductWorkbookExtras extras = extras_of({
        {"Koleksiyonlar", {{"Product ID", "Manuel Koleksiyonlar"}, {P7, "Choice 838"}, {P7, "Holding 1 | Holding 2"}}},
        {"Varyantlar", {VARIANT_HEADERS, variant_row(1), [] { auto r = variant_row(1); r[7] = "21.00"; return r; }(),
                        variant_row(1)}},
    });
    EXPECT_TRUE(build_product_excel_extra_plans(extras, sources).plans.empty());
}

TEST_F(ExtraSheetPlans, ARefusedRowIsNamedBySheetAndRow) {
    // Absent from the store and from the sources, so its id is well formed but unknown.
    const std::string P9 = editor_product_gid(9);
    // Puts a valid row of another variant before the tested one. With the header as row 1, the
    // refusal must name row 3, which also proves that the good row was passed over.
    auto variants = [](std::vector<CellValue> row) { return std::pair<std::string, Rows>{"Varyantlar", {VARIANT_HEADERS, variant_row(2), std::move(row)}}; };
    // Starts from a row that would stage nothing and replaces a single cell, so that cell is the
    // sole cause of the refusal.
    auto with = [](int column, CellValue value) {
        auto r = variant_row(1);
        r[column] = std::move(value);
        return r;
    };
    {
        // The inner block releases the lock before the builds below send their requests to the
        // same fake.
        auto guard = backend.fake.lock();
        // Counts as a second "Choice 919": case and punctuation are ignored when names are
        // matched, so the sheet's name fits two manual collections and is refused rather than
        // settled by a guess.
        catalog().collections.push_back(json::object{{"id", "gid://shopify/Collection/777"}, {"title", "choice-919!"},
                                                     {"handle", "c"}, {"ruleSet", nullptr}, {"products", json::array{}}});
    }
    // The row in each message is the sheet's own, counted with the header as row 1. A price of one
    // blank is treated as empty. For the collection "Yok", the row named is the later one of the
    // product, since it replaces the row before it.
    const struct {
        std::vector<std::pair<std::string, Rows>> sheets;
        std::string message;
    } cases[] = {
        {{variants(with(1, "gid://shopify/ProductVariant/1"))},
         "Varyantlar sayfası, 3. satır: Varyant mağazada bulunamadı: gid://shopify/ProductVariant/1"},
        {{variants(with(7, " "))}, "Varyantlar sayfası, 3. satır: Size 1: fiyat boş bırakılamaz."},
        {{variants(with(4, "Size="))}, "Varyantlar sayfası, 3. satır: Size 1: varyant seçenek değeri boş bırakılamaz."},
        {{variants(with(10, "https://cdn.example.test/none.jpg"))},
         "Varyantlar sayfası, 3. satır: Size 1: ürün görselleri içinde bu URL bulunamadı: https://cdn.example.test/none.jpg"},
        {{{"Koleksiyonlar", {{"Product ID", "Manuel Koleksiyonlar"}, {P7, "Holding 1"}, {P7, "Yok"}}}},
         "Koleksiyonlar sayfası, 3. satır: Editor product 7: manuel koleksiyon bulunamadı: Yok"},
        {{{"Koleksiyonlar", {{"Product ID", "Manuel Koleksiyonlar"}, {P7, "Choice 919"}}}},
         "Koleksiyonlar sayfası, 2. satır: Editor product 7: aynı adlı birden fazla manuel koleksiyon var; uygulamadan "
         "koleksiyonu seçin: Choice 919"},
        {{{"Koleksiyonlar", {{"Product ID", "Manuel Koleksiyonlar"}, {P9, ""}}}},
         "Koleksiyonlar sayfası, 2. satır: Product ID mağazada bulunamadı: " + P9},
        {{{"Ürün Özel Alanları", {{"Product ID", "Metafield ID", "Değer"}, {P7, "gid://shopify/Metafield/72", "Keten"}}}},
         "Ürün Özel Alanları sayfası, 2. satır: Referans tipindeki ürün özel alanı Excel'den değiştirilemez: fabric"},
        {{{"Kategoriye Özel Bilgiler",
           {{"Product ID", "Namespace", "Key", "Seçili Değer"}, {P7, "shopify", "fabric", "Fabric type 1 | Mor"}}}},
         "Kategoriye Özel Bilgiler sayfası, 2. satır: Kategori alanı için resmi değer bulunamadı: Mor"},
    };
    // A build leaves the caches alone, so a case cannot profit from what an earlier one has read.
    for (const auto& c : cases) EXPECT_EQ(refusal(extras_of(c.sheets)), c.message);
}

TEST_F(ExtraSheetPlans, SheetsInAnotherLanguageAndTheOlderCategorySheetName) {
    // English is active only while the workbook is read, which is when sheet and header names are
    // recognised. It goes back to Turkish before the plans are built.
    i18n::configure(built_locales, "en");
    const ProductWorkbookExtras extras = extras_of({
        {"Collections", {{"product id", "Manual Collections"}, {P7, "Holding 1"}}},
        {"Kategoriye Özel Bilgiler", {{"Product ID"}}},
        {"Kategori Alanları", {{"Product ID", "Namespace", "Key", "Chosen Value"}, {P7, "shopify", "fabric", "Fabric type 1"}}},
    });
    i18n::configure(built_locales, "tr");
    ASSERT_EQ(extras.collections.size(), 1u);
    // The column was headed "Manual Collections" in the file but is found under its Turkish name,
    // so code that uses the rows need not know the file's language. The lower-case "product id" is
    // accepted too.
    EXPECT_EQ(extras.collections[0].text("Manuel Koleksiyonlar"), "Holding 1");
    // The sheet with the current name has a header and no rows, so the one row must come from the
    // sheet with the older name.
    ASSERT_EQ(extras.category_fields.size(), 1u);
    // The row remembers the sheet name as it stands in the file, which is the name a user would
    // look for in a refusal.
    EXPECT_EQ(extras.category_fields[0].sheet, "Kategori Alanları");
    const ExtraPlans result = build_product_excel_extra_plans(extras, sources);
    ASSERT_EQ(result.plans.size(), 1u);
    // The cell keeps Holding 1 alone, so Holding 2 is left.
    EXPECT_EQ(line(json::get_object(result.plans[0], "payload").at("collectionsToLeave")),
              line(json::array{collection_id("Holding 2")}));
    EXPECT_EQ(json::get_array(json::get_object(result.plans[0], "payload"), "metafields").size(), 1u);
}

TEST_F(ExtraSheetPlans, CachedDetailsAndChoicesAreNotReadAgainAndNoClientMeansNoReads) {
    const ProductWorkbookExtras extras =
        extras_of({{"Koleksiyonlar", {{"Product ID", "Manuel Koleksiyonlar"}, {P7, "Choice 595"}}}});
    const ExtraPlans first = build_product_excel_extra_plans(extras, sources);
    // Stores the first build's reads as a caller would. The choices need both steps, the value and
    // then the flag that marks them as loaded.
    for (const auto& [id, detail] : first.reads.details) detail_cache.put(id, detail);
    collection_choices.set(*first.reads.collection_choices);
    collection_choices_loaded = true;
    backend.fake.clear_log();

    const ExtraPlans second = build_product_excel_extra_plans(extras, sources);
    EXPECT_TRUE(reads_sent().empty());
    EXPECT_TRUE(second.reads.details.empty());
    ASSERT_EQ(second.plans.size(), 1u);
    // The plan built from the caches must equal the one built from fresh reads, not merely avoid
    // the requests.
    EXPECT_EQ(line(second.plans[0]), line(first.plans[0]));

    sources.read = nullptr;
    // With the detail still cached, this build would need no read, as the second one showed.
    // Clearing it forces a read that has no channel, which gives the message to connect first.
    detail_cache.clear();
    EXPECT_EQ(refusal(extras), "Varyant Excel'i için önce Shopify mağazasına bağlanın.");
}

TEST_F(ExtraSheetPlans, ItSaysHowManyDetailsItMustReadAndStopsAtACancel) {
    // Product 8 is cached ahead of the build, so of the three products two remain to be read. The
    // log is cleared afterwards to keep this read out of the count at the end.
    detail_cache.put(P8, get_product_editor_detail(read, P8));
    backend.fake.clear_log();
    const ProductWorkbookExtras extras = extras_of({
        {"Varyantlar", {VARIANT_HEADERS, variant_row(1)}},
        {"Varyant Özel Alanları", {{"Product ID"}, {P8}, {editor_product_gid(9)}}},
    });
    std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> reports;
    int checkpoints = 0;
    EXPECT_THROW(build_product_excel_extra_plans(
                     extras, sources,
                     [&] {
                         // The first checkpoint passes and the second throws, so the build gets
                         // through one product and stops before the next.
                         if (++checkpoints == 2) throw OperationCancelled();
                     },
                     [&](std::int64_t done, std::int64_t total, const std::string& message) {
                         reports.emplace_back(done, total, message);
                     }),
                 OperationCancelled);
    // Guards the two positions used below; the exact number of reports is left open.
    ASSERT_GE(reports.size(), 2u);
    // The first report comes before any product is done and tells the total apart from the reads
    // still needed: 3 products, 2 of them not cached.
    EXPECT_EQ(reports[0], std::make_tuple(0, 3, std::string("3 ürün kontrol edilecek; 2 ürünün ayrıntısı Shopify'dan okunacak…")));
    EXPECT_EQ(reports[1], std::make_tuple(1, 3, std::string("Ürün ayrıntıları kontrol ediliyor • 1/3")));
    // Cancelled before the second product: one detail read, and no error for the unknown third one.
    const auto sent = reads_sent();
    // The one read is product 7's. Product 9 would have been refused as unknown with a
    // ShopifyError, so the OperationCancelled expected above also shows that it was not reached.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "ManagerProductEditorDetail"), 1);
}

}  // namespace
}  // namespace tessellor
