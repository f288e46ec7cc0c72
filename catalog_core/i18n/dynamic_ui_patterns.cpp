/*
 * Recognises finished Turkish interface sentences that contain variable parts, and gives back the
 * message key of the sentence with the values found in it. A table holds each sentence as a
 * template with named placeholders; each template is turned into a regular expression once, and
 * the compiled rows stay in memory for later calls. A lookup tries them in table order and stops
 * at the first that matches, so the order of the table decides between templates that could both
 * fit. The compiled rows point back into the table, which therefore has to stay unchanged once
 * built.
 */
#include "catalog_core/i18n/dynamic_ui_patterns.h"

#include "catalog_core/text/ascii_text.h"

#include "catalog_core/text/pcre2_pattern.h"
#include "catalog_core/text/unicode_text.h"

#include <cctype>
#include <memory>

namespace tessellor {
namespace {

// Short names that keep the table rows readable; they state how much text a placeholder may take.
constexpr auto D = PlaceholderKind::Digits;
constexpr auto L = PlaceholderKind::Line;
constexpr auto M = PlaceholderKind::MultiLine;

// Gives the regex group for one placeholder. Each kind yields exactly one capturing group, because
// compile() pairs names with groups by position; a second group inside one of them would shift
// every value after it. All kinds need at least one character, so a sentence whose value is empty
// does not match.
const char* group_for(PlaceholderKind kind) {
    switch (kind) {
        // Takes whole numbers without separators: 1234 fits, while 1.234 or -5 does not.
        case PlaceholderKind::Digits: return R"((\d+))";
        // Stops at a line feed, so the value cannot run on into a following paragraph of the
        // sentence.
        case PlaceholderKind::Line: return R"(([^\n]+))";
        // Uses [\s\S] because a plain dot does not match a line feed by default; paths and titles
        // of this kind may contain line breaks.
        case PlaceholderKind::MultiLine: return R"(([\s\S]+))";
    }
    // Reached only with a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new kind is left out.
    return "";
}

// Looks the placeholder up by name in the row's own list. A name that is not listed, for instance
// through a typing slip in the table, counts as Line, so a count would then accept any text on one
// line instead of digits only.
PlaceholderKind kind_of(const DynamicUiPattern& row, std::string_view name) {
    for (const auto& p : row.placeholders) {
        if (name == p.name) return p.kind;
    }
    return PlaceholderKind::Line;
}

// A table row made ready for matching. row is not owned and points into the static table; names[i]
// belongs to the i-th capturing group of pattern, so the two must be built together.
struct CompiledRow {
    const DynamicUiPattern* row;
    std::vector<std::string> names;  // in the order of the groups
    std::unique_ptr<text::Pcre2Pattern> pattern;
};

// Builds the regex from left to right: placeholders become groups, everything else is matched
// literally. For example "SEO görselleri: {done}/{total}" becomes "SEO görselleri\: (\d+)\/(\d+)"
// with the names done and total. Every opening brace in a template must have a closing one after
// it, since the search for the end of the name has no other way out.
CompiledRow compile(const DynamicUiPattern& row) {
    CompiledRow compiled{&row, {}, nullptr};
    std::string regex;
    const std::string_view sentence(row.sentence);
    for (size_t i = 0; i < sentence.size(); ++i) {
        const char c = sentence[i];
        if (c == '{') {
            const size_t close = sentence.find('}', i);
            const std::string name(sentence.substr(i + 1, close - i - 1));
            regex += group_for(kind_of(row, name));
            compiled.names.push_back(name);
            // Moves to the closing brace; the loop's own increment then steps past it, so neither
            // the name nor the brace enters the regex as literal text.
            i = close;
            continue;
        }
        // A backslash before ASCII punctuation makes it literal in PCRE2, which the full stops,
        // question marks and brackets of a sentence need. Letters and digits must stay bare,
        // because a backslash would give many of them a special meaning (d would become any
        // digit). Bytes from 0x80 up are parts of UTF-8 characters such as ş or •, and a backslash
        // between them would split the character. The cast keeps those bytes from comparing as
        // negative where char is signed.
        const bool ascii_punct = static_cast<unsigned char>(c) < 0x80 && !ascii_is_alnum(c) &&
                                 c != ' ' && c != '\n';
        if (ascii_punct) regex.push_back('\\');
        regex.push_back(c);
    }
    // Held through a pointer, so the compiled pattern stays where it is when the vector of rows
    // grows and moves its elements.
    compiled.pattern = std::make_unique<text::Pcre2Pattern>(regex);
    return compiled;
}

// Compiles the whole table on the first call and returns the same vector afterwards.
// Initialisation of a local static runs once even if several threads arrive together; the others
// wait for it. The order of the table is kept, and matching relies on that.
const std::vector<CompiledRow>& compiled_rows() {
    static const std::vector<CompiledRow> rows = [] {
        std::vector<CompiledRow> out;
        // The reference must be to the table's own element, not to a copy, since compile() stores
        // its address.
        for (const auto& row : dynamic_ui_patterns()) out.push_back(compile(row));
        return out;
    }();
    return rows;
}

}  // namespace

// Returns the one table, built on first use and kept until the program ends, so pointers to its
// rows stay valid.
const std::vector<DynamicUiPattern>& dynamic_ui_patterns() {
    // Each row holds the sentence, its message key and the kinds of its placeholders. The sentence
    // must equal the displayed text to the letter, including quotes, bullets, the single-character
    // ellipsis and line breaks; when the wording changes where it is produced, the row has to
    // change with it or the text is no longer recognised. Names in braces become the parameter
    // names of the match. Put a narrower sentence before a wider one that could also fit it, above
    // all when the wider one starts with a Line placeholder.
    static const std::vector<DynamicUiPattern> rows = {
        {"{count} ürünün değişiklikleri hazırlandı.\n\nShopify'a göndermek için üstteki 'Değişiklikleri Shopify'a Uygula' düğmesini kullanın.",
         "runtime.product_excel_prepared", {{"count", D}}},
        {"{count} görselin değişiklikleri hazırlandı.\n\nShopify'a göndermek için üstteki 'Değişiklikleri Shopify'a Uygula' düğmesini kullanın.",
         "runtime.media_excel_prepared", {{"count", D}}},
        {"Yalnız seçilen {count} ürün dışa aktarıldı.\n\n{path}", "runtime.export_selected_products",
         {{"count", D}, {"path", M}}},
        {"Yalnız seçilen {count} görsel dışa aktarıldı.\n\n{path}", "runtime.export_selected_images",
         {{"count", D}, {"path", M}}},
        {"{count} görsel incelendi. Öneri Nedeni sütunu değişiklik gerekçesini gösterir.\n\n{path}",
         "runtime.suggested_images_exported", {{"count", D}, {"path", M}}},
        {"{count} bekleyen koleksiyon değişikliği silinecek.\n\nShopify'da uygulanmış hiçbir veri geri alınmayacak. Devam edilsin mi?",
         "runtime.discard_collections_confirm", {{"count", D}}},
        {"{count} üründeki bekleyen değişiklikler silinsin mi?\n\nShopify'da hiçbir şey değişmeyecek.",
         "runtime.discard_products_confirm", {{"count", D}}},
        {"{count} görseldeki bekleyen değişiklikler silinsin mi?\n\nShopify'da hiçbir şey değişmeyecek.",
         "runtime.discard_images_confirm", {{"count", D}}},
        {"'{title}' bekleyen değişikliklere eklendi.\n\nShopify'a göndermek için 'Değişiklikleri Shopify'a Uygula' butonuna bas.",
         "runtime.collection_staged", {{"title", M}}},
        {"Başarılı kayıt: {ok}\nBekleyen kayıt: {pending}\n\nBaşarıyla yazılan kayıtlar Shopify'da kalır; kalanlar bekleyen değişikliklerde tutuldu.",
         "runtime.apply_cancelled_products", {{"ok", D}, {"pending", D}}},
        {"Başarılı: {ok}\nBekleyen: {pending}\n\nBaşarıyla yazılan görseller Shopify'da kalır; kalanlar bekleyen değişikliklerde tutuldu.",
         "runtime.apply_cancelled_images", {{"ok", D}, {"pending", D}}},
        {"Başarılı: {ok}\nBekleyen: {pending}\n\nBaşarıyla yazılan koleksiyonlar Shopify'da kalır; kalanlar bekleyen değişikliklerde tutuldu.",
         "runtime.apply_cancelled_collections", {{"ok", D}, {"pending", D}}},
        {"Koleksiyon seçmediniz. Tüm {count} koleksiyon dışa aktarılsın mı?", "runtime.collection_export_all_confirm",
         {{"count", D}}},
        {"{count} koleksiyonda ekrandan hazırlanmış değişiklik var.\n\nExcel'deki değerler bu koleksiyonlarda son değişiklik olarak kullanılsın mı?",
         "runtime.collection_excel_conflicts", {{"count", D}}},
        {"{total} koleksiyon • {created} yeni • {changed} değişiklik", "runtime.collection_preview_count",
         {{"total", D}, {"created", D}, {"changed", D}}},
        {"Ürün/varyant güncelleme • {done}/{total}", "runtime.progress_product_variants", {{"done", D}, {"total", D}}},
        {"Görsel güncelleme • {done}/{total}", "runtime.progress_images", {{"done", D}, {"total", D}}},
        {"Koleksiyon işlemi • {done}/{total}", "runtime.progress_collections", {{"done", D}, {"total", D}}},
        {"{count} ürün Excel'e aktarıldı", "runtime.activity_export_products", {{"count", D}}},
        {"{count} görsel Excel'e aktarıldı", "runtime.activity_export_images", {{"count", D}}},
        {"{count} koleksiyon Excel'e aktarıldı", "runtime.activity_export_collections", {{"count", D}}},
        {"{count} görsel için öneri Excel'i hazır", "runtime.activity_suggested_images", {{"count", D}}},
        {"{count} varyant güncellendi", "runtime.variant_updated_count", {{"count", D}}},
        {"{field} referans alanıdır ve burada değiştirilmez.", "runtime.readonly_reference_field", {{"field", L}}},
        {"{title} Shopify'a gönderiliyor", "runtime.collection_sending", {{"title", L}}},
        {"{count} kayıt Excel dosyasına hazırlanıyor…", "runtime.records_excel_preparing", {{"count", D}}},
        {"{count} kayıt hazırlanıyor", "runtime.records_preparing", {{"count", D}}},
        {"{count} ürün Excel dosyasına hazırlanıyor…", "runtime.product_excel_preparing", {{"count", D}}},
        {"{count} ürün/varyant kaydı güvenli biçimde güncelleniyor…", "runtime.product_records_updating", {{"count", D}}},
        {"{count} görsel Excel dosyasına hazırlanıyor…", "runtime.image_excel_preparing", {{"count", D}}},
        {"{count} görsel için öneriler hazırlanıyor…", "runtime.image_suggestions_preparing", {{"count", D}}},
        {"{count} görsel güvenli biçimde güncelleniyor…", "runtime.image_records_updating", {{"count", D}}},
        {"{count} koleksiyon Excel dosyasına hazırlanıyor…", "runtime.collection_excel_preparing", {{"count", D}}},
        {"{count} koleksiyon güvenli biçimde güncelleniyor…", "runtime.collection_records_updating", {{"count", D}}},
        {"Görsel satırları karşılaştırılıyor • {done}/{total}", "runtime.image_rows_comparing", {{"done", D}, {"total", D}}},
        {"Koleksiyon satırları karşılaştırılıyor • {done}/{total}", "runtime.collection_rows_comparing",
         {{"done", D}, {"total", D}}},
        // Progress lines of the catalog synchronisations, formatted in the core.
        {"Okunan ürünler: {done}/{total}", "sync.progress_read_products", {{"done", D}, {"total", D}}},
        {"Okunan koleksiyonlar: {done}/{total}", "sync.progress_read_collections", {{"done", D}, {"total", D}}},
        {"Değişen ürünler: {done}/{total}", "sync.progress_changed_products", {{"done", D}, {"total", D}}},
        {"Değişen koleksiyonlar: {done}/{total}", "sync.progress_changed_collections", {{"done", D}, {"total", D}}},
        {"SEO için değişen ürünler: {done}/{total}", "sync.progress_changed_seo_products", {{"done", D}, {"total", D}}},
        {"SEO görselleri: {done}/{total}", "sync.progress_seo_images", {{"done", D}, {"total", D}}},
        {"Çok varyantlı ürünler: {done}/{total}", "sync.progress_many_variant_products", {{"done", D}, {"total", D}}},
        {"Çok görselli ürünler: {done}/{total}", "sync.progress_many_image_products", {{"done", D}, {"total", D}}},
        {"{count} ürün yerel veritabanına kaydedildi", "sync.saved_products", {{"count", D}}},
        {"{count} koleksiyon yerel veritabanına kaydedildi", "sync.saved_collections", {{"count", D}}},
        {"{count} ürün temizleme analizi için kaydedildi", "sync.saved_cleaner_products", {{"count", D}}},
        // What the store client reports: a throttle wait, Shopify's refusal of a read.
        {"Shopify yoğunluk sınırı • {seconds} sn bekleniyor, işlem devam edecek…", "store.throttle_wait",
         {{"seconds", L}}},
        {"GraphQL hatası: {errors}", "store.graphql_error", {{"errors", M}}},
        // The storefront scan: the checks the crawler words, its progress and its export.
        {"HTTP {status} • açık bir kural okunamadı",
         "runtime.storefront_robots_unread", {{"status", D}}},
        {"Erişilebilir • {count} URL okundu",
         "runtime.storefront_sitemap_read", {{"count", D}}},
        {"Erişilebilir • {count} URL okundu • {children} alt sitemap",
         "runtime.storefront_sitemap_read_children", {{"count", D}, {"children", D}}},
        {"Erişilebilir • {count} URL okundu • boyut sınırında kesildi, eksik okundu",
         "runtime.storefront_sitemap_cut", {{"count", D}}},
        {"Erişilebilir • {count} URL okundu • {children} alt sitemap • boyut sınırında kesildi, eksik okundu",
         "runtime.storefront_sitemap_cut_children", {{"count", D}, {"children", D}}},
        {"HTTP {status} • bağlantı kurulamadı",
         "runtime.storefront_sitemap_connect", {{"status", D}}},
        {"HTTP {status} • zaman aşımı",
         "runtime.storefront_sitemap_timeout", {{"status", D}}},
        {"HTTP {status} • güvenli bağlantı kurulamadı",
         "runtime.storefront_sitemap_tls", {{"status", D}}},
        {"HTTP {status} • yanıt yarıda kesildi",
         "runtime.storefront_sitemap_broken", {{"status", D}}},
        {"HTTP {status} • adres desteklenmiyor",
         "runtime.storefront_sitemap_refused", {{"status", D}}},
        {"İstek başarısız: {error}",
         "runtime.storefront_request_failed", {{"error", L}}},
        {"{chain} • 10'dan fazla yönlendirme izlenmedi • hedef: {url}",
         "runtime.storefront_redirect_too_many", {{"chain", L}, {"url", L}}},
        {"{chain} • yönlendirme döngüsü izlenmedi • hedef: {url}",
         "runtime.storefront_redirect_loop", {{"chain", L}, {"url", L}}},
        {"{chain} • mağaza dışına yönlendirme izlenmedi • hedef: {url}",
         "runtime.storefront_redirect_other_site", {{"chain", L}, {"url", L}}},
        {"{chain} • şifresiz http adresine yönlendirme izlenmedi • hedef: {url}",
         "runtime.storefront_redirect_insecure", {{"chain", L}, {"url", L}}},
        {"{chain} • desteklenmeyen adres türüne yönlendirme izlenmedi • hedef: {url}",
         "runtime.storefront_redirect_unsupported", {{"chain", L}, {"url", L}}},
        {"{chain} • kullanıcı bilgisi içeren adrese yönlendirme izlenmedi • hedef: {url}",
         "runtime.storefront_redirect_credentials", {{"chain", L}, {"url", L}}},
        {"{chain} • geçersiz yönlendirme adresi izlenmedi • hedef: {url}",
         "runtime.storefront_redirect_bad_address", {{"chain", L}, {"url", L}}},
        {"{chain} • son: {url}",
         "runtime.storefront_redirected", {{"chain", L}, {"url", L}}},
        {"Farklı URL: {url}",
         "runtime.storefront_canonical_other", {{"url", L}}},
        {"{count} adet H1 • {headings}",
         "runtime.storefront_h1_several", {{"count", D}, {"headings", L}}},
        {"{count} alternatif • {languages}",
         "runtime.storefront_hreflang", {{"count", D}, {"languages", L}}},
        {"{count} aynı-domain HTML linki bulundu.",
         "runtime.storefront_internal_links", {{"count", D}}},
        {"{pages} sayfa • {findings} bulgu",
         "runtime.storefront_scan_summary", {{"pages", D}, {"findings", D}}},
        {"Canlı SEO • {done}/{total} • {url}",
         "runtime.storefront_scan_progress", {{"done", D}, {"total", D}, {"url", L}}},
        {"Canlı tarama bulguları Excel'e aktarıldı.\n\n{path}",
         "runtime.storefront_excel_exported", {{"path", M}}},
    };
    return rows;
}

// Builds the compiled rows ahead of time, so that the first lookup does not bear the cost of
// compiling them all. Calling it is optional and repeating it does nothing more, since matching
// goes through the same static.
void compile_dynamic_ui_patterns() { (void)compiled_rows(); }

// Finds the row for a displayed text. "Görsel güncelleme • 3/12" gives the key
// runtime.progress_images with done = "3" and total = "12"; the values stay text and are not
// converted to numbers. A text that fits no row costs a try of every pattern and yields nullopt.
std::optional<DynamicMatch> match_dynamic_ui_text(std::string_view input) {
    // The patterns run on this result rather than on the raw input, so the captured values come
    // from it too. It is kept in a local because every row is tried against the same text.
    const std::string subject = text::valid_utf8(input);
    for (const auto& compiled : compiled_rows()) {
        auto captures = compiled.pattern->full_match(subject);
        if (!captures) continue;
        DynamicMatch match{compiled.row->message_key, {}};
        // Pairs the i-th name with the i-th capture, so the list of captures has to begin with the
        // first placeholder's group, not with the whole match. The second bound keeps the index
        // inside the list if it is shorter than the names. Should a template use one name twice,
        // the later value replaces the earlier.
        for (size_t i = 0; i < compiled.names.size() && i < captures->size(); ++i) {
            match.params.insert_or_assign(compiled.names[i], (*captures)[i]);
        }
        return match;
    }
    return std::nullopt;
}

}  // namespace tessellor
