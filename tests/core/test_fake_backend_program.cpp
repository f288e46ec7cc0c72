// The standalone fake service: seed, address line, CA file, faults and the
// request log file, driven through the real account-service client.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/account/kestrova_backend.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program that uses it. It is handed to posix_spawn
// below, so the child inherits the environment of the test run.
extern char** environ;

namespace tessellor {
namespace {

// Owns one child process for the length of a test. The constructor starts it and collects its
// first output line, which the test uses as the service address; the destructor stops it.
class FakeProgram {
public:
    FakeProgram(const std::filesystem::path& cert_dir, const std::filesystem::path& seed, const std::filesystem::path& log) {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, standard output becomes the write end of the pipe, so whatever the program
        // prints can be read here. The read end is of no use to the child and is closed there.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string exe = (executable_dir() / "tessellor-fake-backend").string();
        std::vector<std::string> args = {exe, "0", cert_dir.string(), seed.string(), log.string()};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must be complete before this loop
        // and stay untouched until the spawn. The closing null marks the end of the list for
        // posix_spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn hands back an error number directly, zero for success, so rc is tested and
        // not errno.
        const int rc = ::posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) throw std::runtime_error("cannot start " + exe);
        // Each byte gets up to ten seconds to arrive. The loop ends at the newline, on a time-out
        // or at end of file, and the newline itself is not stored. The parent has closed its own
        // write end by now; otherwise a child that died early would never show as end of file.
        pollfd p{out[0], POLLIN, 0};
        char c;
        while (::poll(&p, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') first_line_ += c;
        ::close(out[0]);
    }
    // Waiting after the signal reaps the child, so it is gone before the temporary directory that
    // the test declared earlier is destroyed.
    ~FakeProgram() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    const std::string& first_line() const { return first_line_; }

private:
    pid_t pid_ = 0;
    std::string first_line_;
};

TEST(FakeBackendProgram, ServesTheSeedAndLogsEveryRequest) {
    testing::TempDir dir;
    const auto seed = dir.path() / "seed.json";
    const auto log = dir.path() / "requests.jsonl";
    // The seed has to be on disk before the program starts, since its path is passed on the
    // command line.
    json::write_json_atomic(seed, json::parse(R"({
        "token_lifetime": 900,
        "accounts": [{"email": "demo@example.com", "password": "demo-parola", "user_id": "u-demo",
                      "shops": [{"id": "s-demo", "role": "owner"}]}],
        "shops": [{"id": "s-demo", "shop_domain": "demo.myshopify.com", "display_name": "Demo Mağaza",
                   "scopes": ["read_products"], "catalog": {"products": [{"id": "gid://shopify/Product/1"}]}}],
        "faults": [{"path": "/auth/v1/recover", "status": 503, "body": "Bakımda", "content_type": "text/plain"}]
    })").value());
    FakeProgram program(dir.path() / "certs", seed, log);
    // An empty or partial line, left by a failed start, stops the test here instead of surfacing
    // as a confusing client error.
    ASSERT_TRUE(program.first_line().starts_with("https://127.0.0.1:")) << program.first_line();

    KestrovaTransport transport;
    // The CA file lies in the certificate directory given to the program, and the client needs it
    // to accept the service's certificate.
    transport.ca_file = dir.path() / "certs" / "ca.pem";
    transport.timeout_override = std::chrono::milliseconds(3000);
    const KestrovaBackend backend(program.first_line(), "pk-demo", 35, transport);
    // The address is typed in mixed case on purpose: the logged body further down must hold it in
    // lower case.
    const KestrovaAuthSession session = backend.sign_in("Demo@Example.com", "demo-parola");
    // The seed sets a lifetime of 900 seconds. The margin of 5 absorbs the time between the reply
    // and this check.
    EXPECT_NEAR(session.expires_at - epoch_now(), 900, 5);
    const AccountOverview overview = backend.account_overview(session.access_token);
    EXPECT_EQ(overview.user_id, "u-demo");
    ASSERT_EQ(overview.shops.size(), 1u);
    EXPECT_EQ(overview.shops[0].display_name, "Demo Mağaza");
    try {
        backend.request_password_reset("demo@example.com");
        // Reached when the call did not throw, which would mean that the seeded fault was not
        // applied.
        ADD_FAILURE();
    } catch (const KestrovaBackendError& e) {
        EXPECT_EQ(std::string(e.what()), "Kestrova backend HTTP 503: Bakımda");
    }
    EXPECT_NO_THROW(backend.request_password_reset("demo@example.com")) << "the fault hit once";

    std::ifstream in(log);
    std::vector<json::object> lines;
    // The log holds one JSON object per line.
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line)->get_object());
    // Sign-in, account overview and the two password resets make four; the request answered by the
    // fault is logged too.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(json::get_string(lines[0], "method"), "POST");
    EXPECT_EQ(json::get_string(lines[0], "path"), "/auth/v1/token");
    EXPECT_EQ(json::get_string(json::get_object(lines[0], "query"), "grant_type"), "password");
    EXPECT_EQ(json::get_string(json::get_object(lines[0], "headers"), "apikey"), "pk-demo");
    EXPECT_EQ(json::get_string(lines[0], "body"), R"({"email":"demo@example.com","password":"demo-parola"})");
    EXPECT_EQ(json::get_string(json::get_object(lines[1], "headers"), "authorization"), "Bearer " + session.access_token);
}

}  // namespace
}  // namespace tessellor
