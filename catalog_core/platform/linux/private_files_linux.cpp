// Files and folders readable only by the user on POSIX systems: folders we
// create are 0700, files 0600.
#include "catalog_core/platform/platform.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessellor::platform {

namespace fs = std::filesystem;

// Existing folders keep their mode. With /a present, /a/b/c collects c, then b, and the second
// loop makes b before c.
void create_private_directories(const fs::path& folder) {
    if (folder.empty()) return;
    // The missing part of the path, from the outermost folder inwards.
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            // stat follows links, so a link to a folder passes.
            if (!S_ISDIR(st.st_mode)) {
                throw fs::filesystem_error("cannot create folder", p, std::make_error_code(std::errc::not_a_directory));
            }
            break;
        }
        missing.push_back(p);
        // The root is its own parent; without this stop the walk would not end.
        if (p == p.root_path() || p.parent_path() == p) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is accepted because another process may have made the folder since the walk.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            throw fs::filesystem_error("cannot create folder", *it, std::error_code(errno, std::generic_category()));
        }
    }
}

// lstat looks at the link itself, which is refused because chmod would change its target.
bool restrict_to_user(const fs::path& path) noexcept {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    const mode_t wanted = S_ISDIR(st.st_mode) ? 0700 : 0600;
    // The mask also covers the set-id and sticky bits, so these are cleared too.
    if ((st.st_mode & 07777) == wanted) return true;
    return ::chmod(path.c_str(), wanted) == 0;
}

// An existing file counts as success and keeps its content and mode.
void create_private_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != EEXIST) throw fs::filesystem_error("cannot create file", path, std::error_code(errno, std::generic_category()));
}

std::FILE* open_private_append(const fs::path& path) {
    // The mode applies only when this call creates the file.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "a+b");
    if (!file) {
        // close may change errno, and the caller should see the error of fdopen.
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

}  // namespace tessellor::platform
