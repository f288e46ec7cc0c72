#pragma once
// The download of an image's thumbnail bytes straight from its address (not
// through the store connection, no account needed), and the small folder of
// thumbnails already made, so that an image shown before is not downloaded
// again. No Qt: the bytes are decoded by the caller.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tessellor {

inline constexpr const char* THUMBNAIL_USER_AGENT = "Tessellor/desktop-image-preview";

struct ThumbnailFetchLimits {
    // A longer body is cut there (the decoder then refuses a picture it cannot read whole).
    std::size_t max_bytes = 3'000'000;
    // Connecting, a quiet line and the whole transfer each have this limit.
    std::chrono::milliseconds timeout{12000};
    // Redirects followed (https only, like every request of the client).
    int max_redirects = 5;
    // CA certificates to trust instead of the system's (tests); empty: the default.
    std::filesystem::path ca_file;
};

// GETs the address with the thumbnail User-Agent and returns the body (at
// most max_bytes of it). Throws http::TransportError for a request that
// could not be made and std::runtime_error for a status other than 2xx.
std::string fetch_thumbnail_bytes(const std::string& address, const ThumbnailFetchLimits& limits);

// The folder of made thumbnails: one file per download address, named by the
// address's SHA-256, written under a temporary name and renamed into place,
// so a reader never sees half a file. At most `max_files` are kept (the
// oldest go first). Every failure is quiet: the cache only saves downloads.
class ThumbnailDiskCache {
public:
    explicit ThumbnailDiskCache(std::filesystem::path folder, std::size_t max_files = 300,
                                std::size_t max_file_bytes = 3'000'000);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file_of(const std::string& address) const;
    // The bytes kept for the address; nothing when none are (or they are
    // larger than max_file_bytes).
    std::optional<std::string> read(const std::string& address) const;
    // Keeps the bytes for the address; false when they could not be written.
    bool write(const std::string& address, const std::string& bytes) const;

private:
    void prune() const;

    std::filesystem::path folder_;
    std::size_t max_files_;
    std::size_t max_file_bytes_;
};

}  // namespace tessellor
