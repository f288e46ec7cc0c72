// Reading a product workbook back: the main sheet as exported (also in
// another interface language and after a LibreOffice save), a workbook that
// carries no metadata of its own, and the texts inside one cell.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/products/category_path_filter.h"
#include "catalog_core/products/excel_cell_parts.h"
#include "catalog_core/products/product_workbook_reader.h"
#include "catalog_core/products/product_workbook_writer.h"
#include "catalog_core/products/variant_media.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/workbook/workbook_metadata.h"
#include "catalog_core/workbook/xlsx_writer.h"
#include "tests/support/product_workbook_fixtures.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using xlsx::CellValue;

// The taxonomy knows this id, so the exported path comes from there and the stored name "x" in the
// sample below is not what the cell shows.
const std::string CAT_TEES = "gid://shopify/TaxonomyCategory/aa-1-13-8";

// The tests write a workbook, through the exporter, the xlsx writer or raw sheet XML, and read it
// with the product reader. The interface is Turkish unless a test switches it, and read rows are
// keyed by the labels of the current language, not by the headers in the file.
class ProductWorkbookReader : public ::testing::Test {
protected:
    void SetUp() override { i18n::configure(built_locales, "tr"); }
    // Two tests change the language on the way, and one of them ends in English, so it is put back
    // for whatever runs next.
    void TearDown() override { i18n::configure(built_locales, "tr"); }

    // The texts begin with "-", "+" or "@", characters a spreadsheet may take for the start of a
    // formula. They must come back as the store has them after export and reading. Every call
    // builds new records with the same content.
    static RecordList products() {
        return share_records({
            testing::sample_product_record({.id = "gid://shopify/Product/21", .title = "Pamuk Tişört",
                                            .category_id = CAT_TEES, .category_name = "x",
                                            .description_html = "<p>- İndirimli ürün</p><p>+90 yıkama</p>"}),
            testing::sample_product_record({.id = "gid://shopify/Product/22", .title = "@Kupa", .status = "DRAFT"}),
        });
    }

    // The texts of a read row (blank cells as "").
    static std::vector<std::string> texts(const LabelledExcelRow& row) {
        std::vector<std::string> out;
        for (const auto& [label, value] : row.cells) out.push_back(xlsx::cell_text(value));
        return out;
    }
    // The same conversion for cells without labels, so that an expected row and a read row can be
    // compared as plain lists of text.
    static std::vector<std::string> texts(const std::vector<CellValue>& cells) {
        std::vector<std::string> out;
        for (const auto& value : cells) out.push_back(xlsx::cell_text(value));
        return out;
    }

    // Declared first, so it is initialised before the temporary folders and the taxonomy; program
    // in turn has to stand before taxonomy, which takes its path.
    const fs::path built_locales = app_paths().LOCALES_DIR;
    testing::TempDataDir data;
    testing::TempDir program;
    testing::ProgramWithTaxonomy taxonomy{program.path()};
    testing::TempDir files;
};

// Three files hold the same two products: an English export, a Turkish one, and the Turkish one
// saved again by LibreOffice. All are read with a Turkish interface and must give the same labels
// and the values that were written.
TEST_F(ProductWorkbookReader, AnExportReadsBackAsWrittenInEveryLanguageAndAfterLibreOffice) {
    const fs::path english = files.path() / "english.xlsx";
    i18n::configure(built_locales, "en");
    export_products_xlsx(english, products());
    std::vector<std::vector<std::string>> expected_en;
    // The expected English texts have to be built while English is still active, because the row
    // builder gives its texts in the current language. After the switch back it would produce
    // Turkish ones.
    for (const auto& p : products()) expected_en.push_back(texts(product_to_excel_row(*p, get_shopify_taxonomy().get())));
    i18n::configure(built_locales, "tr");

    const fs::path turkish = files.path() / "turkish.xlsx";
    export_products_xlsx(turkish, products());
    const fs::path lo = files.path() / "lo";
    fs::create_directories(lo);
    testing::libreoffice_resave({turkish}, lo);

    // The flag tells which expectation applies: cell values stay in the language of the file, only
    // the labels follow the interface.
    for (const auto& [file, english_texts] : {std::pair{english, true}, std::pair{turkish, false},
                                              std::pair{lo / "turkish.xlsx", false}}) {
        const std::vector<LabelledExcelRow> rows = read_product_xlsx(file);
        ASSERT_EQ(rows.size(), 2u) << file;
        for (size_t i = 0; i < rows.size(); ++i) {
            std::vector<std::string> expected =
                english_texts ? expected_en[i] : texts(product_to_excel_row(*products()[i], get_shopify_taxonomy().get()));
            std::vector<std::string> got = texts(rows[i]);
            // The id column holds a formula: no stored id until a spreadsheet program has calculated it.
            EXPECT_TRUE(got[5].empty() || got[5] == expected[5]) << got[5];
            // The id has been checked just above, so it is set to the expected value and the other
            // eleven columns can be compared in one go.
            got[5] = expected[5];
            EXPECT_EQ(got, expected) << file;
            // Row numbers are those of the sheet, counted from 1 with the header first, so the
            // product at index 0 is in row 2. Messages to the user rely on this number.
            EXPECT_EQ(rows[i].sheet_row, static_cast<int>(i) + 2);
            EXPECT_EQ(rows[i].cells[0].first, "Product ID") << "keyed by the Turkish labels";
        }
        // The leading "-" and the "+" on the second line come back without any guard character,
        // and the line break inside the cell survives.
        EXPECT_EQ(xlsx::cell_text(rows[0]["Açıklama"]), "- İndirimli ürün\n+90 yıkama");
        // The default sections write no variant sheet, so there are no extra rows to find.
        EXPECT_TRUE(read_product_xlsx_extras(file).empty());
    }
}

