// Writing and reading back a 10,000-row product workbook (12 columns,
// descriptions of 1 to 3 KB), side by side with Debian's python3 and openpyxl
// building and reading the same workbook. After the Google Benchmark runs it
// prints both times and the peak memory each side added, each operation run in
// a process of its own.
#include "bench/side_by_side.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/workbook/localized_rows.h"
#include "catalog_core/workbook/workbook_load.h"
#include "catalog_core/workbook/workbook_metadata.h"
#include "catalog_core/workbook/xlsx_writer.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace tessellor {
namespace {

namespace fs = std::filesystem;

// Sets both the number of generated rows and the item count behind the reported rates.
constexpr int ROWS = 10000;

// The order here is a contract: the cells in product_rows, WIDTHS and the keys, headers and widths
// in the Python script all follow it by position. A column added or moved in one place has to be
// added or moved in all of them.
const ExcelColumnTable PRODUCT_COLUMNS = {
    {"product_id", "Product ID"}, {"title", "Ürün Adı"}, {"vendor", "Marka"}, {"product_type", "Product Type"},
    {"category", "Shopify Kategori"}, {"category_id", "Shopify Kategori ID"}, {"tags", "Etiketler"},
    {"description", "Açıklama"}, {"seo_title", "SEO Başlığı"}, {"seo_description", "SEO Meta Açıklaması"},
    {"handle", "URL Tanıtıcısı"}, {"status", "Durum"}};

// One width per column, matched by position; the script repeats the same twelve numbers so that
// both sides style alike.
const std::vector<double> WIDTHS = {28, 42, 20, 22, 52, 34, 42, 55, 42, 55, 36, 16};

using Row = std::vector<std::string>;

// Deterministic product-like rows: words of Turkish syllables from a
// vocabulary of a few thousand, so that the text packs like real descriptions
// (a tiny vocabulary would make the deflate step unrealistically slow).
std::vector<Row> product_rows() {
    static const char* SYLLABLES[] = {"ka", "le", "mi", "do", "ğa", "şı", "kü", "rüm", "lar", "ler", "çi", "ön",
                                      "ba", "tan", "sel", "yu", "mu", "şak", "ev", "ip", "ku", "ma", "ş", "ta",
                                      "bi", "ce", "de", "fi", "gö", "hı", "ıl", "jo", "ne", "or", "pa", "ra"};
    // The fixed seed gives the same rows in every run, which keeps timings comparable between
    // runs.
    std::uint64_t state = 42;
    auto next = [&](std::uint64_t n) {
        // Unsigned arithmetic wraps at 64 bits, which this kind of generator relies on. Its low
        // bits repeat quickly, so the shift drops 33 of them before the remainder is taken. The
        // result lies in 0 to n - 1, and n must not be zero.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % n;
    };
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 4000; ++i) {
        std::string w;
        // n is drawn once, in the loop's initialiser, so a word has one to four syllables. Drawing
        // it in the condition would change the limit on every pass.
        for (std::uint64_t k = 0, n = 1 + next(4); k < n; ++k) w += SYLLABLES[next(std::size(SYLLABLES))];
        vocabulary.push_back(std::move(w));
    }
    // The size is a lower bound in bytes, not characters: whole words are added until it is
    // reached, so the text may run over by part of a separator and word, and no UTF-8 letter is
    // cut in half.
    auto words = [&](size_t bytes) {
        std::string s;
        while (s.size() < bytes) {
            // About one gap in 14 ends a sentence and breaks the line. The others draw again, and
            // one in nine of those becomes a comma.
            if (!s.empty()) s += next(14) == 0 ? ".\n" : next(9) == 0 ? ", " : " ";
            s += vocabulary[next(vocabulary.size())];
        }
        return s;
    };
    std::vector<Row> rows;
    rows.reserve(ROWS);
    for (int i = 0; i < ROWS; ++i) {
        const std::string n = std::to_string(i + 1);
        // A braced list is evaluated from left to right, so the draws happen in a fixed order and
        // the rows stay reproducible. Descriptions ask for 1000 to 3000 bytes. Every 50th, 200 in
        // all, starts with a dash, which the script's guard answers with a leading apostrophe.
        // Rows whose index divides by 7 are "Taslak", the rest "Aktif".
        rows.push_back({"gid://shopify/Product/" + n, words(30) + " " + n, "Marka " + std::to_string(i % 40),
                        "Tip " + std::to_string(i % 25), "Ev ve Bahçe > Mutfak > " + words(12),
                        "gid://shopify/TaxonomyCategory/hg-" + std::to_string(i % 300), words(40),
                        (i % 50 == 0 ? "- " : "") + words(1000 + next(2001)), words(50), words(140), "urun-" + n,
                        i % 7 ? "Aktif" : "Taslak"});
    }
    return rows;
}

