/*
 * Turns the XML of a workbook's small package parts into plain structures: the relationships of a
 * part, the sheets and defined names of the workbook, and a date flag for each cell style. Each
 * parser loads its own document and reports XML that cannot be parsed as a damaged workbook, while
 * missing optional elements simply yield empty lists. The results refer to each other by value: a
 * sheet's relationship id is to be looked up among the parsed relationships, whose targets are
 * already full part paths.
 */
#include "catalog_core/workbook/xlsx_package.h"

#include "catalog_core/workbook/date_cells.h"
#include "catalog_core/workbook/workbook_error.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <map>

namespace tessellor::xlsx {
namespace {

// Cuts the prefix, so "x:sheet" gives "sheet"; the view points into the name passed in.
std::string_view local_name(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

// The document of a small part; a document type declaration counts as damage
// (no part of a workbook has one, and none is ever processed).
pugi::xml_document load(std::string_view xml) {
    if (xml.find("<!DOCTYPE") != std::string_view::npos) throw_workbook_damaged();
    pugi::xml_document doc;
    const auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) throw_workbook_damaged();
    return doc;
}

// Children by local name, so that prefixed documents ("x:sheet") read too.
template <class Fn>
void for_children(const pugi::xml_node& node, std::string_view name, Fn&& fn) {
    // A null node has no children, so callers may pass the result of a failed lookup and get no
    // calls.
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element && local_name(child.name()) == name) fn(child);
    }
}

// The first match wins; without one the result is a null node, which tests as false.
pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
    pugi::xml_node found;
    for_children(node, name, [&](const pugi::xml_node& c) {
        if (!found) found = c;
    });
    return found;
}

// Prefixed and plain attributes are kept apart, because "r:id" and "id" mean different things. The
// prefix itself is not compared, as a document may choose its own.
pugi::xml_attribute attribute(const pugi::xml_node& node, std::string_view name, bool prefixed = false) {
    for (pugi::xml_attribute a : node.attributes()) {
        const std::string_view full = a.name();
        if (full.starts_with("xmlns")) continue;
        if ((full.find(':') != std::string_view::npos) == prefixed && local_name(a.name()) == name) return a;
    }
    return {};
}

int int_of(const pugi::xml_attribute& a, int fallback) {
    const std::string_view s = a.value();
    int out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be a number in range: "12x", an empty or a missing value all give the
    // fallback.
    return ec == std::errc() && end == s.data() + s.size() ? out : fallback;
}

bool truth_of(const pugi::xml_attribute& a) {
    const std::string_view s = a.value();
    return s == "1" || s == "true";
}

}  // namespace

// Makes a relationship target into a path from the package root. The base is put in front as it
// is, so it needs its closing slash: "xl/worksheets/" with "../drawings/drawing1.xml" gives
// "xl/drawings/drawing1.xml". A target with a leading slash ignores the base.
std::string resolve_part(std::string_view base, std::string_view target) {
    std::string path;
    if (target.starts_with('/')) path = std::string(target.substr(1));
    else path = std::string(base) + std::string(target);
    // Fold "." and ".." segments.
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg == "..") {
            // At the root there is nothing to drop, so surplus ".." segments vanish and the path
            // never climbs above the package.
            if (!segments.empty()) segments.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segments.push_back(seg);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (const auto& seg : segments) {
        if (!out.empty()) out.push_back('/');
        out += seg;
    }
    return out;
}

std::vector<Relationship> parse_relationships(std::string_view xml, std::string_view base) {
    const auto doc = load(xml);
    std::vector<Relationship> out;
    for_children(doc.document_element(), "Relationship", [&](const pugi::xml_node& rel) {
        // An external target is an address outside the package and must not be resolved as a part
        // path.
        if (std::string_view(rel.attribute("TargetMode").value()) == "External") return;
        std::string type = rel.attribute("Type").value();
        // Keeps the last segment of the type, such as "worksheet". Without a slash, npos + 1 wraps
        // to 0 and the whole text stays.
        type = type.substr(type.rfind('/') + 1);
        out.push_back({rel.attribute("Id").value(), type, resolve_part(base, rel.attribute("Target").value())});
    });
    return out;
}

WorkbookPart parse_workbook_part(std::string_view xml) {
    const auto doc = load(xml);
    const pugi::xml_node root = doc.document_element();
    // Well-formed XML with another root is damage too, not a workbook without sheets.
    if (local_name(root.name()) != "workbook") throw_workbook_damaged();
    WorkbookPart part;
    if (const auto pr = child(root, "workbookPr")) part.date1904 = truth_of(attribute(pr, "date1904"));
    for_children(child(root, "sheets"), "sheet", [&](const pugi::xml_node& s) {
        WorkbookPart::Sheet sheet;
        sheet.name = s.attribute("name").value();
        const std::string_view state = s.attribute("state").value();
        // A missing or unknown state counts as visible.
        sheet.state = state == "hidden" ? SheetState::Hidden : state == "veryHidden" ? SheetState::VeryHidden
                                                                                     : SheetState::Visible;
        sheet.relationship_id = attribute(s, "id", true).value();
        part.sheets.push_back(std::move(sheet));
    });
    for_children(child(root, "definedNames"), "definedName", [&](const pugi::xml_node& d) {
        WorkbookDefinedName name{d.attribute("name").value(), d.text().get(), std::nullopt};
        if (const auto local = d.attribute("localSheetId")) {
            const int index = int_of(local, -1);
            // A scope that is unreadable or negative leaves the name without a sheet, like a name
            // that has no scope.
            if (index >= 0) name.sheet = static_cast<size_t>(index);
        }
        part.defined_names.push_back(std::move(name));
    });
    return part;
}

// The flags stand in the order of the "cellXfs" entries, since a cell refers to its style by that
// position; every entry must therefore add exactly one flag.
std::vector<bool> parse_date_styles(std::string_view xml) {
    const auto doc = load(xml);
    const pugi::xml_node root = doc.document_element();
    std::map<int, std::string> codes;
    for_children(child(root, "numFmts"), "numFmt", [&](const pugi::xml_node& f) {
        codes[int_of(f.attribute("numFmtId"), -1)] = f.attribute("formatCode").value();
    });
    std::vector<bool> dates;
    for_children(child(root, "cellXfs"), "xf", [&](const pugi::xml_node& xf) {
        const int id = int_of(xf.attribute("numFmtId"), 0);
        const auto code = codes.find(id);
        // A format code declared in the part decides over the number: id 164 with the code
        // "yyyy-mm-dd" is judged by that code, while id 14 without a declaration is judged as a
        // built-in number.
        dates.push_back(code == codes.end() ? is_date_format(id, {}) : is_date_format(-1, code->second));
    });
    return dates;
}

}  // namespace tessellor::xlsx
