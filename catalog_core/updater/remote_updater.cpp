/*
 * Checks whether a channel offers a newer build and brings its installer to disk, giving it the
 * final name only after size and digest agree. check() relies on fetch_manifest(), and the
 * manifest it returns is the input for download_installer(). The download passes through an
 * InstallerSink, which gathers the bytes into blocks, then counts, hashes and writes each one to a
 * ".part" file. A failure inside the sink is stored there and rethrown by the downloader, because
 * the transport only learns that the bytes were refused.
 */
#include "catalog_core/updater/remote_updater.h"

#include "catalog_core/base/json_io.h"
#include "catalog_core/base/sha256.h"
#include "catalog_core/net/http_client.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/updater/update_error.h"
#include "catalog_core/updater/update_version.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <fstream>

namespace tessellor {
namespace fs = std::filesystem;

namespace {

constexpr const char* DEFAULT_CHANNEL = "desktop-beta";
constexpr int MAX_REDIRECTS = 10;

bool is_https(const std::string& url) { return ascii_lower(url).starts_with("https://"); }

// The same number of seconds bounds both connecting and stalling. Callers set their own body
// limit, and the download its body handler, before performing the request.
http::Request update_request(const std::string& url, int timeout) {
    http::Request request;
    request.url = url;
    request.headers = {{"Accept", "application/json, application/octet-stream;q=0.9, */*;q=0.1"},
                       {"Cache-Control", "no-cache"},
                       {"Pragma", "no-cache"},
                       {"User-Agent", UPDATE_USER_AGENT}};
    request.max_redirects = MAX_REDIRECTS;
    request.connect_timeout = std::chrono::seconds(timeout);
    request.stall_timeout = std::chrono::seconds(timeout);
    return request;
}

// The changing value makes each request address differ, so a cache keyed by address does not
// answer with an older manifest. "m.json" gets "?t=..." and "m.json?a=1" gets "&t=...".
std::string with_time_parameter(const std::string& url) {
    return url + (url.find('?') != std::string::npos ? "&" : "?") + "t=" + std::to_string(std::time(nullptr));
}

// The request's failures in the updater's words: a redirect off HTTPS and an
// unreachable service have their own messages; other failures pass on.
[[noreturn]] void raise_transport_failure(const http::TransportError& error, const char* redirect_message) {
    using Kind = http::TransportError::Kind;
    if (error.kind() == Kind::refused_url) throw UpdateError(redirect_message);
    if (error.kind() == Kind::connect || error.kind() == Kind::tls) {
        throw UpdateError(std::string("Update service unavailable: ") + error.what());
    }
    // Callers handle too_large before calling, because here it would leave as a bare
    // TransportError instead of an UpdateError.
    throw error;
}

// Receives the installer's bytes, hashes and writes them in blocks of 1 MiB.
class InstallerSink {
public:
    // The progress callback is kept by reference, so it must outlive the sink.
    InstallerSink(const fs::path& part, const UpdateManifest& manifest, const UpdateProgress& progress)
        : out_(part, std::ios::binary | std::ios::trunc), expected_(manifest.size_bytes), progress_(progress) {
        if (!out_) throw UpdateError("Update download file could not be written.");
        block_.reserve(UPDATE_DOWNLOAD_BLOCK_BYTES);
    }

    // False stops the transfer; the reason is kept for finish().
    bool take(std::string_view part) {
        try {
            while (!part.empty()) {
                // Room is above zero here because a full block is emptied at once. With 1,000,000
                // bytes held and a part of 100,000, room is 48,576: that much completes the block,
                // and the other 51,424 bytes start the next one.
                const std::size_t room = UPDATE_DOWNLOAD_BLOCK_BYTES - block_.size();
                block_.append(part.substr(0, room));
                part.remove_prefix(std::min(room, part.size()));
                if (block_.size() == UPDATE_DOWNLOAD_BLOCK_BYTES) flush_block();
            }
            return true;
        } catch (...) {
            // A write error, an oversized stream or a cancel raised by the progress callback all
            // end up here, to be rethrown after the transport has returned.
            failure_ = std::current_exception();
            return false;
        }
    }

    std::exception_ptr failure() const { return failure_; }

    // The digest once the stream ended; raises when the count is not the size.
    std::string finish() {
        // The last block is usually shorter than 1 MiB and still has to be counted, hashed and
        // written. An empty body skips this and fails the size comparison below.
        if (!block_.empty()) flush_block();
        // Closing comes before the check because buffered bytes may fail only when they are
        // flushed. It also releases the file before the caller renames it.
        out_.close();
        if (!out_) throw UpdateError("Update download file could not be written.");
        if (received_ != expected_) {
            throw UpdateError("Update size mismatch (" + std::to_string(received_) +
                              " != " + std::to_string(expected_) + ").");
        }
        return digest_.hex_digest();
    }

private:
    void flush_block() {
        // One block of excess is tolerated here and left to the exact comparison in finish(). With
        // 1,500,000 bytes expected the limit is 2,548,576, so the third full block (3,145,728)
        // stops the transfer before it is written.
        received_ += static_cast<std::int64_t>(block_.size());
        if (received_ > expected_ + static_cast<std::int64_t>(UPDATE_DOWNLOAD_BLOCK_BYTES)) {
            throw UpdateError("Downloaded update is larger than expected.");
        }
        digest_.update(block_);
        out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
        if (!out_) throw UpdateError("Update download file could not be written.");
        block_.clear();
        // Capped so that bytes within the tolerated excess never show as more than the whole.
        if (progress_) progress_(std::min(received_, expected_), expected_);
    }

