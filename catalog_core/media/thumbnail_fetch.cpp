/*
 * Downloads image bytes through the HTTP client and keeps made thumbnails in a folder. The two
 * halves do not call each other: the caller asks the cache, fetches on a miss and writes back what
 * it made. The cache holds no index in memory, so each call works from the folder as it is on
 * disk.
 */
#include "catalog_core/media/thumbnail_fetch.h"

#include "catalog_core/base/sha256.h"
#include "catalog_core/net/http_client.h"
#include "catalog_core/platform/platform.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace tessellor {

namespace fs = std::filesystem;

namespace {

constexpr const char* THUMBNAIL_FILE_SUFFIX = ".thumb";

}  // namespace

std::string fetch_thumbnail_bytes(const std::string& address, const ThumbnailFetchLimits& limits) {
    http::Request request;
    request.method = "GET";
    request.url = address;
    request.headers = {{"User-Agent", THUMBNAIL_USER_AGENT}};
    request.connect_timeout = limits.timeout;
    request.stall_timeout = limits.timeout;
    request.total_timeout = limits.timeout;
    request.max_body_bytes = limits.max_bytes;
    // Without this, a body over the cap would throw too_large instead of returning its first
    // max_bytes.
    request.cut_at_cap = true;
    request.max_redirects = limits.max_redirects;
    request.ca_file = limits.ca_file;
    http::Response response = http::perform(request);
    // A redirect still unanswered after max_redirects hops arrives here as a 3xx and throws too.
    if (response.status < 200 || response.status > 299) {
        throw std::runtime_error("image address answered HTTP " + std::to_string(response.status));
    }
    return std::move(response.body);
}

ThumbnailDiskCache::ThumbnailDiskCache(fs::path folder, std::size_t max_files, std::size_t max_file_bytes)
    : folder_(std::move(folder)), max_files_(max_files), max_file_bytes_(max_file_bytes) {}

fs::path ThumbnailDiskCache::file_of(const std::string& address) const {
    return folder_ / (sha256_hex(address) + THUMBNAIL_FILE_SUFFIX);
}

std::optional<std::string> ThumbnailDiskCache::read(const std::string& address) const {
    const fs::path path = file_of(address);
    std::error_code error;
    const auto size = fs::file_size(path, error);
    // The error is tested first, since file_size then returns a huge value. Zero counts as a miss,
    // matching write(), which refuses empty bytes.
    if (error || size == 0 || size > max_file_bytes_) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(in.gcount()) != bytes.size()) return std::nullopt;
    return bytes;
}

bool ThumbnailDiskCache::write(const std::string& address, const std::string& bytes) const {
    if (bytes.empty() || bytes.size() > max_file_bytes_) return false;
    try {
        platform::create_private_directories(folder_);
        platform::save_file_atomically(file_of(address), bytes);
    } catch (const std::exception&) {
        return false;
    }
    // Runs after the save so that the new file is counted; the result reports the save alone.
    prune();
    return true;
}

void ThumbnailDiskCache::prune() const {
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        // Other files in the folder are neither counted nor removed.
        if (it->path().extension() != THUMBNAIL_FILE_SUFFIX) continue;
        std::error_code time_error;
        const auto written = it->last_write_time(time_error);
        if (!time_error) files.emplace_back(written, it->path());
    }
    if (files.size() <= max_files_) return;
    std::sort(files.begin(), files.end());
    // With 303 files and a limit of 300, i runs over 0, 1 and 2, the oldest by write time. Adding
    // to i avoids an unsigned subtraction; a failed removal does not end the loop.
    for (std::size_t i = 0; i + max_files_ < files.size(); ++i) fs::remove(files[i].second, error);
}

}  // namespace tessellor