// Headers go in first and the records below them; help and styling follow once the rows exist, in
// the same sequence as the Python side. The metadata takes the name from the sheet itself, so it
// agrees with the sheet actually added.
void write_product_workbook(const std::vector<Row>& rows, const fs::path& path) {
    xlsx::Workbook book;
    xlsx::Worksheet& sheet = book.add_sheet(_excel_sheet_name("Ürünler"));
    _write_localized_excel_headers(sheet, PRODUCT_COLUMNS);
    for (const auto& r : rows) _append_excel_record_row(sheet, std::vector<xlsx::CellValue>(r.begin(), r.end()));
    _apply_excel_header_help(sheet, PRODUCT_COLUMNS);
    _style_excel_sheet(sheet, WIDTHS);
    _write_excel_metadata(book, "products", sheet.name(), PRODUCT_COLUMNS);
    xlsx::save_workbook(book, path);
}

// The entity, columns and sheet name repeat what write_product_workbook used, since this reads
// that function's file. Returning the count gives the caller a value to keep alive, so the read is
// not optimised away.
size_t read_product_workbook(const fs::path& path) {
    const auto book = load_checked_workbook(path, xlsx::FormulaMode::CachedValue);
    return _read_localized_excel_rows(book, "products", PRODUCT_COLUMNS, "Ürünler").size();
}

