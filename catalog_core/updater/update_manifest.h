#pragma once
// The update manifest: a JSON object naming the newest build of a channel,
// its installer's address, SHA-256 digest and exact size.

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>

namespace tessellor {

// The largest manifest read, and the largest installer accepted.
inline constexpr std::size_t UPDATE_MANIFEST_MAX_BYTES = 262144;
inline constexpr std::int64_t UPDATE_INSTALLER_MAX_BYTES = 262144000;

struct UpdateManifest {
    std::string version;
    std::string channel;
    std::string installer_url;
    std::string installer_sha256;  // lower case
    std::int64_t size_bytes = 0;
    std::string notes;
    bool mandatory = false;

    // Validates a parsed manifest, first failure winning; raises UpdateError.
    static UpdateManifest from_dict(const boost::json::value& data);
    bool operator==(const UpdateManifest&) const = default;
};

}  // namespace tessellor
