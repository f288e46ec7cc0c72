/*
 * Makes random write keys and keeps one per slot inside the plan itself, so later calls with that
 * plan find the stored key before a new one is made.
 */
#include "catalog_core/pending/write_keys.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/unicode_text.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace tessellor {

std::string new_write_key(std::string_view slot) {
    std::array<unsigned char, 18> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("Güvenli rastgele yazma anahtarı üretilemedi.");
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string key = "tl54-";
    key.append(slot);
    key.push_back('-');
    for (unsigned char byte : bytes) {
        // High half first: byte 0x4F gives "4", then "f".
        key.push_back(HEX[byte >> 4]);
        key.push_back(HEX[byte & 0x0F]);
    }
    return key;
}

std::string _pending_write_key(json::object& plan, std::string_view slot) {
    auto* keys = plan["_write_keys"].if_object();
    // A "_write_keys" that is absent or not an object is replaced by an empty object, so the slot
    // can be stored.
    if (!keys) {
        plan["_write_keys"] = json::object();
        keys = &plan["_write_keys"].as_object();
    }
    std::string key = text::trim_space(json::get_string(*keys, slot));
    if (!key.empty()) return key;
    key = new_write_key(slot);
    (*keys)[slot] = key;
    return key;
}

}  // namespace tessellor