fs::path bench_dir() {
    static const fs::path dir = [] {
        // The process id keeps two runs at the same time out of each other's files. The name is
        // fixed at the first call, so a forked child shares the parent's folder only if the parent
        // has called this before forking.
        fs::path d = fs::temp_directory_path() / ("tessellor-bench-workbook-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Generated at the first call and kept, so the benchmarks and the side-by-side runs all work on
// identical rows.
const std::vector<Row>& rows() {
    static const std::vector<Row> r = product_rows();
    return r;
}

void BM_WriteProductWorkbook(benchmark::State& state) {
    for (auto _ : state) write_product_workbook(rows(), bench_dir() / "ours.xlsx");
    state.SetItemsProcessed(state.iterations() * ROWS);
}
// A fixed count of three keeps the run short, as each iteration writes the whole workbook; every
// one overwrites the same file.
BENCHMARK(BM_WriteProductWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadProductWorkbook(benchmark::State& state) {
    // Written here, untimed, so that reading also works when a filter leaves the write benchmark
    // out.
    write_product_workbook(rows(), bench_dir() / "ours.xlsx");
    for (auto _ : state) benchmark::DoNotOptimize(read_product_workbook(bench_dir() / "ours.xlsx"));
    state.SetItemsProcessed(state.iterations() * ROWS);
}
BENCHMARK(BM_ReadProductWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- side by side

const char* OPENPYXL_SIDE = R"py(
import json, sys, time
import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Alignment, Font, PatternFill

def guard(v):
    if isinstance(v, str) and v:
        probe = v.lstrip(" \t\r\n")
        if probe and (probe[0] in "=+-@" or v[0] in "\t\r\n"):
            return "'" + v
    return v

mode, data, path = sys.argv[1], sys.argv[2], sys.argv[3]
rows = json.load(open(data, encoding="utf-8"))
keys = ["product_id", "title", "vendor", "product_type", "category", "category_id", "tags", "description",
        "seo_title", "seo_description", "handle", "status"]
headers = ["Product ID", "Ürün Adı", "Marka", "Product Type", "Shopify Kategori", "Shopify Kategori ID", "Etiketler",
           "Açıklama", "SEO Başlığı", "SEO Meta Açıklaması", "URL Tanıtıcısı", "Durum"]
widths = [28, 42, 20, 22, 52, 34, 42, 55, 42, 55, 36, 16]
started = measure_start()
if mode == "write":
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Ürünler"
    ws.append(headers)
    for r in rows:
        ws.append([guard(v) for v in r])
    for i, cell in enumerate(ws[1]):
        cell.comment = Comment("Yardım metni " + keys[i], "Tessellor")
        cell.fill = PatternFill("solid", fgColor="1F4E78")
        cell.font = Font(color="FFFFFF", bold=True)
        cell.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
    ws.freeze_panes = "A2"
    ws.auto_filter.ref = ws.dimensions
    top = Alignment(vertical="top", wrap_text=True)
    for row in ws.iter_rows(min_row=2):
        for cell in row:
            cell.alignment = top
    for i, w in enumerate(widths):
        ws.column_dimensions[openpyxl.utils.get_column_letter(i + 1)].width = w
    meta = wb.create_sheet("_CatalogManager")
    for pair in [("schema", "tessellor-excel-v1"), ("entity", "products"), ("language", "tr"),
                 ("main_sheet", "Ürünler"), ("columns", json.dumps(keys, ensure_ascii=False)), ("app_version", "0")]:
        meta.append(pair)
    meta.sheet_state = "hidden"
    wb.save(path)
else:
    wb = openpyxl.load_workbook(path)
    meta = {str(a).strip(): b for a, b in wb["_CatalogManager"].iter_rows(values_only=True) if a}
    order = json.loads(meta["columns"])
    ws = wb[meta["main_sheet"]]
    out = []
    for values in ws.iter_rows(min_row=2, values_only=True):
        row = {}
        for label, key in zip(headers, keys):
            pos = order.index(key)
            v = values[pos] if pos < len(values) else None
            if isinstance(v, str) and v.startswith("'"):
                v = v[1:] if guard(v[1:]) != v[1:] else v
            row[label] = v
        out.append(row)
    assert len(out) == len(rows)
measure_report(started)
)py";

// The mode and the two paths arrive in the script as argv[1] to argv[3]. python_side joins them
// with plain spaces, so the paths must not contain any. The result is empty if the script fails,
// including its own check on the row count.
std::optional<bench::Measure> openpyxl_side(const std::string& mode, const fs::path& data, const fs::path& xlsx) {
    return bench::python_side(bench_dir() / "openpyxl_side.py", OPENPYXL_SIDE, {mode, data.string(), xlsx.string()});
}

// Hands both sides the same rows and lets each write and then read. The order matters: the reads
// need the file that the first write leaves behind.
void side_by_side() {
    const fs::path data = bench_dir() / "rows.json";
    json::array all;
    for (const auto& r : rows()) {
        json::array a;
        for (const auto& v : r) a.emplace_back(v);
        all.push_back(std::move(a));
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Python opens it. The script loads it before its measuring starts, so parsing the JSON does
    // not count as workbook time.
    std::ofstream(data, std::ios::binary) << json::dump_compact(all);

    std::cout << "\n" << ROWS << " product rows, 12 columns, descriptions of 1-3 KB; each operation in a process of its own"
              << std::endl;
    // The loop above has already called rows() and bench_dir(), so the child inherits both: no row
    // generation falls into its time, and its file lands in the parent's folder. Only the figures
    // return through the pipe; the workbook itself stays on disk.
    const bench::Measure write = bench::in_child([] { write_product_workbook(rows(), bench_dir() / "ours.xlsx"); });
    const auto their_write = openpyxl_side("write", data, bench_dir() / "theirs.xlsx");
    bench::print_line("write", write, their_write);
    const bench::Measure read = bench::in_child([] { benchmark::DoNotOptimize(read_product_workbook(bench_dir() / "ours.xlsx")); });
    // Python reads the file written by this program, not its own, so both readers face the same
    // bytes.
    const auto their_read = openpyxl_side("read", data, bench_dir() / "ours.xlsx");
    bench::print_line("read", read, their_read);
    // Throws if the file is missing, so the write above must have succeeded. Dividing by 1048576
    // turns bytes into MB: 5242880 bytes print as 5.0.
    std::cout << "file size " << bench::fixed(static_cast<double>(fs::file_size(bench_dir() / "ours.xlsx")) / 1048576.0, 1)
              << " MB" << std::endl;
}

}  // namespace
}  // namespace tessellor

// A main of its own instead of BENCHMARK_MAIN, because the comparison has to follow the
// benchmarks. An unknown argument ends the program before anything runs. A benchmark filter does
// not skip the comparison.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tessellor::side_by_side();
    std::error_code ec;
    // With the error code a failed removal neither throws nor changes the exit status.
    std::filesystem::remove_all(tessellor::bench_dir(), ec);
    return 0;
}
