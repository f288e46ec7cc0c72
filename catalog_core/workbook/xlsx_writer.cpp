/*
 * Writes an in-memory workbook as an xlsx file by way of libxlsxwriter, first to a temporary draft
 * and then through a staged save onto the target. save_workbook drives this; write_book creates
 * all worksheets in order, fills them, and closes the book, which is when the library produces the
 * file. The sheets share one format cache and one collector for validation items, and the
 * collected items are written after the last sheet has been filled. While the draft is built the
 * calling thread formats numbers in the C locale. On Linux the library's zip entries are also
 * redirected to the fastest deflate level.
 */
#include "catalog_core/workbook/xlsx_writer.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/platform/platform.h"
#include "catalog_core/platform/save_file_names.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/workbook/calc_flags.h"
#include "catalog_core/workbook/list_validation_items.h"
#include "catalog_core/workbook/lxw_check.h"
#include "catalog_core/workbook/workbook_error.h"
#include "catalog_core/workbook/workbook_metadata.h"

#include <xlsxwriter.h>

#include <dlfcn.h>

#include <clocale>
#include <locale.h>
#include <fstream>
#include <optional>
#include <random>

namespace tessellor::xlsx {
namespace {

namespace fs = std::filesystem;

// Excel's limits of the texts of a validation's prompt and alert.
constexpr size_t VALIDATION_TITLE_LIMIT = 32;
constexpr size_t VALIDATION_MESSAGE_LIMIT = 255;
// Comment boxes large enough for a help text of a few lines.
constexpr uint16_t COMMENT_WIDTH = 320;
constexpr uint16_t COMMENT_HEIGHT = 150;
// A date is stored as a plain serial number, so without some date format the cell would show that
// number.
constexpr const char* DEFAULT_DATE_FORMAT = "yyyy-mm-dd hh:mm:ss";

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The first characters of text, at most limit of them, never splitting one.
std::string cut_to(std::string_view text, size_t limit) {
    // Repaired first, because the byte test below can only find character starts in well-formed
    // UTF-8.
    const std::string valid = text::valid_utf8(text);
    size_t count = 0;
    for (size_t i = 0; i < valid.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted.
        if ((static_cast<unsigned char>(valid[i]) & 0xC0) == 0x80) continue;
        // Cuts where the first surplus character starts. With limit 2, "aéb" is cut at byte 3, the
        // "b", and leaves "aé" whole.
        if (count++ == limit) return valid.substr(0, i);
    }
    return valid;
}

// Owns the library's workbook until it is closed (written) or given up.
class LxwBook {
public:
    explicit LxwBook(const fs::path& path) {
        // Zeroed options leave the library's constant-memory mode off, so cells may be written out
        // of row order, as write_merge does when it returns to a range's first cell.
        lxw_workbook_options options{};
        book_ = workbook_new_opt(path.c_str(), &options);
        if (!book_) fail_write("workbook_new");
    }
    // Acts only when close was not reached, for example after an exception, and frees the book
    // without writing it.
    ~LxwBook() {
        if (book_) lxw_workbook_free(book_);
    }
    LxwBook(const LxwBook&) = delete;
    LxwBook& operator=(const LxwBook&) = delete;
    lxw_workbook* get() const { return book_; }
    void close() {
        // workbook_close frees the book even when it reports an error. The member is cleared
        // first, so that when check throws the destructor does not free it a second time.
        lxw_workbook* book = book_;
        book_ = nullptr;
        check(workbook_close(book), "workbook_close");
    }

private:
    lxw_workbook* book_ = nullptr;
};

// One library format per distinct look, made when first needed.
class FormatCache {
public:
    // One slot per table entry, fixed here: the table is held by reference and must outlive the
    // cache and not grow meanwhile.
    FormatCache(lxw_workbook* book, const FormatTable& table) : book_(book), table_(table), by_index_(table.size()) {}

