// Token protection outside Windows: AES-256-GCM under a random 32-byte key
// that belongs to the user. The key lives in the Secret Service when a
// session bus offers one, else in a key file readable only by the user in
// the data folder. Stored form: "tlsec1:" + Base64(nonce | ciphertext | tag).
#include "catalog_core/platform/platform.h"

#include "catalog_core/base/base64.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/text/unicode_text.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#ifdef TL_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessellor::platform {
namespace {

// unprotect_token chooses how to read a stored value by its prefix, so changing this text would
// make values already stored unrecognised.
constexpr std::string_view PROTECTED_PREFIX = "tlsec1:";
// Values with this prefix are read as Base64 without any key; protect_token writes only the other
// prefix.
constexpr std::string_view FALLBACK_PREFIX = "fallback:";
constexpr size_t KEY_BYTES = 32;
// This is the default nonce length of GCM in OpenSSL, so seal and open_sealed set no length;
// another size would need that extra call in both.
constexpr size_t NONCE_BYTES = 12;
constexpr size_t TAG_BYTES = 16;
constexpr const char* KEY_FILE_NAME = ".account_token_key";
// Authenticated with each token but not stored in it. Changing the text would make all tokens
// sealed before fail to open.
constexpr const char* ASSOCIATED_DATA = "Tessellor account token v1";

// user_key holds this lock through lookup, creation and caching. key_cache has no lock of its own,
// and two threads must not each make a key.
std::mutex& key_mutex() {
    static std::mutex m;
    return m;
}

// Keys already read, by where they live.
std::map<std::string, std::string>& key_cache() {
    static std::map<std::string, std::string> cache;
    return cache;
}

std::string random_bytes(size_t n) {
    std::string out(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) {
        throw std::runtime_error("no secure random bytes");
    }
    return out;
}

// Accepts only text that decodes to exactly 32 bytes. A key file holds 44 Base64 characters and a
// newline, which the loop strips first.
std::optional<std::string> decode_key(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    auto key = base64_decode(text);
    if (!key || key->size() != KEY_BYTES) return std::nullopt;
    return key;
}

#ifdef TL_HAVE_LIBSECRET
// The lookup and the store must pass the same two attributes, or a stored key would not be found
// again.
const SecretSchema* key_schema() {
    static const SecretSchema schema = {
        "com.kestrova.Tessellor.AccountTokenKey",
        SECRET_SCHEMA_NONE,
        {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SecretSchemaAttributeType(0)}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// The key from the Secret Service; nothing when the service cannot be used.
std::optional<std::string> secret_service_key(bool create) {
    GError* error = nullptr;
    gchar* stored = secret_password_lookup_sync(key_schema(), nullptr, &error, "application", "Tessellor", "purpose",
                                                "account-token-key", nullptr);
    // A failed lookup ends here, so no new key is stored over one that may exist. It also leaves
    // error null for the store call, as GLib requires.
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    if (stored) {
        auto key = decode_key(stored);
        secret_password_free(stored);
        // Stored text that is no valid key gives nothing and is not overwritten; user_key then
        // turns to the key file.
        return key;
    }
    if (!create) return std::nullopt;
    const std::string key = random_bytes(KEY_BYTES);
    // The service takes a C string, and raw key bytes may contain a zero that would cut it short.
    const std::string text = base64_encode(key);
    const gboolean ok = secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, "Tessellor account token key",
                                                   text.c_str(), nullptr, &error, "application", "Tessellor", "purpose",
                                                   "account-token-key", nullptr);
    if (error) g_error_free(error);
    if (!ok) return std::nullopt;
    return key;
}
#endif

// Atomic because take_token_key_notice reads and clears it without holding key_mutex.
std::atomic<bool>& key_replaced_flag() {
    static std::atomic<bool> flag{false};
    return flag;
}

// Missing and damaged are kept apart because a missing file is made only on request, while a
// damaged one is replaced in either case.
enum class KeyFileState { missing, damaged, readable };

struct KeyFile {
    KeyFileState state = KeyFileState::missing;
    std::string key;
};

KeyFile read_key_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // Only a file known to be absent counts as missing. One that exists but cannot be opened
        // throws, so a passing read error never leads to a new key.
        if (!std::filesystem::exists(path, ec) && !ec) return {};
        throw std::runtime_error("cannot read the token key file");
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (auto key = decode_key(text.str())) return {KeyFileState::readable, std::move(*key)};
    return {KeyFileState::damaged, {}};
}

std::string new_key_text(std::string& key) {
    key = random_bytes(KEY_BYTES);
    return base64_encode(key) + "\n";
}

// A first key file, made once: a file made meanwhile by another thread or
// process wins and is read instead (the temporary file is linked, never
// renamed over an existing key).
std::optional<std::string> create_key_file(const std::filesystem::path& path) {
    platform::create_private_directories(path.parent_path());
    std::string key;
    const std::string text = new_key_text(key);
    std::string suffix;
    // One digit per random byte, from its low half: 0x3C gives "c", so the suffix has 8 digits.
    for (unsigned char c : random_bytes(8)) suffix += "0123456789abcdef"[c & 15];
    const std::filesystem::path tmp = path.string() + "." + suffix + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create the token key file");
    // A short write counts as failure, and the data is flushed before the link, so the final name
    // never leads to a half-written key.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link fails with EEXIST when the name is taken, where rename would replace the other key.
    const bool linked = written && ::link(tmp.c_str(), path.c_str()) == 0;
    // Kept before unlink can change it. It describes the link only if that was tried, hence the
    // test of written below.
    const int link_errno = errno;
    ::unlink(tmp.c_str());
    if (linked) return key;
    if (written && link_errno == EEXIST) {
        // The key of the winner must be used, because tokens sealed with ours could not be opened
        // later. If the file does not decode, the throw below follows.
        KeyFile other = read_key_file(path);
        if (other.state == KeyFileState::readable) return other.key;
    }
    throw std::runtime_error("cannot write the token key file");
}

// A damaged key file holds no key anyone can use: a new key replaces it in
// one atomic save, and the user is told to sign in again.
std::string replace_damaged_key_file(const std::filesystem::path& path) {
    std::string key;
    // Saved before the flag is set: if the save throws, no notice is raised and no key is handed
    // out.
    platform::save_file_atomically(path, new_key_text(key));
    key_replaced_flag() = true;
    return key;
}

// The key of the key file: created when missing and `create` is set, and
// replaced when damaged, whatever `create` says.
std::optional<std::string> key_file_key(bool create) {
    const std::filesystem::path path = app_paths().DATA_DIR / KEY_FILE_NAME;
    KeyFile file = read_key_file(path);
    if (file.state == KeyFileState::readable) return file.key;
    if (file.state == KeyFileState::damaged) return replace_damaged_key_file(path);
    if (!create) return std::nullopt;
    return create_key_file(path);
}

// A variable that is set but empty counts as no bus.
bool session_bus_present() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

// The user's key; nothing when there is none and `create` is false.
std::optional<std::string> user_key(bool create) {
    std::lock_guard<std::mutex> guard(key_mutex());
    // The path is also the cache name, so another data folder gets its own entry.
    std::string where = (app_paths().DATA_DIR / KEY_FILE_NAME).string();
#ifdef TL_HAVE_LIBSECRET
    if (session_bus_present()) {
        if (auto it = key_cache().find("secret-service"); it != key_cache().end()) return it->second;
        // When the service gives no key, control goes on to the key file below.
        if (auto key = secret_service_key(create)) {
            key_cache()["secret-service"] = *key;
            return key;
        }
    }
#endif
    // A cached key is returned without reading the file again, so later changes to the file go
    // unseen while the program runs.
    if (auto it = key_cache().find(where); it != key_cache().end()) return it->second;
    auto key = key_file_key(create);
    // A missing key is not cached, so a later call with create set can still make one.
    if (key) key_cache()[where] = *key;
    return key;
}

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::string seal(const std::string& key, const std::string& plain) {
    // GCM must never use a nonce twice under one key, so each call draws a new one; sealing the
    // same token twice gives different results.
    const std::string nonce = random_bytes(NONCE_BYTES);
    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> ctx(EVP_CIPHER_CTX_new());
    std::string out = nonce;
    // Room for all three parts: a 5-byte token gives 12 + 5 + 16 = 33 bytes.
    out.resize(NONCE_BYTES + plain.size() + TAG_BYTES);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int len = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* n = reinterpret_cast<const unsigned char*>(nonce.data());
    // The order matters: the associated data goes in first, with a null output, then the token,
    // and the tag can be read only after the final step. The chain stops at the first failure.
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, n) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(ASSOCIATED_DATA),
                          static_cast<int>(std::char_traits<char>::length(ASSOCIATED_DATA))) == 1 &&
        EVP_EncryptUpdate(ctx.get(), o + NONCE_BYTES, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), o + NONCE_BYTES + len, &len) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TAG_BYTES, o + NONCE_BYTES + plain.size()) == 1;
    if (!ok) throw std::runtime_error("token encryption failed");
    return out;
}

