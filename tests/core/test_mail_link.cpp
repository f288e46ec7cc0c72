/*
 * Pins the exact text of percent encoding and of mailto links: bytes other than ASCII letters,
 * digits and - . _ ~ turn into %XX, and subject and body go through that encoding while the
 * recipient keeps its plain form.
 */
#include "catalog_core/links/mail_link.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

TEST(PercentEncode, OnlyUnreservedCharactersStay) {
    // Encoding works on UTF-8 bytes, not on characters, so the two-byte ü gives %C3%BC and the
    // three-byte dash gives %E2%80%94.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a/b?c&d=e#f+g", "a%2Fb%3Fc%26d%3De%23f%2Bg"},
        {"line1\nline2\r\n", "line1%0Aline2%0D%0A"},
        {"Tessellor v0.59.1 — Şikâyet", "Tessellor%20v0.59.1%20%E2%80%94%20%C5%9Eik%C3%A2yet"},
        {"İyi günler", "%C4%B0yi%20g%C3%BCnler"},
        {"100%", "100%25"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(percent_encode(in), out) << in;
}

TEST(MailtoAddress, SubjectThenBodyBothEncodedBodyAlwaysPresent) {
    EXPECT_EQ(mailto_address("destek@kestrova.com", "Yardım / 0.59", "Merhaba,\n\nSürüm: 0.59 & üstü?"),
              "mailto:destek@kestrova.com?subject=Yard%C4%B1m%20%2F%200.59"
              "&body=Merhaba%2C%0A%0AS%C3%BCr%C3%BCm%3A%200.59%20%26%20%C3%BCst%C3%BC%3F");
    EXPECT_EQ(mailto_address("a@b.c", "S", ""), "mailto:a@b.c?subject=S&body=");
    const std::string link = mailto_address("a@b.c", "x y", "1\n2");
    EXPECT_EQ(link.find(' '), std::string::npos);
    EXPECT_EQ(link.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace tessellor