    lxw_format* get(std::uint32_t index) {
        // Index 0 is the default look, which the library expresses as a null format.
        if (index == 0) return nullptr;
        // A reference to the slot, so the format made below is remembered for the next cell with
        // this index.
        lxw_format*& slot = by_index_.at(index);
        if (!slot) slot = make(table_.at(index));
        return slot;
    }
    // The cell's look with a date format when it has no number format of its own.
    lxw_format* for_date(std::uint32_t index) {
        // Read from the table even for index 0, since a date without any look of its own still
        // needs a date format.
        const CellFormat& base = table_.at(index);
        if (base.number_format) return get(index);
        CellFormat f = base;
        f.number_format = DEFAULT_DATE_FORMAT;
        // Keyed by the whole look and not by index, so equal derived looks share one library
        // format.
        auto [it, inserted] = derived_.try_emplace(f, nullptr);
        if (inserted) it->second = make(f);
        return it->second;
    }

private:
    // Fields that are not set leave the library's defaults in place. The format belongs to the
    // book, so the cached pointers are valid only until the book is closed or freed.
    lxw_format* make(const CellFormat& f) {
        lxw_format* fmt = workbook_add_format(book_);
        if (!fmt) fail_write("workbook_add_format");
        if (f.fill_rgb) {
            format_set_pattern(fmt, LXW_PATTERN_SOLID);
            format_set_bg_color(fmt, *f.fill_rgb);
        }
        if (f.font_rgb) format_set_font_color(fmt, *f.font_rgb);
        if (f.bold.value_or(false)) format_set_bold(fmt);
        if (f.font_size) format_set_font_size(fmt, *f.font_size);
        if (f.font_name) format_set_font_name(fmt, f.font_name->c_str());
        switch (f.horizontal.value_or(HorizontalAlign::General)) {
            case HorizontalAlign::General: break;
            case HorizontalAlign::Left: format_set_align(fmt, LXW_ALIGN_LEFT); break;
            case HorizontalAlign::Center: format_set_align(fmt, LXW_ALIGN_CENTER); break;
            case HorizontalAlign::Right: format_set_align(fmt, LXW_ALIGN_RIGHT); break;
        }
        if (f.vertical) {
            switch (*f.vertical) {
                case VerticalAlign::Bottom: format_set_align(fmt, LXW_ALIGN_VERTICAL_BOTTOM); break;
                case VerticalAlign::Top: format_set_align(fmt, LXW_ALIGN_VERTICAL_TOP); break;
                case VerticalAlign::Center: format_set_align(fmt, LXW_ALIGN_VERTICAL_CENTER); break;
            }
        }
        if (f.wrap.value_or(false)) format_set_text_wrap(fmt);
        if (f.number_format) format_set_num_format(fmt, f.number_format->c_str());
        return fmt;
    }

    lxw_workbook* book_;
    const FormatTable& table_;
    std::vector<lxw_format*> by_index_;
    std::map<CellFormat, lxw_format*> derived_;
};

lxw_datetime to_lxw(const DateTimeValue& t) {
    // The library takes fractional seconds: 5 seconds and 250000 microseconds become 5.25.
    return lxw_datetime{t.year, t.month, t.day, t.hour, t.minute, t.second + t.microsecond / 1e6};
}

class SheetWriter {
public:
    SheetWriter(lxw_worksheet* ws, FormatCache& formats) : ws_(ws), formats_(formats) {}