// Metadata counts only if it describes products. With none, or with that of another entity,
// columns are matched by their header text in a known language.
TEST_F(ProductWorkbookReader, WithoutItsOwnMetadataTheHeadersDecide) {
    // Status comes first here, while the exporter puts it last. A reader going by position would
    // take "Taslak" for the product id.
    const std::vector<CellValue> english = {"Status", "Product ID", "Product Name", "Vendor", "Product Type",
                                            "Shopify Category", "Shopify Category ID", "Tags", "Description",
                                            "SEO Title", "SEO Meta Description", "URL Handle"};
    const std::vector<CellValue> row = {"Taslak", "gid://shopify/Product/5", "Kupa", "", "", "", "", "", "", "", "", "kupa"};
    // The empty entity stands for a workbook without metadata, the other for one whose metadata
    // describes collections.
    for (const char* entity : {"", "collections"}) {
        xlsx::Workbook book;
        xlsx::Worksheet& sheet = book.add_sheet("Products");
        sheet.append_row(english);
        sheet.append_row(row);
        sheet.append_row({"Aktif", std::string(), "Kimliksiz satır"});  // no product id: left out
        // An empty name is false here and skips the metadata. Otherwise the sheet says it holds
        // collections with a single column, which must not be used for reading products.
        if (*entity) _write_excel_metadata(book, entity, "Products", {{"collection_id", "Collection ID"}});
        const fs::path file = files.path() / (std::string("headers-") + entity + ".xlsx");
        xlsx::save_workbook(book, file);
        const auto rows = read_product_xlsx(file);
        ASSERT_EQ(rows.size(), 1u) << entity;
        // The headers in the file are English, yet the values are found under the Turkish labels
        // of the current interface.
        EXPECT_EQ(xlsx::cell_text(rows[0]["Durum"]), "Taslak");
        EXPECT_EQ(xlsx::cell_text(rows[0]["URL Tanıtıcısı"]), "kupa");
        EXPECT_EQ(xlsx::cell_text(rows[0]["Ürün Adı"]), "Kupa");
    }
    // Two of the twelve columns are present, so the file is refused instead of being read with ten
    // empty fields per product.
    xlsx::Workbook missing;
    missing.add_sheet("Products").append_row({"Product ID", "Product Name"});
    xlsx::save_workbook(missing, files.path() / "missing.xlsx");
    try {
        read_product_xlsx(files.path() / "missing.xlsx");
        ADD_FAILURE() << "a workbook without the columns loads";
    } catch (const ShopifyError& e) {
        // rfind with position 0 tests for a prefix. Marka is the first column missing after the
        // two that exist, and the names that follow it are left unchecked.
        EXPECT_EQ(std::string(e.what()).rfind("Excel dosyası eksik/uyumsuz. Eksik sütunlar: Marka", 0), 0u) << e.what();
    }
}

