/*
 * Opens a zip archive from bytes in memory through libzip and hands out its members unpacked. The
 * constructor copies names and sizes from the directory into entries_, in libzip's own order, so
 * an index from find() serves both entries_ and libzip. read() checks the declared size against
 * the running total before it allocates, then holds the data to that size.
 */
#include "catalog_core/workbook/zip_archive.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/workbook/excel_safety.h"
#include "catalog_core/workbook/workbook_error.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace tessellor::xlsx {
namespace {

constexpr size_t EOCD_SIZE = 22;
constexpr size_t MAX_ZIP_COMMENT = 65535;

// Folds only A to Z, whatever the locale; other bytes must be equal.
bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

[[noreturn]] void inflates_past_declared_size() {
    throw WorkbookError(ui_text("Excel dosyasında bildirdiği boyuttan büyük açılan bir ZIP girdisi var."));
}

[[noreturn]] void unpacked_total_too_large() {
    throw WorkbookError(ui_text("Excel dosyasının açılmış boyutu güvenli sınırı aşıyor."));
}

struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

bool has_end_of_central_directory(std::string_view bytes) {
    if (bytes.size() < EOCD_SIZE) return false;
    const size_t lowest = bytes.size() > EOCD_SIZE + MAX_ZIP_COMMENT ? bytes.size() - EOCD_SIZE - MAX_ZIP_COMMENT : 0;
    // Searches backwards from the last place where the 22-byte record fits, down to lowest itself.
    // For 100 bytes, i is first tested at 78 and last at 0.
    for (size_t i = bytes.size() - EOCD_SIZE + 1; i-- > lowest;) {
        if (bytes.compare(i, 4, "PK\x05\x06") == 0) return true;
    }
    return false;
}

ZipArchive::ZipArchive(std::string bytes) : bytes_(std::move(bytes)) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with bytes_, which libzip reads from until the archive is discarded;
    // bytes_ must not change before then.
    zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw_workbook_damaged();
    }
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive_) {
        // The archive takes over the source only when the open succeeds, so it is freed by hand
        // here.
        zip_source_free(source);
        throw_workbook_damaged();
    }
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0) {
        // The destructor does not run for an object whose constructor throws, so the archive is
        // discarded before each throw.
        zip_discard(archive_);
        throw_workbook_damaged();
    }
    entries_.reserve(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) {
            zip_discard(archive_);
            throw_workbook_damaged();
        }
        entries_.push_back({st.name, st.size, st.comp_size});
    }
    counted_.assign(entries_.size(), false);
}

ZipArchive::~ZipArchive() {
    if (archive_) zip_discard(archive_);
}

std::optional<std::size_t> ZipArchive::find(std::string_view name) const {
    // The exact pass runs over all entries first, so an exact name wins over an earlier one that
    // differs in case. Among equals the first is taken.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name) return i;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (same_ignoring_ascii_case(entries_[i].name, name)) return i;
    }
    return std::nullopt;
}

std::string ZipArchive::read(std::size_t index) {
    const ZipEntry& e = entries_.at(index);
    // Tested before the allocation below, which trusts the declared size. A member read before is
    // not counted twice.
    if (!counted_[index] && total_read_ + e.size > MAX_XLSX_UNCOMPRESSED_BYTES) unpacked_total_too_large();
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_, index, 0));
    if (!file) throw_workbook_damaged();
    // One byte of room past the declared size shows a member that lies.
    std::string out(static_cast<size_t>(e.size) + 1, '\0');
    size_t got = 0;
    while (true) {
        // With a declared size of 100 there is room for 101 bytes. After 100 one byte is still
        // free, so the next call returns 0 at a true end, or 1 when the member goes on.
        const zip_int64_t n = zip_fread(file.get(), out.data() + got, out.size() - got);
        if (n < 0) throw_workbook_damaged();
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > e.size) inflates_past_declared_size();
    }
    if (got != e.size) throw_workbook_damaged();
    out.resize(got);
    // Reached only after a complete read, so a failed one adds nothing to the total.
    if (!counted_[index]) {
        counted_[index] = true;
        total_read_ += e.size;
    }
    return out;
}

std::optional<std::string> ZipArchive::read(std::string_view name) {
    const auto index = find(name);
    if (!index) return std::nullopt;
    return read(*index);
}

}  // namespace tessellor::xlsx
