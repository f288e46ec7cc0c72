#pragma once
// The storefront workbook: the report of one storefront scan in three sheets,
// "Teknik SEO Bulguları" (every check, filled by severity), "Taranan
// Sayfalar" (one row per processed address) and "Tarama Bilgisi" (the scan's
// facts). Texts are those of the interface language; every data row passes
// the formula guard. Written once, never read back, no metadata sheet.

#include "catalog_core/base/json_io.h"
#include "catalog_core/workbook/xlsx_model.h"

#include <filesystem>
#include <functional>

namespace tessellor {

// The workbook of a StorefrontScan record, not yet saved.
xlsx::Workbook storefront_seo_workbook(const json::object& scan);

// The proposed file name: "Tessellor_TeknikSEO_{pages}_v{version}.xlsx".
std::string storefront_workbook_file_name(const json::object& scan);

// Builds and saves it through the atomic save; before_replace is the last
// check before the file is put in place. Failures throw WorkbookError.
void export_storefront_seo_xlsx(const std::filesystem::path& path, const json::object& scan,
                                const std::function<void()>& before_replace = {});

}  // namespace tessellor
