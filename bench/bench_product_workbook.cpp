// The product workbook over a release-sized taxonomy (about 11,000 categories
// in two shipped languages, so the lookup sheet and its search words are as
// large as in a real export): exporting 10,000 products and reading them back,
// side by side with Debian's python3 and openpyxl reading the same file; then
// a 50,000-product export measured against the loader's own limits.
#include "bench/generated_taxonomy.h"
#include "bench/side_by_side.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/pending/review_fields.h"
#include "catalog_core/products/product_excel_review.h"
#include "catalog_core/products/product_row_review.h"
#include "catalog_core/products/product_workbook_reader.h"
#include "catalog_core/products/product_workbook_writer.h"
#include "catalog_core/taxonomy/category_alias_map.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/taxonomy/taxonomy_download.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/workbook/excel_safety.h"
#include "catalog_core/workbook/workbook_load.h"
#include "catalog_core/workbook/zip_archive.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/taxonomy_fixtures.h"
#include "tests/support/temp_data_dir.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace tessellor {
namespace {

namespace fs = std::filesystem;

// The environment the workbook code runs in: temporary directories, two taxonomy files and the
// loaded Turkish taxonomy. The directories are members declared before use in the constructor
// body, so they exist when it starts, and they are removed only when the single instance is
// destroyed at exit.
struct Setting {
    Setting() {
        // Must come before app_paths() is asked for the bundle directory, so that the taxonomy
        // files are written under the temporary program directory.
        set_program_dir_for_tests(program.path());
        const auto shipped = app_paths().TAXONOMY_BUNDLE_DIR;
        // The Turkish list is kept because products() draws its categories from it; the English
        // one is only written to its file.
        tr = bench::generated_categories(bench::turkish_like_words(), 5);
        testing::write_taxonomy_file(shipped, "tr", bench::categories_file_text(tr));
        testing::write_taxonomy_file(shipped, "en",
                                     bench::categories_file_text(bench::generated_categories(bench::english_like_words(), 5)));
        // The download address is on the local machine, so the run does not depend on a network or
        // on a published taxonomy.
        set_taxonomy_download_settings_for_tests({"https://127.0.0.1:9", {}});
        i18n::set_language("tr");
        // Dropping what is held in memory and then loading again makes the files just written the
        // ones in use, in the language set above.
        clear_taxonomy_memory_for_tests();
        get_shopify_taxonomy();
    }
    testing::TempDataDir data;
    testing::TempDir program;
    testing::TempDir files;
    std::vector<TaxonomyCategory> tr;
};

// Created on the first call. products() and file_of() both go through here, so using either one
// puts the taxonomy in place first.
Setting& setting() {
    static Setting instance;
    return instance;
}

// A description of its own for every product, 1 to 3 KB of words in
// paragraphs, so that the shared strings are as large as a real catalog's.
std::string description(bench::WordDice& dice) {
    const auto& words = bench::turkish_like_words();
    // The target is 1,000 to 3,000 bytes, counted in UTF-8, where a letter such as "ş" takes two.
    // The loop stops at the first word that reaches the target, so a text can run slightly over.
    const std::uint32_t bytes = 1000 + dice.next(2001);
    std::string html = "<p>";
    while (html.size() < bytes) {
        html += words[dice.next(static_cast<std::uint32_t>(words.size()))];
        // About one word in twelve ends a paragraph. If that happens on the last word, the closing
        // tag below leaves an empty paragraph, and the markup stays balanced.
        html += dice.next(12) == 0 ? ".</p><p>" : " ";
    }
    return html + "</p>";
}

// Generated products, each in a category of the taxonomy (one in thirteen
// without one).
RecordList products(int count) {
    const auto& categories = setting().tr;
    // The fixed seed gives the same descriptions on each run and in each child process, so figures
    // from separate processes concern equal data.
    bench::WordDice dice(77);
    std::vector<json::object> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        json::object p = testing::generated_product(i, 0, 0);
        p["descriptionHtml"] = description(dice);
        if (i % 13) {
            // The stride spreads neighbouring products over the taxonomy: with 11,000 categories,
            // product 1 takes index 7,919 and product 2 takes 15,838 % 11,000 = 4,838. Products 0,
            // 13, 26 and so on skip this block.
            const TaxonomyCategory& c = categories[(static_cast<size_t>(i) * 7919) % categories.size()];
            p["category"] = json::object{{"id", c.id}, {"name", "x"}, {"fullName", c.name}};
        }
        p.erase("variants");
        p.erase("media");
        records.push_back(std::move(p));
    }
    return share_records(std::move(records));
}