std::optional<std::string> open_sealed(const std::string& key, const std::string& sealed) {
    // Without this check the subtraction below would wrap around for fewer than 28 bytes. Exactly
    // 28 bytes is an empty body.
    if (sealed.size() < NONCE_BYTES + TAG_BYTES) return std::nullopt;
    const size_t body = sealed.size() - NONCE_BYTES - TAG_BYTES;
    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> ctx(EVP_CIPHER_CTX_new());
    std::string plain(body, '\0');
    std::string tag = sealed.substr(NONCE_BYTES + body);
    auto* p = reinterpret_cast<unsigned char*>(plain.data());
    const auto* s = reinterpret_cast<const unsigned char*>(sealed.data());
    int len = 0;
    // The tag must be set before the final step, which compares it. A wrong key, changed bytes or
    // other associated data all fail there.
    const bool ok =
        ctx &&
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), s) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(ASSOCIATED_DATA),
                          static_cast<int>(std::char_traits<char>::length(ASSOCIATED_DATA))) == 1 &&
        EVP_DecryptUpdate(ctx.get(), p, &len, s + NONCE_BYTES, static_cast<int>(body)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TAG_BYTES, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), p + len, &len) == 1;
    // plain already holds decrypted bytes at this point, but they are unproven until the tag
    // matches, so they are dropped on failure.
    if (!ok) return std::nullopt;
    return plain;
}