    // The order matters for merges: they come after the cells because merging overwrites the
    // range, and write_merge then restores the first cell. list_items is shared with the other
    // sheets and gathers the long lists met here.
    void write(const Worksheet& sheet, ListItemSheet& list_items) {
        write_columns(sheet);
        for (const auto& [row, height] : sheet.row_heights) {
            check(worksheet_set_row(ws_, static_cast<lxw_row_t>(row), height, nullptr), "worksheet_set_row");
        }
        const auto& rows = sheet.rows();
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) write_cell(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
        }
        for (const CellRange& m : sheet.merged) write_merge(sheet, m);
        write_comments(sheet);
        for (const ListValidation& v : sheet.validations) write_validation(v, list_items);
        if (sheet.frozen_at) {
            // The position is the first cell that scrolls, so row 1, column 0 keeps just the top
            // row in view.
            worksheet_freeze_panes(ws_, static_cast<lxw_row_t>(sheet.frozen_at->row),
                                   static_cast<lxw_col_t>(sheet.frozen_at->col));
        }
        if (sheet.autofilter) {
            const CellRange& a = *sheet.autofilter;
            check(worksheet_autofilter(ws_, a.first_row, a.first_col, a.last_row, a.last_col), "worksheet_autofilter");
        }
        if (sheet.state != SheetState::Visible) worksheet_hide(ws_);
    }

private:
    void write_columns(const Worksheet& sheet) {
        // The union of both sets, so each column is set once with its width and hidden flag
        // together. A separate second call for the same column would replace the first.
        std::set<int> cols(sheet.hidden_columns);
        for (const auto& [col, width] : sheet.column_widths) cols.insert(col);
        for (int col : cols) {
            const auto w = sheet.column_widths.find(col);
            lxw_row_col_options options{};
            options.hidden = sheet.hidden_columns.contains(col) ? 1 : 0;
            check(worksheet_set_column_opt(ws_, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                                           w == sheet.column_widths.end() ? LXW_DEF_COL_WIDTH : w->second, nullptr,
                                           &options),
                  "worksheet_set_column");
        }
    }

    void write_cell(int row, int col, const Cell& cell) {
        const auto r = static_cast<lxw_row_t>(row);
        const auto c = static_cast<lxw_col_t>(col);
        lxw_format* fmt = formats_.get(cell.format);
        // Tested before the value, because in a formula cell the value is the cached result and
        // not the content.
        if (!cell.formula.empty()) {
            write_formula(r, c, cell, fmt);
            return;
        }
        struct Visitor {
            SheetWriter& w;
            lxw_row_t r;
            lxw_col_t c;
            lxw_format* fmt;
            std::uint32_t format_index;
            void operator()(std::monostate) const {
                // A blank is written only to carry a look; without a format no cell is stored at
                // all.
                if (fmt) check(worksheet_write_blank(w.ws_, r, c, fmt), "worksheet_write_blank");
            }
            void operator()(const std::string& s) const {
                if (s.empty()) {
                    (*this)(std::monostate{});
                    return;
                }
                // Ordinary text skips the copy that stored_cell_text would return unchanged.
                if (stored_as_is(s)) {
                    check(worksheet_write_string(w.ws_, r, c, s.c_str(), fmt), "worksheet_write_string");
                    return;
                }
                const std::string stored = stored_cell_text(s);
                check(worksheet_write_string(w.ws_, r, c, stored.c_str(), fmt), "worksheet_write_string");
            }
            void operator()(std::int64_t i) const {
                // The file format holds numbers as doubles, which represent whole numbers exactly
                // up to 2^53.
                check(worksheet_write_number(w.ws_, r, c, static_cast<double>(i), fmt), "worksheet_write_number");
            }
            void operator()(double d) const {
                check(worksheet_write_number(w.ws_, r, c, d, fmt), "worksheet_write_number");
            }
            void operator()(bool b) const {
                check(worksheet_write_boolean(w.ws_, r, c, b ? 1 : 0, fmt), "worksheet_write_boolean");
            }
            void operator()(const DateTimeValue& t) const {
                lxw_datetime dt = to_lxw(t);
                // Uses for_date in place of fmt, so that a cell without a number format still
                // reads as a date.
                check(worksheet_write_datetime(w.ws_, r, c, &dt, w.formats_.for_date(format_index)),
                      "worksheet_write_datetime");
            }
            // The code goes through the overloads above, so it is stored as an ordinary value and
            // not as an error cell.
            void operator()(const CellError& e) const { (*this)(e.code); }
        };
        std::visit(Visitor{*this, r, c, fmt, cell.format}, cell.value);
    }