// The workbook has no main product sheet, which shows that the extra sheets are read on their own.
// A sheet is recognised by its name, here the Turkish one.
TEST_F(ProductWorkbookReader, ExtraSheetRowsKeepTheirSheetAndRowAndSkipBlankRows) {
    xlsx::Workbook book;
    xlsx::Worksheet& sheet = book.add_sheet("Ürün Özel Alanları");
    // The second column has no header and two columns share one, to settle what becomes of each.
    sheet.append_row({"Product ID", "", "Metafield ID", "Değer", "Değer"});
    sheet.append_row({"gid://shopify/Product/1", "gizli", "m1"});                 // short row
    sheet.append_row({std::string(" "), std::string(), std::string()});         // blank: skipped
    sheet.append_row({"gid://shopify/Product/2", "", "m2", "önceki", "sonraki"});  // the later column wins
    const fs::path file = files.path() / "fields.xlsx";
    xlsx::save_workbook(book, file);
    const ProductWorkbookExtras extras = read_product_xlsx_extras(file);
    // Three data rows were written; the one made of blanks and spaces is gone.
    ASSERT_EQ(extras.product_metafields.size(), 2u);
    const ExtraSheetRow& first = extras.product_metafields[0];
    EXPECT_EQ(first.sheet, "Ürün Özel Alanları");
    EXPECT_EQ(first.row, 2);
    EXPECT_EQ(first.text("Metafield ID"), "m1");
    // The first row stops after three cells, but it still has an entry for every named column, so
    // a missing cell reads as empty text.
    EXPECT_TRUE(first.cells.contains("Değer"));
    EXPECT_EQ(first.text("Değer"), "");
    // Five columns give three entries: the one without a header is dropped and the two called
    // "Değer" share one.
    EXPECT_EQ(first.cells.size(), 3u) << "the column without a header is not read";
    // The skipped blank row 3 still counts, so the second product keeps its true sheet row 4.
    EXPECT_EQ(extras.product_metafields[1].row, 4);
    EXPECT_EQ(extras.product_metafields[1].text("Değer"), "sonraki");
    // The sheet and row kept with each extra row feed this message, which leads the user to the
    // cell's place in the file.
    EXPECT_EQ(sheet_row_message(first.sheet, first.row, "olmadı"), "Ürün Özel Alanları sayfası, 2. satır: olmadı");
}

