#pragma once
// Makes every file write of this process fail while in scope (the file-size
// limit set to zero, SIGXFSZ ignored, so write() fails with EFBIG). Works for
// the root user too, unlike read-only folders. Files can still be created
// empty, read and deleted.

#include <csignal>
#include <sys/resource.h>

namespace tessellor::testing {

class FailingFileWrites {
public:
    FailingFileWrites() {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = previous_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FailingFileWrites() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    FailingFileWrites(const FailingFileWrites&) = delete;
    FailingFileWrites& operator=(const FailingFileWrites&) = delete;

private:
    rlimit previous_{};
    void (*previous_handler_)(int) = nullptr;
};

}  // namespace tessellor::testing
