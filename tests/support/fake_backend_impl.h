#pragma once
// Inner state of the fake account service, shared by its source files.

#include "tests/support/fake_backend.h"
#include "tests/support/fake_query_pricing.h"
#include "tests/support/fake_tls_cert.h"

#include <deque>
#include <fstream>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace tessellor::testing {

// A reply before it is sent, possibly bent by a fault.
using FakeReply = RawReply;

FakeReply json_reply(int status, const json::value& body);
// Supabase's error shape: {"code": status, "error_code": code, "msg": message}.
FakeReply auth_error(int status, const std::string& code, const std::string& message);
// The functions' error shape: {"error": code, "message": message}.
FakeReply function_error(int status, const std::string& code, const std::string& message);

struct FakeBackend::Impl {
    explicit Impl(FakeBackend& owner);
    ~Impl();  // defined where httplib is complete

    FakeBackend& self;
    Options options;
    std::filesystem::path cert_dir;
    bool own_cert_dir = false;
    LoopbackCertificates certs;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;

    mutable std::recursive_mutex mutex;  // everything below except the log
    std::deque<FakeAccount> accounts;
    std::deque<FakeShop> shops;
    struct AccessToken {
        std::string email;
        double expires_at = 0;
    };
    std::map<std::string, AccessToken> access_tokens;
    std::map<std::string, std::string> refresh_tokens;  // token -> e-mail
    std::vector<FaultRule> faults;
    int throttled_reads = 0;
    json::object throttle_cost;
    json::object read_cost;
    double cost_limit = 0;
    double connection_price = 1;
    FakeBucket bucket;
    int throttled_replies = 0;
    std::map<std::string, ReadHandler> reads;
    std::map<std::string, WriteHandler> writes;
    OAuthHooks oauth;
    std::map<std::string, std::pair<std::string, std::string>> oauth_states;  // state -> (e-mail, shop)
    std::map<std::pair<std::string, std::string>, RawHandler> routes;
    std::map<std::string, json::value> idempotent_replies;  // shop|key -> reply
    std::function<void(const LoggedRequest&)> hook;
    long serial = 0;

    mutable std::mutex log_mutex;
    std::vector<LoggedRequest> log;
    std::ofstream log_file;

    // Dispatch of one request (the lock is taken inside).
    FakeReply answer(const LoggedRequest& request);
    FakeReply answer_auth(const LoggedRequest& request);
    FakeReply answer_function(const LoggedRequest& request);
    FakeReply graphql_read(const LoggedRequest& request, FakeAccount& account);
    FakeReply graphql_write(const LoggedRequest& request, FakeAccount& account);

    // The account of a valid bearer token, or nullptr.
    FakeAccount* bearer_account(const LoggedRequest& request);
    // The account's active membership shop of a shop text, or nullptr.
    FakeShop* authorised_shop(FakeAccount& account, const std::string& shop_text);
    std::string random_token(const char* prefix);
    void install_defaults();
};

void install_default_writes(FakeBackend& backend);
void install_default_oauth(FakeBackend& backend, FakeBackend::Impl& impl);

}  // namespace tessellor::testing
