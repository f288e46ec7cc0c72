/*
 * Holds the fixed advice sentences that the record checks attach to their findings. Checks shared
 * by both record kinds use a KindAdvice pair and choose the wording through of(), while the others
 * use a single view. All views point at string literals, which last as long as the program, so a
 * finding can keep one without copying it.
 */
#pragma once
// What the findings audit asks the merchant to do, per check, as Turkish
// source phrases (translate them to show). Checks that products and
// collections share have one sentence for each kind.

#include <string_view>

namespace tessellor::seo_advice {

// The sentences of a check that speaks of the record's kind.
struct KindAdvice {
    std::string_view product;
    std::string_view collection;
    // Takes the same flag that check_texts receives: true for a collection, false for a product.
    std::string_view of(bool collection_record) const { return collection_record ? collection : product; }
};

inline constexpr KindAdvice TITLE_MISSING{
    "Ürünü doğal bir dille anlatan, benzersiz bir SEO başlığı yazın.",
    "Koleksiyonu doğal bir dille anlatan, benzersiz bir SEO başlığı yazın."};
// The 25-65 range is plain text here. check_texts tests against AUDIT_TITLE_MIN and
// AUDIT_TITLE_MAX, so a change to those limits has to be repeated in both sentences.
inline constexpr KindAdvice TITLE_LENGTH{
    "SEO başlığını 25-65 karakter aralığına getirin; kısa ve okunur tutun.",
    "Koleksiyonun SEO başlığını 25-65 karakter aralığına getirin; kısa ve okunur tutun."};
inline constexpr KindAdvice META_MISSING{
    "Ürünün faydasını özetleyen bir meta açıklaması yazın.",
    "Koleksiyonun sunduklarını özetleyen bir meta açıklaması yazın."};
// The 70-180 range is tied in the same way to AUDIT_META_MIN and AUDIT_META_MAX.
inline constexpr KindAdvice META_LENGTH{
    "Meta açıklamasını 70-180 karakter aralığında, açıklayıcı ve öz tutun.",
    "Koleksiyonun meta açıklamasını 70-180 karakter aralığında, açıklayıcı ve öz tutun."};
inline constexpr KindAdvice CONTENT_THIN{
    "Açıklamaya ürünü ayırt eden bilgiler ekleyin: malzeme, ölçü, kullanım ve fayda.",
    "Koleksiyon açıklamasına koleksiyonu ayırt eden, ziyaretçiye yol gösteren bilgiler ekleyin."};
inline constexpr KindAdvice URL_SLUG{
    "URL tanıtıcısını küçük harfli, ASCII ve tireli temiz bir biçime getirin.",
    "Koleksiyonun URL tanıtıcısını küçük harfli, ASCII ve tireli temiz bir biçime getirin."};

// From here on one sentence is enough, because the check concerns one kind of record or the
// wording suits both.
inline constexpr std::string_view CATEGORY = "Ürüne en uygun Shopify kategorisini atayın.";
inline constexpr std::string_view VENDOR = "Marka bilgisini girin ve tüm ürünlerde aynı yazımla standartlaştırın.";
inline constexpr std::string_view MEDIA_MISSING = "Ürüne en az bir ürün görseli ekleyin.";
inline constexpr std::string_view MEDIA_ALT = "Eksik ALT metinlerini Görsel Merkezi'nde tamamlayın.";
inline constexpr std::string_view MEDIA_FILENAME = "Önerilen dosya adlarını Görsel Merkezi'nde gözden geçirin.";
inline constexpr std::string_view ORPHAN = "Ürünü uygun bir koleksiyon yapısına bağlayın.";
// Names the same five points that check_context counts, so the two lists should change together.
inline constexpr std::string_view GEO_CONTEXT =
    "Ürünün ticari bağlamını güçlendirin: özgün açıklama, marka, ürün tipi, kategori ve nitelikler ekleyin.";
inline constexpr std::string_view SKU = "Her varyanta benzersiz bir SKU verin.";
inline constexpr std::string_view PRICE = "Sıfır ya da geçersiz varyant fiyatlarını düzeltin.";
// Speaks of collections alone; audit_collection uses it when the product count is 0.
inline constexpr std::string_view EMPTY_COLLECTION =
    "Koleksiyonun ürünlerini ya da kurallarını tamamlayın; gerekmiyorsa arşivlemeyi ya da silmeyi planlayın.";
// The wording says "page" rather than product or collection, so it fits a text repeated across
// both kinds.
inline constexpr std::string_view DUP_TITLE = "Her sayfaya kendine özgü bir SEO başlığı yazın.";
inline constexpr std::string_view DUP_META = "Her sayfaya kendine özgü bir meta açıklaması yazın.";
inline constexpr std::string_view DUP_DESC = "Her sayfanın açıklamasını kendine özgü hale getirin.";
inline constexpr std::string_view DUP_CODE =
    "Aynı tanımlayıcıyı paylaşan varyantları kontrol edin; her kod yalnız bir varyanta ait olmalıdır.";

}  // namespace tessellor::seo_advice