// A cell whose formula a spreadsheet program could not calculate holds an
// error code ("#NAME?" for "=kötü" typed into a cell). Taken as text it would
// reach the store as that code: the row is refused, naming its sheet, row and
// column, when its value is read. The category-id column holds the
// workbook's own lookup: an error there only means no id.
TEST_F(ProductWorkbookReader, AFormulaErrorInACellThatIsReadRefusesItsRow) {
    // The sheets are built as raw XML because the test needs stored error results. Text goes in
    // unescaped: the ">" of a category path is allowed there, while "<" or "&" would break the
    // file.
    const auto text = [](const std::string& t) { return "<c t=\"inlineStr\"><is><t>" + t + "</t></is></c>"; };
    // Type "e" marks the stored value as an error code; the formula beside it is only a
    // placeholder, as nothing here calculates it.
    const auto error = [](const std::string& code) { return "<c t=\"e\"><f>k</f><v>" + code + "</v></c>"; };
    // The cells carry no address of their own, so a cell's column follows from its place in the
    // row. Empty cells must therefore be written too, or everything after them moves left.
    const auto row = [](int r, const std::string& cells) { return "<row r=\"" + std::to_string(r) + "\">" + cells + "</row>"; };
    std::string header;
    for (const auto& label : product_excel_headers()) header += text(label);
    // Product, title, vendor, type, category, category id, tags, description, SEO title.
    const std::string start = text("gid://shopify/Product/21") + text("Pamuk Tişört") + text("Marka") + text("Tip") +
                              text("Giyim ve Aksesuarlar > Giyim > Üst Giyim > Tişörtler");
    const std::string rest = text("yeni") + text("Açıklama");
    // Five cells, the broken id as the sixth, two more, then SEO title, SEO description, handle
    // and status: twelve in all, matching the header.
    const std::string broken_id = start + error("#REF!") + rest + text("SEO") + text("Meta") + text("pamuk") + text("Aktif");
    // Here the id is good and the error sits in the ninth cell, the SEO title, a column whose
    // value is meant for the store.
    const std::string broken_seo = start + text(CAT_TEES) + rest + error("#NAME?") + text("Meta") + text("pamuk") + text("Aktif");

    std::string variant_header;
    for (const auto& c : PRODUCT_VARIANT_EXCEL_COLUMNS) variant_header += text(c.label);
    // The price, eighth, and the read-only images, tenth, hold errors. The empty texts between
    // keep them in their columns, and the eleventh column is left out.
    const std::string variant = text("gid://shopify/Product/21") + text("gid://shopify/ProductVariant/1") + text("Pamuk Tişört") +
                                text("S") + text("Beden=S") + text("SKU-1") + text("") + error("#DIV/0!") + text("") +
                                error("#N/A");
    const auto workbook = [&](const std::string& product_row) {
        // The name is taken from the length of the row, which differs between the two broken rows,
        // so each gets a file of its own.
        const fs::path file = files.path() / ("errors" + std::to_string(product_row.size()) + ".xlsx");
        testing::write_bytes(file, testing::make_zip(testing::workbook_members(
                                       {{"Ürünler", testing::sheet_xml(row(1, header) + row(2, product_row))},
                                        {"Varyantlar", testing::sheet_xml(row(1, variant_header) + row(2, variant))}})));
        return file;
    };

    // Main sheet and extra sheets are read in one call. The errors on the variant sheet do not
    // stop the load, because those cells are judged only when their text is asked for.
    const ProductWorkbook book = read_product_workbook(workbook(broken_id));
    ASSERT_EQ(book.rows.size(), 1u);
    EXPECT_EQ(xlsx::cell_text(book.rows[0]["Shopify Kategori ID"]), "") << "the lookup's error means no id";
    ASSERT_EQ(book.extras.variants.size(), 1u);
    const ExtraSheetRow& v = book.extras.variants[0];
    EXPECT_EQ(v.text("SKU"), "SKU-1");
    EXPECT_TRUE(v.cells.contains("Bağlı Görseller (salt okunur)")) << "an error in a column never read stays unread";
    // The same row gave its SKU just before, so only the broken cell is refused. The result is
    // discarded since the call is expected to throw.
    try {
        (void)v.text("Fiyat");
        ADD_FAILURE() << "a price with a formula error is read as text";
    } catch (const ShopifyError& e) {
        EXPECT_STREQ(e.what(), "Varyantlar sayfası, 2. satır: Fiyat hücresinde formül hatası var: #DIV/0!");
    }

    // On the main sheet the error already stops the load, unlike on the variant sheet, where it
    // waits until text() is called.
    try {
        read_product_xlsx(workbook(broken_seo));
        ADD_FAILURE() << "an SEO title with a formula error loads";
    } catch (const ShopifyError& e) {
        EXPECT_STREQ(e.what(), "Ürünler sayfası, 2. satır: SEO Başlığı hücresinde formül hatası var: #NAME?");
    }
    // The same content again with an English interface: the message and the column label are
    // translated, but the sheet name stays as it is in the file.
    i18n::configure(built_locales, "en");
    try {
        read_product_xlsx(workbook(broken_seo));
        ADD_FAILURE() << "an SEO title with a formula error loads";
    } catch (const ShopifyError& e) {
        EXPECT_STREQ(e.what(), "Sheet Ürünler, row 2: The SEO Title cell holds a formula error: #NAME?");
    }
}

TEST(ProductWorkbookCells, MultiValuesOptionsAndAddresses) {
    // Parts are split at "|", trimmed, and runs of spaces inside them become one. The part between
    // the two neighbouring bars is empty and is dropped.
    EXPECT_EQ(_excel_split_multi(CellValue(std::string("  a |  b  c ||  | d"))),
              (std::vector<std::string>{"a", "b c", "d"}));
    EXPECT_TRUE(_excel_split_multi(CellValue()).empty());
    // A spreadsheet may store a lone number as a number, so it has to be taken as a single text
    // value.
    EXPECT_EQ(_excel_split_multi(CellValue(std::int64_t{12})), std::vector<std::string>{"12"});

    // Only the first "=" separates name and value, so "Açık = Mavi" stays whole. A part without a
    // name or without "=" is skipped, and of two values for Beden the later one, L, wins.
    EXPECT_EQ(_parse_variant_options_excel(CellValue(std::string("Beden = M | Renk=Açık = Mavi | =x | y | Beden=L"))),
              (std::map<std::string, std::string>{{"Beden", "L"}, {"Renk", "Açık = Mavi"}}));

    // The key lets two spellings of one address match. Scheme and host are lowered, while the path
    // keeps its case; spaces around it, the query and the fragment go. An address without a scheme
    // is left as it is, even with its query.
    const struct {
        const char* address;
        const char* key;
    } keys[] = {
        {" HTTPS://CDN.Shopify.COM/s/Files/A.JPG?v=12#top ", "https://cdn.shopify.com/s/Files/A.JPG"},
        {"https://cdn.example.test", "https://cdn.example.test"},
        {"cdn.example.test/a.jpg?x", "cdn.example.test/a.jpg?x"},
        {"", ""},
    };
    for (const auto& k : keys) EXPECT_EQ(_media_url_key(k.address), k.key) << k.address;

    const json::object image{{"id", "gid://shopify/MediaImage/1"}, {"alt", "  Kırmızı   tişört "},
                             {"image", {{"url", "https://cdn.example.test/files/k%C4%B1rm%C4%B1z%C4%B1.jpg?v=1"}}}};
    // The label joins the file name, with its percent codes turned back into letters, and the alt
    // text with its spaces tidied. Without an image address it falls back to the id, and without
    // an id to a dash.
    EXPECT_EQ(_product_media_label(image), "kırmızı.jpg • Kırmızı tişört");
    EXPECT_EQ(_product_media_label(json::object{{"id", "gid://shopify/MediaImage/2"}}), "gid://shopify/MediaImage/2");
    EXPECT_EQ(_product_media_label(json::object{}), "—");
    // The second medium has an id but no image address, which separates the two functions below:
    // the summary shows it by id, the address list leaves it out.
    const json::object variant{{"media", {{"nodes", json::array{image, json::object{{"id", "m2"}}}}}}};
    EXPECT_EQ(_variant_media_summary(variant), "kırmızı.jpg • Kırmızı tişört | m2");
    // The address stays exactly as stored, percent codes and query included, unlike the readable
    // name in the label.
    EXPECT_EQ(_variant_media_urls(variant), "https://cdn.example.test/files/k%C4%B1rm%C4%B1z%C4%B1.jpg?v=1");
    EXPECT_EQ(_variant_media_summary(json::object{}), "—");
}

