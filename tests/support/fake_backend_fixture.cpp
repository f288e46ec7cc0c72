/*
 * Seeds the fake service with one account that belongs to one shop, hands out real clients pointed
 * at it, and turns canned replies into fault rules for later requests.
 */
#include "tests/support/fake_backend_fixture.h"

namespace tessellor::testing {

FakeBackendFixture::FakeBackendFixture() {
    fake.add_account(FAKE_EMAIL, FAKE_PASSWORD, FAKE_USER_ID);
    fake.add_shop(FAKE_SHOP_ID, FAKE_SHOP);
    fake.grant(FAKE_EMAIL, FAKE_SHOP_ID);
}

KestrovaBackend FakeBackendFixture::client(std::chrono::milliseconds timeout) const {
    KestrovaTransport transport;
    // The fake's certificate comes from its own CA, so the client must be given that CA file to
    // accept the connection.
    transport.ca_file = fake.ca_file();
    transport.timeout_override = timeout;
    return KestrovaBackend(fake.base_url(), FAKE_KEY, KestrovaBackend::DEFAULT_TIMEOUT, transport);
}

KestrovaAuthSession FakeBackendFixture::sign_in() const { return client().sign_in(FAKE_EMAIL, FAKE_PASSWORD); }

void FakeBackendFixture::reply_next(const std::string& path, int status, const std::string& body,
                                    const std::string& operation) {
    FaultRule rule;
    rule.path = path;
    rule.operation = operation;
    rule.status = status;
    rule.body = body;
    fake.add_fault(rule);
}

}  // namespace tessellor::testing
