// The HTTPS client against the fake service over real TLS on 127.0.0.1.
#include "catalog_core/net/http_client.h"
#include "tests/support/fake_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>

namespace tessellor {
namespace {

using testing::FakeBackend;
using testing::FaultRule;
using testing::RawReply;

// Gives each test its own fake service with three routes. Their replies differ in status (201, 200
// and 302), so a test can tell from the status alone which route answered last.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The prefix shows that the reply was built from the body the server received.
        fake.add_route("POST", "/echo", [](FakeBackend&, const testing::LoggedRequest& r) {
            return RawReply{201, "got:" + r.body, "text/plain"};
        });
        // The fixed size of 20000 bytes is what the cap, chunk and stall tests below calculate
        // with.
        fake.add_route("GET", "/big", [](FakeBackend&, const testing::LoggedRequest&) {
            return RawReply{200, std::string(20000, 'x'), "text/plain"};
        });
        // The address is built when the request arrives, so it names the port in use at that
        // moment.
        fake.add_route("GET", "/moved", [this](FakeBackend&, const testing::LoggedRequest&) {
            return RawReply{302, "", "text/plain", {{"Location", fake.base_url() + "/big"}}};
        });
    }

    // Builds a request that succeeds against the fake as it stands; each test then changes the one
    // or two fields it is about.
    http::Request request(const std::string& method, const std::string& path) const {
        http::Request r;
        r.method = method;
        r.url = fake.base_url() + path;
        r.ca_file = fake.ca_file();
        // Generous by default: a loaded machine must not turn a working
        // request into a time-out. The time-out tests shorten these.
        r.connect_timeout = std::chrono::milliseconds(10000);
        r.stall_timeout = std::chrono::milliseconds(10000);
        return r;
    }

    // Returns the kind of the transport error. A request that succeeds is recorded as a failure
    // here, and the returned kind "other" then also fails the caller's comparison with a specific
    // kind.
    http::TransportError::Kind failure_of(const http::Request& r) const {
        try {
            http::perform(r);
        } catch (const http::TransportError& e) {
            return e.kind();
        }
        ADD_FAILURE() << "request succeeded: " << r.url;
        return http::TransportError::Kind::other;
    }

    FakeBackend fake;
};

TEST_F(HttpClientTest, SendsMethodQueryHeadersAndBodyOverTls) {
    // %C3%A7 is the UTF-8 form of "ç" in percent notation; the server side must see the decoded
    // letter.
    auto r = request("POST", "/echo?grant_type=password&x=%C3%A7");
    r.headers = {{"Content-Type", "application/json"}, {"apikey", "k1"}};
    r.body = R"({"a":1})";
    r.has_body = true;
    const http::Response reply = http::perform(r);
    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(reply.body, R"(got:{"a":1})");
    EXPECT_EQ(reply.header("content-type"), "text/plain");

    const auto sent = fake.requests_to("/echo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].query.at("grant_type"), "password");
    EXPECT_EQ(sent[0].query.at("x"), "ç");
    EXPECT_EQ(sent[0].header("apikey"), "k1");
    EXPECT_EQ(sent[0].header("content-type"), "application/json");
    // A header that was not sent reads as an empty string, so this checks that no Expect header
    // went out.
    EXPECT_EQ(sent[0].header("expect"), "");
    EXPECT_EQ(sent[0].body, R"({"a":1})");
}

TEST_F(HttpClientTest, TrustComesOnlyFromTheGivenCaOrCurlCaBundle) {
    auto untrusted = request("GET", "/big");
    // With no CA file in the request, trust depends on the environment. The variable is cleared
    // first, so a value inherited from the shell cannot make the first request succeed.
    untrusted.ca_file.clear();
    ::unsetenv("CURL_CA_BUNDLE");
    EXPECT_EQ(failure_of(untrusted), http::TransportError::Kind::tls);

    ::setenv("CURL_CA_BUNDLE", fake.ca_file().c_str(), 1);
    // The same request now passes, so the variable takes effect for requests made after it is set,
    // even in a process that has already sent some. It is process-wide and is removed again for
    // the later tests.
    EXPECT_EQ(http::perform(untrusted).status, 200);
    ::unsetenv("CURL_CA_BUNDLE");

    // The fake's certificate is valid for localhost as well as for 127.0.0.1. The redirect tests
    // below depend on that when they use localhost as the other host.
    auto by_name = request("GET", "/big");
    by_name.url = "https://localhost:" + std::to_string(fake.port()) + "/big";
    EXPECT_EQ(http::perform(by_name).status, 200);
}

TEST_F(HttpClientTest, PlainHttpIsRefusedBeforeSending) {
    auto r = request("GET", "/big");
    r.url = "http://127.0.0.1:" + std::to_string(fake.port()) + "/big";
    // The address is turned down by its scheme. The zero count after it shows that no request
    // reached the route.
    EXPECT_EQ(failure_of(r), http::TransportError::Kind::refused_url);
    EXPECT_EQ(fake.count("/big"), 0);
}

TEST_F(HttpClientTest, RedirectsOnlyWhenAskedFor) {
    auto r = request("GET", "/moved");
    // Without max_redirects the 302 is an ordinary reply, not an error, and its target is not
    // fetched.
    EXPECT_EQ(http::perform(r).status, 302);
    EXPECT_EQ(fake.count("/big"), 0);
    r.max_redirects = 3;
    const http::Response followed = http::perform(r);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body.size(), 20000u);
}