TEST(ProductWorkbookCells, TheCategoryPickerListHoldsAtMost800Matches) {
    // 1000 similar paths and one different path at index 1000, beyond the limit of 800, to show
    // what the limit counts.
    std::vector<TaxonomyCategory> categories;
    for (int i = 0; i < 1000; ++i) categories.push_back({"gid://c/" + std::to_string(i), "Ev > Kupa " + std::to_string(i)});
    categories.push_back({"gid://c/x", "Giyim > Tişörtler"});
    const auto keys = category_path_keys(categories);
    // An empty search matches all 1001 paths, and the list is cut to 800.
    EXPECT_EQ(filter_category_paths(keys, "").size(), 800u);
    // The results are indexes into the categories. Index 1000 is found, so the limit applies to
    // matches and not to how many paths are looked at.
    EXPECT_EQ(filter_category_paths(keys, "  tisort ").front(), 1000u) << "Turkish letters and case do not matter";
    EXPECT_EQ(filter_category_paths(keys, "kupa 99").size(), 11u);  // 99 and 990 to 999
    EXPECT_TRUE(filter_category_paths(keys, "yok").empty());
}

// The user sees names in the cell and the store needs ids. A list field becomes a JSON array of
// ids and a single field one bare id; a name without a match is an error, not something to drop
// quietly.
TEST(ProductWorkbookCells, CategoryChoiceNamesBecomeTheirIds) {
    CategoryFieldModel list;
    list.type = "list.metaobject_reference";
    list.choices = {{"gid://v/1", "Kırmızı"}, {"gid://v/2", "Açık Mavi"}};
    // A copy with the same choices, so that only the type makes the difference between the results
    // below.
    CategoryFieldModel single = list;
    single.type = "metaobject_reference";
    // The ids follow the order in the cell, not that of the choices, and names match whatever
    // their case.
    EXPECT_EQ(_category_excel_value_to_raw(list, "açık mavi | KIRMIZI"), R"(["gid://v/2","gid://v/1"])");
    // Blank text means no value, and each type has its own form for it: an empty array for a list,
    // an empty string for a single field.
    EXPECT_EQ(_category_excel_value_to_raw(list, "  "), "[]");
    // Plain "i" matches the Turkish dotless letter, so a name typed on another keyboard is still
    // found.
    EXPECT_EQ(_category_excel_value_to_raw(single, " Kirmizi "), "gid://v/1");
    EXPECT_EQ(_category_excel_value_to_raw(single, ""), "");
    try {
        // Both names exist, but a single field does not split at "|", so the whole text is looked
        // up as one name and appears in full in the message.
        _category_excel_value_to_raw(single, "Kırmızı | Açık Mavi");
        ADD_FAILURE() << "a single field takes the whole text as one name";
    } catch (const ShopifyError& e) {
        EXPECT_STREQ(e.what(), "Kategori alanı için resmi değer bulunamadı: Kırmızı | Açık Mavi");
    }
}

}  // namespace
}  // namespace tessellor