    // Stores the value beside the formula as its cached result, for programs that read the file
    // without calculating. The cell's formula is kept without "=", which is added here.
    void write_formula(lxw_row_t r, lxw_col_t c, const Cell& cell, lxw_format* fmt) {
        const std::string formula = "=" + cell.formula;
        if (const auto* i = std::get_if<std::int64_t>(&cell.value)) {
            check(worksheet_write_formula_num(ws_, r, c, formula.c_str(), fmt, static_cast<double>(*i)), "worksheet_write_formula");
        } else if (const auto* d = std::get_if<double>(&cell.value)) {
            check(worksheet_write_formula_num(ws_, r, c, formula.c_str(), fmt, *d), "worksheet_write_formula");
        } else if (const auto* b = std::get_if<bool>(&cell.value)) {
            // Passed as a number: a cached true becomes 1 and false becomes 0.
            check(worksheet_write_formula_num(ws_, r, c, formula.c_str(), fmt, *b ? 1 : 0), "worksheet_write_formula");
        } else {
            // Whatever is not a number or boolean, dates included, is cached as text and escaped
            // like any text cell.
            const std::string cached = stored_cell_text(cell_text(cell.value));
            check(worksheet_write_formula_str(ws_, r, c, formula.c_str(), fmt, cached.c_str()), "worksheet_write_formula");
        }
    }

    void write_merge(const Worksheet& sheet, const CellRange& m) {
        const Cell* first = sheet.cell(m.first_row, m.first_col);
        lxw_format* fmt = first ? formats_.get(first->format) : nullptr;
        // The library puts this empty string in the first cell and formatted blanks in the rest,
        // so the real value has to be written again afterwards.
        check(worksheet_merge_range(ws_, m.first_row, m.first_col, m.last_row, m.last_col, "", fmt), "worksheet_merge_range");
        if (first) write_cell(m.first_row, m.first_col, *first);
    }

    void write_comments(const Worksheet& sheet) {
        // A copy, since the sheet is const and the notes about left-out cells are merged in below.
        std::map<std::pair<int, int>, Comment> comments = sheet.comments;
        const std::string note = ui_text("excel.left_out.note");
        for (const CellPosition& p : sheet.left_out()) {
            // Creates an empty comment where the cell had none. An existing one keeps its text and
            // author, with the note added after a blank line.
            Comment& c = comments[{p.row, p.col}];
            c.text = c.text.empty() ? note : c.text + "\n\n" + note;
            if (c.author.empty()) c.author = "Tessellor";
        }
        for (const auto& [pos, comment] : comments) {
            const std::string text = text::valid_utf8(comment.text);
            const std::string author = text::valid_utf8(comment.author);
            lxw_comment_options options{};
            // The library's struct wants a mutable char pointer. The local string behind it lives
            // until the call below has returned.
            options.author = const_cast<char*>(author.c_str());
            options.width = COMMENT_WIDTH;
            options.height = COMMENT_HEIGHT;
            check(worksheet_write_comment_opt(ws_, static_cast<lxw_row_t>(pos.first), static_cast<lxw_col_t>(pos.second),
                                              text.c_str(), &options),
                  "worksheet_write_comment");
        }
    }