// Generated once per process and then shared, so the benchmarks and the data for openpyxl work
// from the same records.
const RecordList& ten_thousand() {
    static const RecordList list = products(10000);
    return list;
}

fs::path file_of(const char* name) { return setting().files.path() / name; }

void BM_ExportProducts(benchmark::State& state) {
    // Each iteration writes to the same path, so the directory holds one export however many
    // iterations run.
    for (auto _ : state) export_products_xlsx(file_of("export.xlsx"), ten_thousand());
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ExportProducts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadProducts(benchmark::State& state) {
    // Writes its own input outside the timed loop, which lets this benchmark run alone under a
    // filter without relying on the export benchmark's file.
    export_products_xlsx(file_of("read.xlsx"), ten_thousand());
    for (auto _ : state) benchmark::DoNotOptimize(read_product_workbook(file_of("read.xlsx")));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ReadProducts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The load's review of 10,000 unedited rows against the stored products, and
// the plan built from them (what a skip or a row edit in the preview redoes).
void BM_ReviewRows(benchmark::State& state) {
    export_products_xlsx(file_of("review.xlsx"), ten_thousand());
    const ProductWorkbook book = read_product_workbook(file_of("review.xlsx"));
    // The callback below captures this pointer by value, so the index lives as long as the review
    // object that holds the callback.
    auto stored = std::make_shared<const RecordMap>(index_records_by_id(ten_thousand()));
    ProductRowReview review;
    // Works on one workbook row at a time: the row is compared with the stored products, and the
    // resulting fields serve both as JSON for the preview and as the source of the row's plan.
    review.review = [stored](const LabelledExcelRow& row) {
        const ReviewRow review_row = review_row_of(row);
        const ProductReview reviewed = _product_review_fields(review_row, *stored);
        ReviewedProductRow out;
        for (const auto& field : reviewed.fields) out.fields.push_back(review_field_json(field));
        out.plan = _product_row_to_plan(review_row, reviewed);
        return out;
    };
    json::array items;
    for (const auto& row : book.rows) {
        // The item keeps the reviewed result together with the cleaned Product ID text. All items
        // are made before timing starts, so the loop below measures only the rebuild.
        items.push_back(make_review_item(row, review.review(row), normalize_excel_text(xlsx::cell_text(row["Product ID"]))));
    }
    std::size_t plans = 0;
    for (auto _ : state) plans = rebuild_product_excel_plan(items, review).size();
    state.counters["plans"] = static_cast<double>(plans);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ReviewRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// openpyxl reading the same file the way a reader of this workbook must: the
// metadata, then the main sheet's rows by the metadata's column order, with
// the results stored for formula cells.
const char* OPENPYXL_READ = R"py(
import json, sys, time
import openpyxl

path, expected = sys.argv[1], int(sys.argv[2])
started = measure_start()
wb = openpyxl.load_workbook(path, data_only=True)
meta = {str(a).strip(): b for a, b in wb["_CatalogManager"].iter_rows(values_only=True) if a}
order = json.loads(meta["columns"])
ws = wb[meta["main_sheet"]]
rows = []
for values in ws.iter_rows(min_row=2, values_only=True):
    row = dict(zip(order, values))
    if row.get("product_id"):
        rows.append(row)
assert len(rows) == expected, len(rows)
measure_report(started)
)py";

// openpyxl writing the same workbook: the main sheet with notes, header look,
// grey and hidden columns, the lookup formula in every row, the two
// validations, the lookup sheet, the defined name and the metadata sheet.
const char* OPENPYXL_WRITE = R"py(
import json, sys, time
import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Alignment, Font, PatternFill
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.utils import get_column_letter

data, path = json.load(open(sys.argv[1], encoding="utf-8")), sys.argv[2]
started = measure_start()
header_fill = PatternFill("solid", fgColor="1F4E78")
header_font = Font(color="FFFFFF", bold=True)
grey = PatternFill("solid", fgColor="E7E6E6")
top = Alignment(vertical="top", wrap_text=True)
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Ürünler"
ws.append(data["headers"])
for i, cell in enumerate(ws[1]):
    cell.comment = Comment(data["notes"][i], "Tessellor")
    cell.fill = header_fill
    cell.font = header_font
    cell.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
last = len(data["categories"]) + 4
for r, values in enumerate(data["rows"], start=2):
    values[5] = "=IFERROR(INDEX('Kategori Ara'!$A$5:$A$%d,MATCH(E%d,'Kategori Ara'!$B$5:$B$%d,0)),\"\")" % (last, r, last)
    ws.append(values)
for row in ws.iter_rows(min_row=2):
    for cell in row:
        cell.alignment = top
    row[0].fill = grey
    row[5].fill = grey
for i, w in enumerate(data["widths"]):
    ws.column_dimensions[get_column_letter(i + 1)].width = w
ws.column_dimensions["A"].hidden = True
ws.column_dimensions["F"].hidden = True
ws.freeze_panes = "A2"
ws.auto_filter.ref = ws.dimensions
n = len(data["rows"]) + 1
dv = DataValidation(type="list", formula1="=ShopifyCategories", allow_blank=True, showInputMessage=True,
                    promptTitle="Shopify Kategorisi", prompt="Listeden seçin", errorTitle="Geçersiz kategori",
                    error="Resmi listeden seçin")
dv.add("E2:E%d" % n)
ws.add_data_validation(dv)
dv2 = DataValidation(type="list", formula1='"Aktif,Taslak,Arşivlenmiş"', allow_blank=False)
dv2.add("L2:L%d" % n)
ws.add_data_validation(dv2)
look = wb.create_sheet("Kategori Ara")
look["B1"] = "Shopify Kategorisi Bul"
look["B1"].font = Font(size=14, bold=True, color="1F4E78")
look["B2"] = "Ctrl+F ile arayın."
look.merge_cells("B2:C2")
look.append([])
look.append(["id", "Shopify Kategorisi", "Yakın Arama Kelimeleri"])
for cell in look[4]:
    cell.fill = header_fill
    cell.font = header_font
for c in data["categories"]:
    look.append(c)
look.freeze_panes = "B5"
look.auto_filter.ref = "B4:C%d" % last
look.column_dimensions["A"].hidden = True
look.column_dimensions["B"].width = 85
look.column_dimensions["C"].width = 95
wb.defined_names.append(DefinedName("ShopifyCategories", attr_text="'Kategori Ara'!$B$5:$B$%d" % last))
wb.calculation.fullCalcOnLoad = True
meta = wb.create_sheet("_CatalogManager")
for pair in data["meta"]:
    meta.append(pair)
meta.sheet_state = "hidden"
wb.save(path)
measure_report(started)
)py";

// The cells this program writes, for the openpyxl side to write the same.
fs::path openpyxl_data() {
    // Headers, notes, widths and the cells of each row are matched by position in the Python
    // script, so all four must keep the order of PRODUCT_EXCEL_COLUMNS.
    json::object data;
    json::array headers, notes, widths, rows, categories;
    for (const auto& label : _localized_excel_headers(PRODUCT_EXCEL_COLUMNS)) headers.emplace_back(label);
    for (const auto& c : PRODUCT_EXCEL_COLUMNS) notes.emplace_back("Yardım " + c.key);
    for (double w : PRODUCT_EXCEL_WIDTHS) widths.emplace_back(w);
    const TaxonomyHandle taxonomy = get_shopify_taxonomy();
    for (const auto& p : ten_thousand()) {
        json::array row;
        // Cells pass through safe_excel_row and are then turned into text. The script replaces the
        // sixth value of each row with its own lookup formula, so what is sent in that place does
        // not reach the sheet.
        for (const auto& cell : safe_excel_row(product_to_excel_row(*p, taxonomy.get()))) row.emplace_back(xlsx::cell_text(cell));
        rows.push_back(std::move(row));
    }
    const auto aliases = _taxonomy_search_alias_map(taxonomy->categories);
    for (const auto& c : taxonomy->categories) {
        const auto alias = aliases->find(c.id);
        // The three values become columns A, B and C of the lookup sheet. A category without
        // search words repeats its name there, so no row is left short.
        categories.push_back(json::array{json::value(c.id), json::value(c.name), json::value(alias == aliases->end() ? c.name : alias->second)});
    }
    data["headers"] = std::move(headers);
    data["notes"] = std::move(notes);
    data["widths"] = std::move(widths);
    data["rows"] = std::move(rows);
    data["categories"] = std::move(categories);
    // No column order is needed here: the reading script takes "columns" and "main_sheet" from
    // side.xlsx, which this program writes, not from the workbook openpyxl writes.
    data["meta"] = json::array{json::array{"schema", "tessellor-excel-v1"}, json::array{"entity", "products"}};
    const fs::path file = file_of("openpyxl_data.json");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is handed to the script.
    std::ofstream(file, std::ios::binary) << json::dump_compact(data);
    return file;
}

// Divides by 1,048,576, so 1,572,864 bytes print as "1.5 MB".
std::string mb(std::uint64_t bytes) { return bench::fixed(static_cast<double>(bytes) / 1048576.0, 1) + " MB"; }

void limits_of_a_large_export() {
    const fs::path file = file_of("large.xlsx");
    // Generated before the measured call, so the time and added peak cover the export and not the
    // making of 50,000 records.
    const RecordList large = products(50000);
    const bench::Measure write = bench::in_child([&] { export_products_xlsx(file, large); });
    std::cout << "\n50,000 products: export " << bench::fixed(write.seconds, 3) << " s, peak +"
              << bench::fixed(write.peak_added_mb, 1) << " MB, file " << mb(fs::file_size(file)) << " (limit "
              << mb(MAX_XLSX_FILE_BYTES) << ")\n";
    const auto archive = open_xlsx_archive(read_xlsx_file_checked(file));
    std::uint64_t unpacked = 0;
    double worst_ratio = 0;
    std::string worst;
    for (std::size_t i = 0; i < archive->entry_count(); ++i) {
        const xlsx::ZipEntry& entry = archive->entry(i);
        // Each member counts towards the unpacked total, but only those above the size threshold
        // compete for the highest ratio. With none that large, the ratio prints as 0.0 and the
        // name stays empty.
        unpacked += entry.size;
        if (entry.size > XLSX_RATIO_CHECK_MIN_BYTES) {
            // A member of 50 MiB packed into 5 MiB gives 10. The lower bound of 1 on the packed
            // size prevents a division by zero.
            const double ratio = static_cast<double>(entry.size) / static_cast<double>(std::max<std::uint64_t>(entry.compressed_size, 1));
            if (ratio > worst_ratio) {
                worst_ratio = ratio;
                worst = entry.name + " " + mb(entry.size);
            }
        }
    }
    // "4 MiB" is fixed text, so it has to be changed by hand along with
    // XLSX_RATIO_CHECK_MIN_BYTES.
    std::cout << "  " << archive->entry_count() << " members (limit " << MAX_XLSX_ENTRIES << "), unpacked "
              << mb(unpacked) << " (limit " << mb(MAX_XLSX_UNCOMPRESSED_BYTES) << "), highest ratio of a member over 4 MiB "
              << bench::fixed(worst_ratio, 1) << " (" << worst << "; limit " << bench::fixed(MAX_XLSX_COMPRESSION_RATIO, 0)
              << ")\n";
    // A refusal by the loader is a result to report here: the message is printed and the run goes
    // on.
    try {
        const auto book = load_checked_workbook(file, xlsx::FormulaMode::CachedValue);
        std::cout << "  the loader's archive and shape checks pass; " << read_product_rows(book).size() << " rows read\n";
    } catch (const std::exception& e) {
        std::cout << "  the loader refuses it: " << e.what() << "\n";
    }
}

// The order matters: the first child process writes side.xlsx, and both readers then open that
// same file. A measurement that fails comes back empty, which is why the results are tested before
// they are used.
void side_by_side() {
    const fs::path file = file_of("side.xlsx");
    // std::endl flushes the heading before the long child runs begin, so it is visible while they
    // work.
    std::cout << "\n10,000 products with the category lookup sheet (" << setting().tr.size()
              << " categories); each operation in a fresh process (the taxonomy and its search words loaded before"
              << " the export, as the program's start-up warm-up has them)" << std::endl;
    // Starts this program again with the flag that main() handles. The child builds its own
    // taxonomy and products but writes to the path given here, in this process's directory.
    const auto write = bench::in_fresh_process({"--measure-export", file.string()});
    // The JSON data is prepared here before Python starts, and the script loads it before its own
    // clock starts, so neither step counts against openpyxl.
    const auto their_write =
        bench::python_side(file_of("openpyxl_write.py"), OPENPYXL_WRITE, {openpyxl_data().string(), file_of("theirs.xlsx").string()});
    bench::print_line("export", write, their_write);
    // The child may have failed without leaving a file, and fs::file_size would then throw; 0.0 MB
    // is printed instead.
    std::cout << "file " << mb(fs::exists(file) ? fs::file_size(file) : 0) << std::endl;
    const auto read = bench::in_fresh_process({"--measure-read", file.string()});
    // The count is what the script asserts after reading, so it must match the size of
    // ten_thousand().
    const auto theirs = bench::python_side(file_of("openpyxl_read.py"), OPENPYXL_READ, {file.string(), "10000"});
    bench::print_line("read", read, theirs);
    if (write && read && theirs && their_write) {
        // Sums both operations before dividing: 2 s and 1 s here against 8 s and 4 s there give 3
        // / 12 = 0.250. Below 1 means this program is faster.
        std::cout << "export and read back together: time ratio "
                  << bench::fixed((write->seconds + read->seconds) / (their_write->seconds + theirs->seconds), 3) << std::endl;
    }
    limits_of_a_large_export();
}

}  // namespace
}  // namespace tessellor

