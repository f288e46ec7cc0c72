#pragma once
// One record as a row of a bulk workbook: Turkish column label -> cell value,
// columns in order, the status and collection-type words in Turkish like the
// labels, whatever the interface language. No page writes such a workbook
// yet; an export takes the records in their catalog shapes.

#include "catalog_core/base/json_io.h"

#include <functional>
#include <string>

namespace tessellor {

// "Product ID", "Ürün Adı", "Marka", "Product Type", "Shopify Kategori",
// "Shopify Kategori ID", "Etiketler" (joined with " | "), "Açıklama" (plain
// text), "SEO Başlığı", "SEO Meta Açıklaması", "URL Tanıtıcısı", "Durum"
// (ACTIVE, DRAFT, ARCHIVED as their words, any other value as it is).
json::object _bulk_product_excel_row(const json::object& product);

// The rule-set texts of the collection workbook, passed in by the export:
// the match word and the simple rule lines of a rule set (null for none).
struct CollectionRuleTexts {
    std::function<std::string(const json::value& rule_set)> match;
    std::function<std::string(const json::value& rule_set)> rules;
};

// "Collection ID", "Tip" (automated with a rule set, else manual), "Ürün
// Sayısı" (a number, 0 when missing), "Koleksiyon Adı", "Koleksiyon
// Açıklaması" (plain text), "SEO Başlığı", "SEO Meta Açıklaması", "URL
// Tanıtıcısı", "Koleksiyon Görsel URL", "Eşleşme", "Koşullar".
json::object _bulk_collection_excel_row(const json::object& collection, const CollectionRuleTexts& rule_texts);

// "Media ID", "Product ID", "Ürün" (product titles joined with " | "), "Dosya
// Adı", "ALT Metni", "Görsel URL", "Dosya Durumu" (always empty).
json::object _bulk_media_excel_row(const json::object& image);

}  // namespace tessellor