    void write_validation(const ListValidation& v, ListItemSheet& list_items) {
        lxw_data_validation dv{};
        // Off is set explicitly here and below, because a zeroed field means the library's default
        // rather than off.
        dv.ignore_blank = v.allow_blank ? LXW_VALIDATION_ON : LXW_VALIDATION_OFF;
        dv.dropdown = v.show_dropdown ? LXW_VALIDATION_ON : LXW_VALIDATION_OFF;
        // The library rejects longer texts, and check would then fail the whole save over one
        // prompt. These four strings must also stay alive until the validation is added, as dv
        // only points into them.
        const std::string input_title = cut_to(v.input_title, VALIDATION_TITLE_LIMIT);
        const std::string input_message = cut_to(v.input_message, VALIDATION_MESSAGE_LIMIT);
        const std::string error_title = cut_to(v.error_title, VALIDATION_TITLE_LIMIT);
        const std::string error_message = cut_to(v.error_message, VALIDATION_MESSAGE_LIMIT);
        // The prompt is switched on only when there is something to show in it.
        dv.show_input = (input_title.empty() && input_message.empty()) ? LXW_VALIDATION_OFF : LXW_VALIDATION_ON;
        if (!input_title.empty()) dv.input_title = const_cast<char*>(input_title.c_str());
        if (!input_message.empty()) dv.input_message = const_cast<char*>(input_message.c_str());
        dv.show_error = LXW_VALIDATION_ON;
        // Stop makes the spreadsheet program refuse an entry that is not in the list, rather than
        // just warn.
        dv.error_type = LXW_VALIDATION_ERROR_TYPE_STOP;
        if (!error_title.empty()) dv.error_title = const_cast<char*>(error_title.c_str());
        if (!error_message.empty()) dv.error_message = const_cast<char*>(error_message.c_str());

        // Declared outside the branches because dv holds raw pointers into them until the library
        // call at the end.
        std::string source;
        std::vector<std::string> items;
        std::vector<char*> item_ptrs;
        // A list that fits is stored inside the validation itself. A longer one is placed on the
        // list sheet and referred to by formula.
        if (!v.items.empty() && fits_literal_list(v.items)) {
            dv.validate = LXW_VALIDATION_TYPE_LIST;
            for (const auto& item : v.items) items.push_back(text::valid_utf8(item));
            // Pointers are taken only once items is complete: growth of the vector moves its
            // strings, and short ones keep their characters inside the object.
            for (auto& item : items) item_ptrs.push_back(item.data());
            // The library finds the end of the list by this null.
            item_ptrs.push_back(nullptr);
            dv.value_list = item_ptrs.data();
        } else {
            dv.validate = LXW_VALIDATION_TYPE_LIST_FORMULA;
            // The validation's own items take precedence; v.source is used only when there are
            // none.
            source = v.items.empty() ? v.source : list_items.add(v.items);
            if (source.empty()) fail_write("list validation without items");
            dv.value_formula = source.data();
        }
        check(worksheet_data_validation_range(ws_, v.range.first_row, v.range.first_col, v.range.last_row,
                                              v.range.last_col, &dv),
              "worksheet_data_validation");
    }

