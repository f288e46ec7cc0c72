/*
 * Turns parsed JSON into a manifest whose fields the updater can use without checking them again.
 * The helpers read leniently, giving an empty text, 0 or false for a missing or unusable value,
 * and from_dict() then rejects those results where a field is required. That a manifest belongs to
 * the right channel is left to the fetching code.
 */
#include "catalog_core/updater/update_manifest.h"

#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/updater/update_error.h"
#include "catalog_core/updater/update_version.h"

#include <boost/json.hpp>

#include <charconv>
#include <cmath>

namespace tessellor {
namespace {

// A field as text: strings trimmed, numbers in their shortest form, nothing empty.
std::string text_field(const boost::json::object& data, const char* name) {
    const auto* value = data.if_contains(name);
    return value ? normalize_excel_text(*value) : std::string();
}

// A whole number of a JSON number (a fraction cut off) or of a string
// holding one; 0 for anything else.
std::int64_t whole_number(const boost::json::value* value) {
    if (!value) return 0;
    if (value->is_int64()) return value->get_int64();
    if (value->is_uint64()) {
        // Values above INT64_MAX would not fit the result, so they count as unusable.
        return value->get_uint64() > std::uint64_t(INT64_MAX) ? 0 : std::int64_t(value->get_uint64());
    }
    if (value->is_double()) {
        const double d = std::trunc(value->get_double());
        // The bound lies below 2^63 (about 9.22e18), which keeps the cast defined; infinity and
        // NaN give 0. A value of 12.9 becomes 12.
        return std::isfinite(d) && std::fabs(d) < 9.0e18 ? static_cast<std::int64_t>(d) : 0;
    }
    if (!value->is_string()) return 0;
    std::string text = text::trim_space(std::string_view(value->get_string()));
    // from_chars does not accept a leading plus sign, so "+42" is read as "42".
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole string must be consumed: "42" gives 42, while "42.5" and "42 MB" give 0.
    return (error == std::errc() && end == text.data() + text.size() && !text.empty()) ? number : 0;
}

// Present with any value other than false, null, 0, an empty string, array or object.
bool truthy(const boost::json::value* value) {
    if (!value) return false;
    switch (value->kind()) {
        case boost::json::kind::null: return false;
        case boost::json::kind::bool_: return value->get_bool();
        case boost::json::kind::int64: return value->get_int64() != 0;
        case boost::json::kind::uint64: return value->get_uint64() != 0;
        case boost::json::kind::double_: return value->get_double() != 0.0;
        case boost::json::kind::string: return !value->get_string().empty();
        case boost::json::kind::array: return !value->get_array().empty();
        case boost::json::kind::object: return !value->get_object().empty();
    }
    return false;
}

// Capital letters are refused, so callers lower-case the text first.
bool is_sha256_hex(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

UpdateManifest UpdateManifest::from_dict(const boost::json::value& data) {
    if (!data.is_object()) throw UpdateError("Update manifest must be a JSON object.");
    const boost::json::object& object = data.get_object();
    UpdateManifest manifest;
    // All fields are read before the first check. A missing notes or mandatory field is accepted
    // and leaves an empty text or false.
    manifest.version = text_field(object, "version");
    manifest.channel = text_field(object, "channel");
    manifest.installer_url = text_field(object, "installer_url");
    manifest.installer_sha256 = ascii_lower(text_field(object, "installer_sha256"));
    manifest.size_bytes = whole_number(object.if_contains("size_bytes"));
    manifest.notes = text_field(object, "notes");
    manifest.mandatory = truthy(object.if_contains("mandatory"));

    if (manifest.version.empty() || manifest.channel.empty()) {
        throw UpdateError("Update manifest version/channel missing.");
    }
    // Stores the trimmed form, which later goes into file names.
    manifest.version = _validated_version(manifest.version);
    if (!ascii_lower(manifest.installer_url).starts_with("https://")) {
        throw UpdateError("Update installer URL must use HTTPS.");
    }
    if (!is_sha256_hex(manifest.installer_sha256)) throw UpdateError("Update installer SHA-256 is invalid.");
    // The lower bound also catches a size that was missing or unreadable, since whole_number()
    // gives 0 for it. The upper bound keeps the download's body limit, size plus two blocks, small
    // enough not to overflow.
    if (manifest.size_bytes < 1 || manifest.size_bytes > UPDATE_INSTALLER_MAX_BYTES) {
        throw UpdateError("Update installer size is invalid.");
    }
    return manifest;
}

}  // namespace tessellor
