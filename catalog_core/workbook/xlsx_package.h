#pragma once
// The small parts of an xlsx package (reader internals): relationships, the
// workbook part with its sheets and defined names, and the styles that mark
// date cells. Broken XML throws WorkbookError with the damaged message.

#include "catalog_core/workbook/xlsx_reader.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessellor::xlsx {

struct Relationship {
    std::string id;
    std::string type;    // the relationship type's last path segment: "worksheet", "sharedStrings", ...
    std::string target;  // the archive member it points at, resolved
};

// The relationships of a part in the folder base ("" for the package, "xl/").
std::vector<Relationship> parse_relationships(std::string_view xml, std::string_view base);
// The member a relationship target names, relative to base or absolute.
std::string resolve_part(std::string_view base, std::string_view target);

struct WorkbookPart {
    struct Sheet {
        std::string name;
        SheetState state = SheetState::Visible;
        std::string relationship_id;
    };
    std::vector<Sheet> sheets;
    std::vector<WorkbookDefinedName> defined_names;
    bool date1904 = false;
};
WorkbookPart parse_workbook_part(std::string_view xml);

// For each cell format index (the "s" of a cell), whether it shows a date.
std::vector<bool> parse_date_styles(std::string_view xml);

}  // namespace tessellor::xlsx