TEST_F(HttpClientTest, CredentialsNeverFollowARedirectToAnotherHost) {
    // The same server under another name is another origin.
    const std::string other_host = "https://localhost:" + std::to_string(fake.port());
    // The handlers hold other_host by reference, so it must live as long as requests are sent to
    // these routes.
    fake.add_route("POST", "/away", [&](FakeBackend&, const testing::LoggedRequest&) {
        return RawReply{307, "", "text/plain", {{"Location", other_host + "/echo"}}};
    });
    fake.add_route("POST", "/see-other", [&](FakeBackend&, const testing::LoggedRequest&) {
        return RawReply{303, "", "text/plain", {{"Location", "/big"}}};
    });
    // One redirect: the method expected on the second request and whether the key and the
    // authorization header may go with it.
    struct Case {
        const char* path;
        const char* method_after;
        bool credentials_kept;
    };
    const Case cases[] = {
        {"/away", "POST", false},     // 307 keeps the method; the key and the body stay behind
        {"/see-other", "GET", true},  // same origin: every header goes on
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the log then holds exactly two requests: the redirecting one
        // and the one that followed.
        fake.clear_log();
        auto r = request("POST", c.path);
        r.headers = {{"User-Agent", "Tessellor-Desktop"}, {"apikey", "k1"}, {"Authorization", "Bearer secret"},
                     {"Content-Type", "application/json"}};
        r.body = R"({"a":1})";
        r.has_body = true;
        r.max_redirects = 3;
        // The status tells where the redirect ended: 200 comes from /big after the change to GET,
        // 201 from /echo after a repeated POST.
        EXPECT_EQ(http::perform(r).status, c.method_after == std::string("GET") ? 200 : 201) << c.path;
        const auto all = fake.requests();
        ASSERT_EQ(all.size(), 2u) << c.path;
        const auto& second = all[1];
        EXPECT_EQ(second.method, c.method_after) << c.path;
        // The user agent is no credential, so it is expected on both hosts.
        EXPECT_EQ(second.header("user-agent"), "Tessellor-Desktop") << c.path;
        EXPECT_EQ(second.header("apikey"), c.credentials_kept ? "k1" : "") << c.path;
        EXPECT_EQ(second.header("authorization"), c.credentials_kept ? "Bearer secret" : "") << c.path;
        // The body is gone in both cases, for different reasons: the 303 turned the request into a
        // GET, and the 307 led to another origin.
        EXPECT_EQ(second.body, "") << c.path;
    }
}

