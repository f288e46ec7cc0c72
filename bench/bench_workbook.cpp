// Writing and reading back a 10,000-row product workbook (12 columns,
// descriptions of 1 to 3 KB), side by side with Debian's python3 and openpyxl
// building and reading the same workbook. After the Google Benchmark runs it
// prints both times and the peak memory each side added, each operation run in
// a process of its own.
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

constexpr int ROWS = 10000;

const ExcelColumnTable PRODUCT_COLUMNS = {
    {"product_id", "Product ID"}, {"title", "Ürün Adı"}, {"vendor", "Marka"}, {"product_type", "Product Type"},
    {"category", "Shopify Kategori"}, {"category_id", "Shopify Kategori ID"}, {"tags", "Etiketler"},
    {"description", "Açıklama"}, {"seo_title", "SEO Başlığı"}, {"seo_description", "SEO Meta Açıklaması"},
    {"handle", "URL Tanıtıcısı"}, {"status", "Durum"}};

const std::vector<double> WIDTHS = {28, 42, 20, 22, 52, 34, 42, 55, 42, 55, 36, 16};

using Row = std::vector<std::string>;

// Deterministic product-like rows: words of Turkish syllables from a
// vocabulary of a few thousand, so that the text packs like real descriptions
// (a tiny vocabulary would make the deflate step unrealistically slow).
std::vector<Row> product_rows() {
    static const char* SYLLABLES[] = {"ka", "le", "mi", "do", "ğa", "şı", "kü", "rüm", "lar", "ler", "çi", "ön",
                                      "ba", "tan", "sel", "yu", "mu", "şak", "ev", "ip", "ku", "ma", "ş", "ta",
                                      "bi", "ce", "de", "fi", "gö", "hı", "ıl", "jo", "ne", "or", "pa", "ra"};
    std::uint64_t state = 42;
    auto next = [&](std::uint64_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % n;
    };
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 4000; ++i) {
        std::string w;
        for (std::uint64_t k = 0, n = 1 + next(4); k < n; ++k) w += SYLLABLES[next(std::size(SYLLABLES))];
        vocabulary.push_back(std::move(w));
    }
    auto words = [&](size_t bytes) {
        std::string s;
        while (s.size() < bytes) {
            if (!s.empty()) s += next(14) == 0 ? ".\n" : next(9) == 0 ? ", " : " ";
            s += vocabulary[next(vocabulary.size())];
        }
        return s;
    };
    std::vector<Row> rows;
    rows.reserve(ROWS);
    for (int i = 0; i < ROWS; ++i) {
        const std::string n = std::to_string(i + 1);
        rows.push_back({"gid://shopify/Product/" + n, words(30) + " " + n, "Marka " + std::to_string(i % 40),
                        "Tip " + std::to_string(i % 25), "Ev ve Bahçe > Mutfak > " + words(12),
                        "gid://shopify/TaxonomyCategory/hg-" + std::to_string(i % 300), words(40),
                        (i % 50 == 0 ? "- " : "") + words(1000 + next(2001)), words(50), words(140), "urun-" + n,
                        i % 7 ? "Aktif" : "Taslak"});
    }
    return rows;
}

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

size_t read_product_workbook(const fs::path& path) {
    const auto book = load_checked_workbook(path, xlsx::FormulaMode::CachedValue);
    return _read_localized_excel_rows(book, "products", PRODUCT_COLUMNS, "Ürünler").size();
}

fs::path bench_dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tessellor-bench-workbook-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> r = product_rows();
    return r;
}

void BM_WriteProductWorkbook(benchmark::State& state) {
    for (auto _ : state) write_product_workbook(rows(), bench_dir() / "ours.xlsx");
    state.SetItemsProcessed(state.iterations() * ROWS);
}
BENCHMARK(BM_WriteProductWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadProductWorkbook(benchmark::State& state) {
    write_product_workbook(rows(), bench_dir() / "ours.xlsx");
    for (auto _ : state) benchmark::DoNotOptimize(read_product_workbook(bench_dir() / "ours.xlsx"));
    state.SetItemsProcessed(state.iterations() * ROWS);
}
BENCHMARK(BM_ReadProductWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- side by side

struct Measure {
    double seconds = 0;
    double peak_added_mb = 0;
};

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long status_kb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) != 0) continue;
        const size_t digits = line.find_first_of("0123456789");
        long kb = 0;
        if (digits != std::string::npos) std::from_chars(line.data() + digits, line.data() + line.size(), kb);
        return kb;
    }
    return 0;
}

