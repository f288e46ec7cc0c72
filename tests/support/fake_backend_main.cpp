// tessellor-fake-backend PORT CERT_DIR [SEED_JSON] [LOG_JSONL]
// Serves the fake account service on https://127.0.0.1:PORT (0: any free
// port), writes its CA certificate to CERT_DIR/ca.pem, prints its address on
// the first line and runs until it is killed.
#include "tests/support/fake_backend.h"
#include "catalog_core/base/numbers.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    using tessellor::testing::FakeBackend;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PORT CERT_DIR [SEED_JSON] [LOG_JSONL]\n", argv[0]);
        return 2;
    }
    try {
        FakeBackend::Options options;
        const auto port = tessellor::parse_int(argv[1]);
        if (!port || *port < 0 || *port > 65535) throw std::runtime_error(std::string("bad port ") + argv[1]);
        options.port = static_cast<int>(*port);
        options.cert_dir = argv[2];
        if (argc > 4) options.log_file = argv[4];
        options.start = false;
        FakeBackend backend(options);
        if (argc > 3 && *argv[3]) {
            auto seed = tessellor::json::read_file(argv[3]);
            if (!seed.is_object()) {
                std::fprintf(stderr, "seed file %s does not hold a JSON object\n", argv[3]);
                return 2;
            }
            backend.load_seed(seed.get_object());
        }
        backend.start();
        std::cout << backend.base_url() << std::endl;
        std::signal(SIGPIPE, SIG_IGN);
        for (;;) ::pause();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fake backend: %s\n", e.what());
        return 1;
    }
}