// Runs 307 and 308 against both targets, four rounds in all. The method stays POST in each; the
// origin decides whether the body and its content type are sent again.
TEST_F(HttpClientTest, ARedirectKeepsTheBodyOnlyForTheSameOrigin) {
    const std::string other_host = "https://localhost:" + std::to_string(fake.port());
    for (int status : {307, 308}) {
        for (bool same_origin : {true, false}) {
            const std::string target = (same_origin ? fake.base_url() : other_host) + "/echo";
            // Registered anew in each round, because the handler refers to the status and target
            // of that round. The newest registration has to be the one that answers.
            fake.add_route("POST", "/keep", [&](FakeBackend&, const testing::LoggedRequest&) {
                return RawReply{status, "", "text/plain", {{"Location", target}}};
            });
            fake.clear_log();
            auto r = request("POST", "/keep");
            r.headers = {{"Content-Type", "application/json"}, {"apikey", "k1"}};
            r.body = R"({"secret":"payload"})";
            r.has_body = true;
            r.max_redirects = 1;
            // /echo answers 201 with or without a body, so the status shows only that the redirect
            // was followed. The log shows what was sent.
            EXPECT_EQ(http::perform(r).status, 201) << status << same_origin;
            const auto all = fake.requests();
            ASSERT_EQ(all.size(), 2u);
            EXPECT_EQ(all[1].method, "POST");
            EXPECT_EQ(all[1].body, same_origin ? R"({"secret":"payload"})" : "") << status << same_origin;
            EXPECT_EQ(all[1].header("content-type"), same_origin ? "application/json" : "") << status << same_origin;
        }
    }
}

TEST_F(HttpClientTest, RequestsOfOneThreadShareOneConnection) {
    fake.clear_log();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(http::perform(request("GET", "/big")).status, 200);
    EXPECT_EQ(fake.requests().size(), 12u);
    // Twelve requests from one thread, one after another, must all travel over a single
    // connection.
    EXPECT_EQ(fake.connections(), 1);
    // A server that restarts (every kept connection closed) costs one new connection.
    const int port = fake.port();
    fake.stop();
    fake.start();
    // The restart has to come back on the same port. On another one the client would be talking to
    // a new address, and the test would say nothing about a kept connection that has died.
    ASSERT_EQ(fake.port(), port);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(http::perform(request("GET", "/big")).status, 200);
    // One connection before the restart and one after it: the three later requests share the new
    // one, and none of them fails on the dead one.
    EXPECT_EQ(fake.connections(), 2);
}

TEST_F(HttpClientTest, ASilentServerOnAKeptConnectionStillTimesOut) {
    ASSERT_EQ(http::perform(request("GET", "/big")).status, 200);  // opens the connection
    FaultRule silent;
    silent.path = "/big";
    silent.delay_ms = 2500;
    // Added after the first request, so that the connection is opened normally and the delay falls
    // on the second request.
    fake.add_fault(silent);
    auto r = request("GET", "/big");
    // 800 ms is well below the delay of 2500 ms, so the stall limit ends the request long before
    // the server answers.
    r.stall_timeout = std::chrono::milliseconds(800);
    fake.clear_log();
    EXPECT_EQ(failure_of(r), http::TransportError::Kind::timeout);
    EXPECT_EQ(fake.connections(), 1);  // the request went over the kept connection
}

TEST_F(HttpClientTest, AFreshConnectionIsOpenedWhenARequestAsksForOne) {
    ASSERT_EQ(http::perform(request("GET", "/big")).status, 200);
    fake.clear_log();
    auto r = request("GET", "/big");
    // Asks for a new connection although a usable one is open. The plain request after it goes
    // back to reusing one.
    r.fresh_connection = true;
    EXPECT_EQ(http::perform(r).status, 200);
    EXPECT_EQ(http::perform(request("GET", "/big")).status, 200);
    EXPECT_EQ(fake.connections(), 2);  // the fresh one, then a kept one
}

// A sized reply announces its length up front, while a chunked one reveals it only as it arrives.
// Both must end in too_large with 20000 bytes against a cap of 5000.
TEST_F(HttpClientTest, BodiesOverTheCapStopWhetherSizedOrChunked) {
    for (bool chunked : {false, true}) {
        FaultRule rule;
        rule.path = "/big";
        rule.chunked = chunked;
        rule.slow_chunk_bytes = 1000;
        fake.add_fault(rule);
        auto r = request("GET", "/big");
        r.max_body_bytes = 5000;
        EXPECT_EQ(failure_of(r), http::TransportError::Kind::too_large) << chunked;
    }
    auto r = request("GET", "/big");
    // The cap is inclusive: a body of exactly 20000 bytes passes a cap of 20000.
    r.max_body_bytes = 20000;
    EXPECT_EQ(http::perform(r).body.size(), 20000u);
}