// With --benchmark_filter only the chosen benchmarks run (for profiling one of
// them). --measure-export FILE and --measure-read FILE run one measured
// operation for side_by_side.
int main(int argc, char** argv) {
    // The measuring modes return before the benchmark library is initialised, so a child process
    // prints only its own measurement and cannot start a further comparison.
    if (argc == 3 && std::string_view(argv[1]) == "--measure-read") {
        tessellor::bench::print_measure([&] { benchmark::DoNotOptimize(tessellor::read_product_workbook(argv[2])); });
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--measure-export") {
        // Making the products also sets up the taxonomy. The search words are requested next and
        // their result dropped, so that both are ready before the clock starts and only the export
        // is measured.
        const auto& products = tessellor::ten_thousand();
        tessellor::_taxonomy_search_alias_map(tessellor::get_shopify_taxonomy()->categories);
        tessellor::bench::print_measure([&] { tessellor::export_products_xlsx(argv[2], products); });
        return 0;
    }
    bool filtered = false;
    // Has to run before Initialize, which removes the flags it recognises from argv; afterwards
    // the filter could no longer be seen.
    for (int i = 1; i < argc; ++i) filtered = filtered || std::string_view(argv[i]).starts_with("--benchmark_filter");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The comparison and the 50,000-product export take long and ignore the filter, so they belong
    // to full runs only.
    if (!filtered) tessellor::side_by_side();
    return 0;
}