    std::ofstream out_;
    Sha256Stream digest_;
    std::string block_;
    std::int64_t received_ = 0;
    std::int64_t expected_;
    const UpdateProgress& progress_;
    std::exception_ptr failure_;
};

// The error_code overload reports failure without throwing, so a cleanup in a catch block cannot
// replace the exception being handled.
void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

std::string installer_file_name(const std::string& version) { return "Tessellor-Setup-v" + version + ".exe"; }

RemoteUpdater::RemoteUpdater(std::string manifest_url, std::string channel, int timeout)
    : manifest_url_(text::trim_space(manifest_url)),
      channel_(text::trim_space(channel)),
      timeout_(std::max(5, timeout)) {
    // A channel of nothing but blanks is empty after trimming and gets the default as well.
    if (channel_.empty()) channel_ = DEFAULT_CHANNEL;
    if (!is_https(manifest_url_)) throw UpdateError("Update manifest URL must use HTTPS.");
}

UpdateManifest RemoteUpdater::fetch_manifest() const {
    http::Request request = update_request(with_time_parameter(manifest_url_), timeout_);
    request.max_body_bytes = UPDATE_MANIFEST_MAX_BYTES;
    http::Response response;
    try {
        response = http::perform(request);
    } catch (const http::TransportError& error) {
        if (error.kind() == http::TransportError::Kind::too_large) {
            throw UpdateError("Update manifest is unexpectedly large.");
        }
        raise_transport_failure(error, "Update manifest redirected away from HTTPS.");
    }
    if (!response.effective_url.empty() && !is_https(response.effective_url)) {
        throw UpdateError("Update manifest redirected away from HTTPS.");
    }
    if (response.status < 200 || response.status >= 300) {
        throw UpdateError("Update manifest HTTP " + std::to_string(response.status) + ".");
    }
    std::optional<json::value> parsed;
    // Text that is not valid UTF-8 is not parsed at all and ends in the same error as a parse
    // without a result.
    if (text::is_valid_utf8(response.body)) parsed = json::parse(response.body);
    if (!parsed) throw UpdateError("Update manifest JSON is invalid.");
    UpdateManifest manifest = UpdateManifest::from_dict(*parsed);
    // The comparison is exact, so a difference in letter case is a mismatch too.
    if (manifest.channel != channel_) throw UpdateError("Update channel does not match this build.");
    return manifest;
}

// An equal or older version gives nothing: "1.2" offered to "1.2.0" is no update. A malformed
// current_version raises UpdateError, but only after the manifest was fetched.
std::optional<UpdateManifest> RemoteUpdater::check(const std::string& current_version) const {
    UpdateManifest manifest = fetch_manifest();
    if (is_newer_version(manifest.version, current_version)) return manifest;
    return std::nullopt;
}

fs::path RemoteUpdater::download_installer(const UpdateManifest& manifest, const fs::path& target_dir,
                                           const UpdateProgress& progress) const {
    fs::create_directories(target_dir);
    // A validated version holds only digits and dots, so it cannot bring a path separator into the
    // file name. The parent check below guards the same rule on the finished path.
    const std::string version = _validated_version(manifest.version);
    const fs::path folder = fs::absolute(target_dir).lexically_normal();
    const fs::path target = (folder / installer_file_name(version)).lexically_normal();
    if (target.parent_path() != folder) throw UpdateError("Update target path escaped its update directory.");
    const fs::path part = fs::path(target.string() + ".part");
    remove_quietly(part);

    // The sink lives inside this block, so unwinding closes its file before the handler removes
    // it; Windows would otherwise refuse to delete an open file.
    try {
        InstallerSink sink(part, manifest, progress);
        http::Request request = update_request(manifest.installer_url, timeout_);
        // The size check below cuts a longer stream; this cap only stops a
        // server that announces a far larger body before it starts.
        request.max_body_bytes = static_cast<std::size_t>(manifest.size_bytes) + 2 * UPDATE_DOWNLOAD_BLOCK_BYTES;
        request.on_body = [&sink](std::string_view bytes) { return sink.take(bytes); };
        http::Response response;
        try {
            response = http::perform(request);
        } catch (const http::TransportError& error) {
            // The sink's own failure comes first: the transport error is then merely the result of
            // take() returning false and would hide the real reason, such as a cancel.
            if (sink.failure()) std::rethrow_exception(sink.failure());
            if (error.kind() == http::TransportError::Kind::too_large) {
                throw UpdateError("Downloaded update is larger than expected.");
            }
            raise_transport_failure(error, "Update download redirected away from HTTPS.");
        }
        if (!response.effective_url.empty() && !is_https(response.effective_url)) {
            throw UpdateError("Update download redirected away from HTTPS.");
        }
        if (response.status < 200 || response.status >= 300) {
            throw UpdateError("Update download HTTP " + std::to_string(response.status) + ".");
        }
        // This is a plain text comparison; from_dict has already lower-cased the manifest's
        // digest.
        if (sink.finish() != manifest.installer_sha256) throw UpdateError("Update SHA-256 verification failed.");
        // Both names are in the same folder, so the rename copies no data, and an installer
        // already there under this name is replaced.
        fs::rename(part, target);
        return target;
    } catch (...) {
        remove_quietly(part);
        throw;
    }
}

}  // namespace tessellor