    lxw_worksheet* ws_;
    FormatCache& formats_;
};

// Uses the same test as write_validation, and the two must stay in step: the list sheet is created
// before any validation is written, so a list added without it would have nowhere to go.
bool needs_list_sheet(const Workbook& workbook) {
    for (size_t i = 0; i < workbook.sheet_count(); ++i) {
        for (const auto& v : workbook.sheet(i).validations) {
            if (!v.items.empty() && !fits_literal_list(v.items)) return true;
        }
    }
    return false;
}

lxw_worksheet* add_lxw_sheet(lxw_workbook* book, const std::string& name) {
    const std::string valid = text::valid_utf8(name);
    // Checked separately because adding a sheet reports failure only as a null pointer, while this
    // gives a reason, such as a forbidden character or a name already in use.
    check(workbook_validate_sheet_name(book, valid.c_str()), ("sheet name '" + valid + "'").c_str());
    lxw_worksheet* ws = workbook_add_worksheet(book, valid.c_str());
    if (!ws) fail_write("workbook_add_worksheet '" + valid + "'");
    return ws;
}

void write_book(const Workbook& workbook, const fs::path& path) {
    LxwBook book(path);
    FormatCache formats(book.get(), workbook.formats());
    // The list sheet, when one is needed, goes before a trailing metadata sheet.
    const size_t count = workbook.sheet_count();
    // Needs at least one sheet, which save_workbook ensures. With three sheets the position is 2
    // when the last one is the metadata sheet, otherwise 3, which is past the end.
    const size_t list_sheet_at = workbook.sheet(count - 1).name() == EXCEL_META_SHEET ? count - 1 : count;
    lxw_worksheet* list_ws = nullptr;
    std::vector<std::pair<const Worksheet*, lxw_worksheet*>> sheets;
    // Runs one step beyond the last sheet so that a list sheet at the end is also created.
    for (size_t i = 0; i <= count; ++i) {
        if (i == list_sheet_at && needs_list_sheet(workbook)) list_ws = add_lxw_sheet(book.get(), LIST_ITEMS_SHEET);
        if (i < count) sheets.emplace_back(&workbook.sheet(i), add_lxw_sheet(book.get(), workbook.sheet(i).name()));
    }
    ListItemSheet list_items;
    // Filling starts only after every worksheet exists, since the tab order follows the order of
    // creation.
    for (const auto& [sheet, ws] : sheets) SheetWriter(ws, formats).write(*sheet, list_items);
    // Written after the others because their validations are what fill list_items.
    if (list_ws) {
        list_items.write_to(list_ws);
        worksheet_hide(list_ws);
    }
    for (const DefinedName& d : workbook.defined_names) {
        check(workbook_define_name(book.get(), d.name.c_str(), d.formula.c_str()), ("defined name " + d.name).c_str());
    }
    // The file is produced here, so disk and packing errors surface at this call. If anything
    // above throws, the book is freed without being written.
    book.close();
}


// The writer library formats numbers (values, widths, margins, dates) with the
// C library's printf, which follows the process locale: under a Turkish
// locale it would write "2,5", which no spreadsheet reads as 2.5. While in
// scope, this thread formats numbers in the C locale; other threads and the
// other categories of the locale are untouched.
class CNumbersOnThisThread {
public:
    CNumbersOnThisThread() {
        // Called with null, uselocale reports the current locale without changing it. It is
        // duplicated because newlocale takes over the base it is given.
        locale_t base = ::duplocale(::uselocale(static_cast<locale_t>(nullptr)));
        c_ = base ? ::newlocale(LC_NUMERIC_MASK, "C", base) : static_cast<locale_t>(nullptr);
        if (!c_) {
            // newlocale consumes the base only on success, so on failure it must be freed here.
            // The destructor does not run when a constructor throws.
            if (base) ::freelocale(base);
            fail_write("cannot select the C number format");
        }
        previous_ = ::uselocale(c_);
    }
    // The old locale is put back before the copy is freed, as a locale still in use must not be
    // released.
    ~CNumbersOnThisThread() {
        ::uselocale(previous_);
        ::freelocale(c_);
    }
    CNumbersOnThisThread(const CNumbersOnThisThread&) = delete;
    CNumbersOnThisThread& operator=(const CNumbersOnThisThread&) = delete;

private:
    locale_t c_{};
    locale_t previous_{};
};

// The file the writer library writes to, in the system's temporary folder;
// its bytes then go to the target through the atomic save.
fs::path draft_path() {
    // Each thread seeds its own generator once, so parallel saves need no lock to draw the number
    // for a draft's name.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return fs::temp_directory_path() / platform::temporary_save_name("tessellor-workbook.xlsx", rng());
}

std::string read_draft(const fs::path& draft) {
    std::ifstream in(draft, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A draft that could not be opened leaves the stream failed but not at its end, so it is
    // reported here instead of passing for an empty file.
    if (!in.good() && !in.eof()) fail_write(draft.string() + ": " + std::make_error_code(std::errc::io_error).message());
    return bytes;
}

}  // namespace

// Always throws, which lets callers go on to use a pointer they have just tested. The detail fills
// the {error} place of the translated message.
void fail_write(const std::string& detail) {
    throw WorkbookError(ui_text("Excel dosyası kaydedilemedi: {error}", {{"error", detail}}));
}

// A quick and deliberately wide test: "max_x" fails it although it needs no escape, and so does
// any character from U+FFC0 to U+FFFF. Such text merely takes the longer path and comes out
// unchanged.
bool stored_as_is(std::string_view text) {
    return text.find("_x") == std::string_view::npos && text.find("\xEF\xBF") == std::string_view::npos &&
           text::is_valid_utf8(text);
}

// Escapes text that a reader would otherwise decode: "_x0041_" would come back as "A", so it is
// stored as "_x005F_x0041_".
std::string stored_cell_text(std::string_view text) {
    if (stored_as_is(text)) return std::string(text);
    std::string s = text::valid_utf8(text);
    std::string out;
    out.reserve(s.size() + 16);
    for (size_t i = 0; i < s.size(); ++i) {
        // Seven characters must be left for a full match. The loop moves on by one, so an
        // underscore shared by two sequences is checked again: "_x0041_x0042_" becomes
        // "_x005F_x0041_x005F_x0042_".
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && is_hex(s[i + 2]) && is_hex(s[i + 3]) &&
            is_hex(s[i + 4]) && is_hex(s[i + 5]) && s[i + 6] == '_') {
            out += "_x005F";  // the underscore itself, escaped
        }
        // U+FFFE and U+FFFF are no XML characters: written as escapes.
        if (s.compare(i, 3, "\xEF\xBF\xBE") == 0 || s.compare(i, 3, "\xEF\xBF\xBF") == 0) {
            out += s[i + 2] == '\xBE' ? "_xFFFE_" : "_xFFFF_";
            // With the loop's own step this passes all three bytes of the character.
            i += 2;
            continue;
        }
        out.push_back(s[i]);
    }
    return out;
}

