#pragma once
// The tags workbook: the fetched products with their tags and a summary of
// all tags go out to a plain xlsx workbook, and an edited workbook comes back
// as the tag lists of the rows the user changed.
//
// Besides the two visible sheets the export writes a hidden sheet with the
// tags each product was exported with. Reading compares every row with those
// (with the fetched tags when a workbook lacks the sheet), so a row left as it
// was exported never stages anything: a workbook made before later staging
// never puts those staged tags back.

#include "catalog_core/pending/pending_types.h"
#include "catalog_core/tags/tag_lists.h"
#include "catalog_core/tags/tag_plans.h"
#include "catalog_core/tags/tags_snapshot.h"
#include "catalog_core/workbook/xlsx_model.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessellor {

inline constexpr const char* TAGS_WORKBOOK_FILE_NAME = "Tessellor_Tags.xlsx";
inline constexpr const char* TAGS_SHEET = "Tags";
inline constexpr const char* TAG_SUMMARY_SHEET = "Tag Summary";
inline constexpr const char* TAGS_EXPORTED_SHEET = "Exported Tags";  // hidden
inline constexpr const char* TAGS_PRODUCT_ID_HEADER = "Product ID";
// The headers a tags column is read under, in order of preference (compared
// by their normalize_label forms).
inline constexpr const char* TAGS_COLUMN_HEADERS[] = {"Etiketler", "Tags", "Étiquettes", "Etiquetas", "Tag"};

// The column headers taken from the language packs.
struct TagsWorkbookHeaders {
    std::string product;       // tags.center.col.product
    std::string product_tags;  // tags.center.col.product_tags
    std::string tag;           // tags.center.col.tag
    std::string count;         // tags.center.col.count
};
TagsWorkbookHeaders tags_workbook_headers();

// The workbook of one fetch: "Tags" (id, title, fetched tags joined with ", ",
// one row per product in fetch order), "Tag Summary" (each tag of the index
// with its product count, sorted by label key, then text) and the hidden
// exported tags; every row through the formula guard, panes frozen below the
// header, an auto filter over each visible sheet.
xlsx::Workbook tags_workbook(const TagsSnapshot& snapshot, const TagsWorkbookHeaders& headers);
// Writes it (temporary file and rename: an earlier file at the path stays
// whole on a failure or when before_replace throws). Throws WorkbookError.
void save_tags_workbook(const TagsSnapshot& snapshot, const TagsWorkbookHeaders& headers,
                        const std::filesystem::path& path, const std::function<void()>& before_replace = {});

// One tags cell as a tag list: split at every run of commas, semicolons and
// line breaks, each piece trimmed, empty pieces and later repeats dropped.
TagList parse_tags(std::string_view cell);

// One product row of the workbook read back.
struct TagsWorkbookRow {
    std::string id;  // trimmed; empty when the row has none
    TagList tags;    // the tags cell parsed
    // The tags cell holds a formula error (its stored result is an error
    // code): the message naming the sheet, row and column; empty otherwise.
    std::string refusal;
};

struct TagsWorkbookRead {
    std::vector<TagsWorkbookRow> rows;  // in sheet order, rows without cells skipped
    // The tags each product was exported with, when the workbook holds them.
    std::optional<std::unordered_map<std::string, TagList>> exported;
};

// Reads the workbook: the archive and shape checks, then the sheet "Tags"
// (else the first sheet) by its headers. Throws WorkbookError, with the text
// of tags.center.import_bad_header when the id or tags column is missing, and
// naming the sheet, row and column when an id cell holds a formula error.
// The other columns and sheets are not read.
TagsWorkbookRead read_tags_workbook(const std::filesystem::path& path);

// The plans of the rows the user changed, in row order: a row whose tags are
// those the product was exported with (or, without that sheet, its fetched
// tags) is left alone; any other row of a fetched product replaces the
// product's whole tag list, compared with its current tags (staged ones
// included, and those a row before staged). One plan per row that changes
// the tags, so a product in two rows may have two (the later one builds on
// the earlier). A row of a fetched product whose tags cell holds a formula
// error throws WorkbookError with its refusal, so nothing is staged.
std::vector<PendingPlan> tags_workbook_plans(const TagsSnapshot& snapshot, const StagedTags& staged,
                                             const TagsWorkbookRead& read, std::string_view action_label);

}  // namespace tessellor