TEST_F(HttpClientTest, ABodyCutAtTheCapKeepsItsHeadWhenAskedTo) {
    for (bool chunked : {false, true}) {
        FaultRule rule;
        rule.path = "/big";
        rule.chunked = chunked;
        rule.slow_chunk_bytes = 1000;
        fake.add_fault(rule);
        auto r = request("GET", "/big");
        // 4500 is no multiple of the 1000-byte pieces: four fit whole and the fifth only by half.
        // The client must keep those 500 bytes and not drop the piece that crosses the cap.
        r.max_body_bytes = 4500;
        // Turns the too_large error into a normal reply that holds the first bytes and has cut
        // set.
        r.cut_at_cap = true;
        const http::Response reply = http::perform(r);
        EXPECT_EQ(reply.status, 200) << chunked;
        EXPECT_TRUE(reply.cut) << chunked;
        EXPECT_EQ(reply.body, std::string(4500, 'x')) << chunked;
        EXPECT_EQ(reply.header("content-type"), "text/plain") << chunked;
    }
    // A body within the cap is whole, and the next request still goes through.
    auto r = request("GET", "/big");
    r.cut_at_cap = true;
    const http::Response whole = http::perform(r);
    EXPECT_FALSE(whole.cut);
    EXPECT_EQ(whole.body.size(), 20000u);
}

TEST_F(HttpClientTest, SilentServerTimesOutButSlowMovingReplyCompletes) {
    FaultRule silent;
    silent.path = "/big";
    silent.delay_ms = 2500;
    fake.add_fault(silent);
    auto short_stall = request("GET", "/big");
    short_stall.stall_timeout = std::chrono::milliseconds(1000);
    // This request uses up the silent fault. If it were still active, its 2500 ms would also break
    // the 1500 ms limit of the request below.
    EXPECT_EQ(failure_of(short_stall), http::TransportError::Kind::timeout);

    FaultRule slow;
    slow.path = "/big";
    slow.slow_chunk_bytes = 1000;
    slow.slow_interval_ms = 150;  // 20 chunks, 3 s in all, a byte every 150 ms
    fake.add_fault(slow);
    auto moving = request("GET", "/big");
    // The limit counts time without progress, not total time. The reply takes about 3 s, twice the
    // limit, but its gaps of 150 ms stay far below it.
    moving.stall_timeout = std::chrono::milliseconds(1500);
    EXPECT_EQ(http::perform(moving).body.size(), 20000u);
}

TEST_F(HttpClientTest, ReplyClosedHalfWayIsABrokenTransfer) {
    FaultRule cut;
    cut.path = "/big";
    cut.truncate = true;
    fake.add_fault(cut);
    // The connection ends before the body does, which is told apart from a server that falls
    // silent.
    EXPECT_EQ(failure_of(request("GET", "/big")), http::TransportError::Kind::broken);
}

TEST_F(HttpClientTest, NothingListeningIsAConnectFailure) {
    auto r = request("GET", "/big");
    // Read while the server still runs; the request then goes to a port that has just been given
    // up.
    const int port = fake.port();
    fake.stop();
    r.url = "https://127.0.0.1:" + std::to_string(port) + "/big";
    EXPECT_EQ(failure_of(r), http::TransportError::Kind::connect);
}

TEST_F(HttpClientTest, AServerThatNeverSpeaksTlsHitsTheConnectTimeout) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the kernel picks a free one at bind. getsockname reports it
    // afterwards, and the URL is built from that.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(sock, 4), 0);  // the kernel accepts; nobody answers the handshake
    socklen_t len = sizeof addr;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    auto r = request("GET", "/big");
    r.url = "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    // The TCP connection itself succeeds, so a time-out here shows that the connect limit also
    // covers the TLS handshake. The stall limit of 60 s is far too long to be what ends the
    // request.
    r.connect_timeout = std::chrono::milliseconds(500);
    r.stall_timeout = std::chrono::milliseconds(60000);
    EXPECT_EQ(failure_of(r), http::TransportError::Kind::timeout);
    ::close(sock);
}

// Eight threads with four requests each make 32 complete bodies. The counter is atomic because all
// the threads raise it.
TEST_F(HttpClientTest, ManyThreadsShareTheClient) {
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 4; ++i) {
                // An exception that left the thread function would end the whole test program, so
                // it is caught here and shows up as a lower count.
                try {
                    if (http::perform(request("GET", "/big")).body.size() == 20000u) ++ok;
                } catch (const http::TransportError&) {
                    // counted as missing below
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok.load(), 32);
}

}  // namespace
}  // namespace tessellor
