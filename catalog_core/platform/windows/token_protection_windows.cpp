// Token protection on Windows: the data-protection interface for the current
// user. Stored form: "dpapi:" + Base64 of the protected bytes. "fallback:"
// values (Base64 of the plain token) are read, never written.
#include "catalog_core/platform/platform.h"
#include "catalog_core/base/base64.h"
#include "catalog_core/platform/windows/wide_text.h"
#include "catalog_core/platform/windows/windows_platform.h"

#include <windows.h>
#include <dpapi.h>

#include <stdexcept>
#include <string_view>

namespace tessellor::platform {
namespace {

// The interface's output buffer, released with LocalFree; a buffer of plain
// text is wiped first.
class OutputBlob {
public:
    explicit OutputBlob(bool wipe) : wipe_(wipe) {}
    OutputBlob(const OutputBlob&) = delete;
    OutputBlob& operator=(const OutputBlob&) = delete;
    ~OutputBlob() {
        if (blob.pbData == nullptr) return;
        if (wipe_) ::SecureZeroMemory(blob.pbData, blob.cbData);
        ::LocalFree(blob.pbData);
    }
    std::string bytes() const { return std::string(reinterpret_cast<const char*>(blob.pbData), blob.cbData); }

    DATA_BLOB blob{0, nullptr};

private:
    bool wipe_;
};

// The interface's input view of some bytes; nothing when they are too long for it.
bool input_blob(std::string_view bytes, DATA_BLOB& blob) {
    if (bytes.size() > MAXDWORD) return false;
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    return true;
}

std::string utf8_token(std::string bytes) {
    if (!win::is_utf8(bytes)) throw std::runtime_error("stored token is not UTF-8");
    return bytes;
}

std::string read_fallback(std::string_view encoded) {
    auto bytes = base64_decode(encoded);
    if (!bytes) throw std::runtime_error("stored token is not Base64");
    return utf8_token(std::move(*bytes));
}

std::string read_dpapi(std::string_view encoded) {
    // Undecodable text is a value the interface cannot read either.
    const auto sealed = base64_decode(encoded);
    DATA_BLOB in{};
    if (!sealed || !input_blob(*sealed, in)) throw std::runtime_error(win::DPAPI_UNPROTECT_FAILED);
    OutputBlob out(true);
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob)) {
        // Another user's or another computer's value, or a damaged one.
        throw std::runtime_error(win::DPAPI_UNPROTECT_FAILED);
    }
    return utf8_token(out.bytes());
}

}  // namespace

std::string _dpapi_protect(const std::string& token) {
    if (token.empty()) return {};
    DATA_BLOB in{};
    OutputBlob out(false);
    if (!input_blob(token, in) ||
        !::CryptProtectData(&in, win::DPAPI_DESCRIPTION, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out.blob)) {
        throw std::runtime_error(win::DPAPI_PROTECT_FAILED);
    }
    return win::DPAPI_PREFIX + base64_encode(out.bytes());
}

std::string _dpapi_unprotect(const std::string& stored) {
    const std::string_view value = stored;
    const std::string_view fallback = win::FALLBACK_PREFIX;
    const std::string_view dpapi = win::DPAPI_PREFIX;
    if (value.empty()) return {};
    if (value.starts_with(fallback)) return read_fallback(value.substr(fallback.size()));
    // Any other form is no token of this system.
    if (!value.starts_with(dpapi)) return {};
    return read_dpapi(value.substr(dpapi.size()));
}

std::string protect_token(const std::string& token) { return _dpapi_protect(token); }
std::string unprotect_token(const std::string& stored) { return _dpapi_unprotect(stored); }
// The data-protection interface keeps its keys itself.
bool take_token_key_notice() { return false; }

}  // namespace tessellor::platform