// The target is not replaced until the complete bytes have been staged, so a failure while
// building the workbook leaves an existing file as it was.
void save_workbook(const Workbook& workbook, const fs::path& target, const std::function<void()>& before_replace) {
    if (workbook.sheet_count() == 0) fail_write("a workbook needs at least one sheet");
    // A bare file name has an empty parent and means the current folder.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    // Tested up front, so a missing folder is reported before the time is spent on building the
    // workbook.
    if (!fs::is_directory(folder, ec)) {
        fail_write(folder.string() + ": " + std::make_error_code(std::errc::no_such_file_or_directory).message());
    }
    const fs::path draft = draft_path();
    std::string bytes;
    try {
        {
            // The inner block ends the locale change as soon as the draft is written.
            const CNumbersOnThisThread c_numbers;
            write_book(workbook, draft);
        }
        // Works on the finished draft, so it has to follow the close and come before the bytes are
        // read.
        if (workbook.force_full_calculation) set_full_calculation_flags(draft);
        bytes = read_draft(draft);
    } catch (...) {
        // The error_code form does not throw, so a failed removal cannot take the place of the
        // original exception.
        fs::remove(draft, ec);
        throw;
    }
    fs::remove(draft, ec);
    // Optional, so that it can be built inside the try and still be alive for the callback and the
    // commit.
    std::optional<platform::StagedSave> save;
    try {
        save.emplace(target, bytes);
    } catch (const fs::filesystem_error& e) {
        fail_write(e.code().message());
    }
    if (before_replace) before_replace();  // what it throws removes the staged file
    // A separate try that leaves the callback out: its exceptions reach the caller as they are,
    // not reworded as a failed save.
    try {
        save->commit();
    } catch (const fs::filesystem_error& e) {
        fail_write(e.code().message());
    }
}

}  // namespace tessellor::xlsx

#if defined(__linux__)
// The xlsx writer library packs every part through the system's minizip at
// zlib's default level, and has no setting for it; deflating was most of the
// time of a large export. The library's call is taken here (this program
// defines the function, so the library's reference binds to it) and passed on
// at the fastest level: files grow by about a fifth and are written several
// times faster. Where the library is linked in another way this is never
// called and nothing changes.
extern "C" int zipOpenNewFileInZip4_64(void* file, const char* filename, const void* zipfi, const void* extrafield_local,
                                       unsigned size_extrafield_local, const void* extrafield_global,
                                       unsigned size_extrafield_global, const char* comment, int method, int level,
                                       int raw, int window_bits, int mem_level, int strategy, const char* password,
                                       unsigned long crc_for_crypting, unsigned long version_made_by,
                                       unsigned long flag_base, int zip64) {
    using Open = int (*)(void*, const char*, const void*, const void*, unsigned, const void*, unsigned, const char*, int,
                         int, int, int, int, int, const char*, unsigned long, unsigned long, unsigned long, int);
    // RTLD_NEXT searches past this definition and finds the library's own; a plain lookup could
    // return this function and recurse. The result is looked up once and kept.
    static const auto next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
    if (!next) return -104;  // minizip's ZIP_INTERNALERROR
    constexpr int FASTEST_DEFLATE = 1;
    // Level 0 means stored without compression and is passed on as it is. Every other level,
    // including zlib's -1 for its default, becomes 1.
    return next(file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global,
                size_extrafield_global, comment, method, level == 0 ? 0 : FASTEST_DEFLATE, raw, window_bits, mem_level,
                strategy, password, crc_for_crypting, version_made_by, flag_base, zip64);
}
#endif