// Runs the operation in a child process: its time, and its peak resident
// memory above what it had when it started (the peak is reset first).
Measure in_child(const std::function<void()>& op) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long base = status_kb("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        op();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double result[2] = {seconds, static_cast<double>(status_kb("VmHWM") - base) / 1024.0};
        [[maybe_unused]] const auto written = ::write(fds[1], result, sizeof result);
        ::_exit(0);
    }
    ::close(fds[1]);
    double result[2] = {0, 0};
    [[maybe_unused]] const auto got = ::read(fds[0], result, sizeof result);
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return {result[0], result[1]};
}

const char* OPENPYXL_SIDE = R"py(
import json, sys, time
import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Alignment, Font, PatternFill

def status_kb(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split(":")[1].split()[0])
    return 0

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
with open("/proc/self/clear_refs", "w") as f:
    f.write("5")
base = status_kb("VmRSS")
start = time.perf_counter()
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
seconds = time.perf_counter() - start
print(json.dumps({"seconds": seconds, "peak_added_mb": (status_kb("VmHWM") - base) / 1024.0}))
)py";

std::optional<Measure> openpyxl_side(const std::string& mode, const fs::path& data, const fs::path& xlsx) {
    const fs::path script = bench_dir() / "openpyxl_side.py";
    std::ofstream(script) << OPENPYXL_SIDE;
    const std::string command = "/usr/bin/python3 " + script.string() + " " + mode + " " + data.string() + " " +
                                xlsx.string() + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    if (::pclose(pipe) != 0) return std::nullopt;
    const auto parsed = json::parse(out);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto& o = parsed->get_object();
    return Measure{o.at("seconds").to_number<double>(), o.at("peak_added_mb").to_number<double>()};
}

// A number with a fixed count of decimals, whatever the process locale.
std::string fixed(double value, int decimals) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr;
    return std::string(buf, end);
}

void print_line(const char* what, const Measure& ours, const std::optional<Measure>& theirs) {
    std::cout << what << ": this program " << fixed(ours.seconds, 3) << " s, peak +" << fixed(ours.peak_added_mb, 1)
              << " MB";
    if (theirs) {
        std::cout << "   openpyxl " << fixed(theirs->seconds, 3) << " s, peak +" << fixed(theirs->peak_added_mb, 1)
                  << " MB   time ratio " << fixed(ours.seconds / theirs->seconds, 3) << "\n";
    } else {
        std::cout << "   openpyxl not available (/usr/bin/python3 with python3-openpyxl)\n";
    }
}

void side_by_side() {
    const fs::path data = bench_dir() / "rows.json";
    json::array all;
    for (const auto& r : rows()) {
        json::array a;
        for (const auto& v : r) a.emplace_back(v);
        all.push_back(std::move(a));
    }
    std::ofstream(data, std::ios::binary) << json::dump_compact(all);

    std::cout << "\n" << ROWS << " product rows, 12 columns, descriptions of 1-3 KB; each operation in a process of its own"
              << std::endl;
    const Measure write = in_child([] { write_product_workbook(rows(), bench_dir() / "ours.xlsx"); });
    const auto their_write = openpyxl_side("write", data, bench_dir() / "theirs.xlsx");
    print_line("write", write, their_write);
    const Measure read = in_child([] { benchmark::DoNotOptimize(read_product_workbook(bench_dir() / "ours.xlsx")); });
    const auto their_read = openpyxl_side("read", data, bench_dir() / "ours.xlsx");
    print_line("read", read, their_read);
    std::cout << "file size " << fixed(static_cast<double>(fs::file_size(bench_dir() / "ours.xlsx")) / 1048576.0, 1)
              << " MB" << std::endl;
}

}  // namespace
}  // namespace tessellor

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tessellor::side_by_side();
    std::error_code ec;
    std::filesystem::remove_all(tessellor::bench_dir(), ec);
    return 0;
}