std::string utf8_or_throw(std::string bytes) {
    // Text that valid_utf8 would alter is refused instead of being returned in changed form.
    if (text::valid_utf8(bytes) != bytes) throw std::runtime_error("stored token is not UTF-8");
    return bytes;
}

}  // namespace

// Reads and clears in one step, so a replacement is reported to one caller only; several before
// the call give a single notice.
bool take_token_key_notice() { return key_replaced_flag().exchange(false); }

std::string protect_token(const std::string& token) {
    // An empty token stays empty and does not cause a key to be made.
    if (token.empty()) return {};
    const auto key = user_key(true);
    if (!key) throw std::runtime_error("no token key");
    return std::string(PROTECTED_PREFIX) + base64_encode(seal(*key, token));
}

std::string unprotect_token(const std::string& stored) {
    if (stored.empty()) return {};
    // This branch never calls user_key, so such values can be read when no key exists.
    if (stored.starts_with(FALLBACK_PREFIX)) {
        auto bytes = base64_decode(std::string_view(stored).substr(FALLBACK_PREFIX.size()));
        if (!bytes) throw std::runtime_error("stored token is not Base64");
        return utf8_or_throw(std::move(*bytes));
    }
    if (stored.starts_with(PROTECTED_PREFIX)) {
        auto sealed = base64_decode(std::string_view(stored).substr(PROTECTED_PREFIX.size()));
        if (!sealed) throw std::runtime_error("stored token is not Base64");
        // Reading does not create a missing key, since a new one could not open an old value. A
        // damaged key file is still replaced here, and the token then fails to open and throws.
        const auto key = user_key(false);
        auto plain = key ? open_sealed(*key, *sealed) : std::nullopt;
        // Another user's, another computer's or a damaged value.
        if (!plain) throw std::runtime_error("Kayıtlı gizli anahtar bu kullanıcı için çözülemedi.");
        return utf8_or_throw(std::move(*plain));
    }
    // "dpapi:" values belong to Windows; anything else is no token of ours.
    return {};
}

}  // namespace tessellor::platform
