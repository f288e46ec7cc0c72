#pragma once
// SHA-256 of a byte string as 64 lower-case hexadecimal digits.

#include <string>
#include <string_view>

namespace tessellor {

std::string sha256_hex(std::string_view bytes);

// The same for bytes that arrive in parts.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void update(std::string_view bytes);
    // The digest of everything given so far; the stream is spent afterwards.
    std::string hex_digest();

private:
    void* context_;
};

}  // namespace tessellor
