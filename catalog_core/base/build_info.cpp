/*
 * Builds the build record from the trimmed text of the version file, some fixed names and the
 * current UTC time. BUILD_INFO wraps make_build_info in a function-local static, so a failed
 * attempt leaves nothing behind and the next call reads the file again.
 */
#include "catalog_core/base/build_info.h"
#include "catalog_core/base/time_stamps.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/text/unicode_text.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace tessellor {
namespace {

[[noreturn]] void throw_file_error(const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error("cannot read VERSION.txt", path,
                                            std::error_code(error, std::generic_category()));
}

std::string read_whole_file(const std::filesystem::path& path) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw_file_error(path, errno);
    std::string content;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file.get())) > 0) content.append(buf, n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart. EIO
    // steps in when errno is 0, since an error code of 0 would read as success.
    if (std::ferror(file.get())) throw_file_error(path, errno ? errno : EIO);
    return content;
}

}  // namespace

BuildInfo make_build_info(const std::filesystem::path& version_file) {
    // Trimmed before the check, so a file of mere line ends counts as empty.
    std::string version = text::trim_space(read_whole_file(version_file));
    if (version.empty()) throw std::runtime_error(VERSION_FILE_EMPTY_ERROR);
    return BuildInfo{"Tessellor", std::move(version), "desktop-beta", "kestrova-branded-secure-desktop",
                     utc_iso_now()};
}

const BuildInfo& BUILD_INFO() {
    static const BuildInfo info = make_build_info(app_paths().VERSION_FILE);
    return info;
}

}  // namespace tessellor
