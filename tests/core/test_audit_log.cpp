/*
 * Checks the audit log as a file with one JSON object per line, from the text of a single line to
 * reading the recent ones back. Entries go in through append_audit_line, or as raw bytes where a
 * test needs damage, and come out of read_recent_audit, which gives one shop's entries newest
 * first. The reader must pass over a line it can't use without losing its neighbours. The writer
 * must keep its lines whole, also after a torn line and with several threads appending. The reader
 * examines five times the limit in lines, and the line counts in the tests are built around that.
 */
#include "catalog_core/audit/audit_log.h"
#include "catalog_core/base/time_stamps.h"
#include "catalog_core/base/json_io.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace tessellor {
namespace {

// The fixed time makes the written line predictable to the byte. Count and status keep their
// defaults, which the tests below read back as 1 and "Tamamlandı".
AuditEntry entry(const std::string& shop, const std::string& title, const std::string& detail = {}) {
    AuditEntry e;
    e.time = "2026-12-21T10:11:12";
    e.shop = shop;
    e.kind = "Senkronizasyon";
    e.title = title;
    e.detail = detail;
    return e;
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AuditLine, KeyOrderSeparatorsAndNonAscii) {
    AuditEntry e = entry("a.myshopify.com", "Ürün verisi", "12 ürün • tam");
    e.count = 12;
    // The comparison is byte for byte: key order, one blank after each colon and comma, Turkish
    // letters as plain UTF-8 rather than escapes, and one line end that belongs to the line.
    EXPECT_EQ(audit_line(e),
              R"({"time": "2026-12-21T10:11:12", "shop": "a.myshopify.com", "kind": "Senkronizasyon", )"
              R"("title": "Ürün verisi", "detail": "12 ürün • tam", "count": 12, "status": "Tamamlandı"})"
              "\n");
}

TEST(AuditLine, LocalTimeHasSecondsAndNoZone) {
    const std::string now = local_iso_now();
    // "2026-12-21T10:11:12" has 10 characters of date, the T at index 10 and 8 of time, 19 in all.
    // A zone mark or a fraction of a second would make it longer.
    ASSERT_EQ(now.size(), 19u) << now;
    EXPECT_EQ(now[10], 'T');
    EXPECT_EQ(now.find_first_of("Z+."), std::string::npos);
}

TEST(AuditFile, AppendCreatesFoldersAndReadsBackNewestFirst) {
    testing::TempDir dir;
    // Neither "data" nor "sub" exists yet, so the first append has to make both levels.
    const auto path = dir.path() / "data" / "sub" / "audit_log.jsonl";
    ASSERT_TRUE(append_audit_line(path, entry("a", "first")));
    ASSERT_TRUE(append_audit_line(path, entry("b", "other shop")));
    ASSERT_TRUE(append_audit_line(path, entry("a", "second")));
    const auto got = read_recent_audit(path, "a", 30);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].title, "second");
    EXPECT_EQ(got[1].title, "first");
    EXPECT_EQ(got[0].count, 1);
    EXPECT_EQ(got[0].status, "Tamamlandı");
}

TEST(AuditFile, EmptyShopOrMissingFileGivesNothing) {
    testing::TempDir dir;
    const auto path = dir.path() / "audit_log.jsonl";
    EXPECT_TRUE(read_recent_audit(path, "a").empty());
    // An entry without a shop is still written, but asking for the empty shop doesn't match it.
    ASSERT_TRUE(append_audit_line(path, entry("", "unverified")));
    EXPECT_TRUE(read_recent_audit(path, "").empty());
}

TEST(AuditFile, DamagedLinesAreSkippedTheOthersShow) {
    testing::TempDir dir;
    const auto path = dir.path() / "audit_log.jsonl";
    {
        std::ofstream out(path, std::ios::binary);
        // Three of these nine lines count. Broken JSON, an array, a bare string and a blank line
        // aren't entries, a numeric shop is no match, and shop names compare with case. A line
        // ending in "\r\n" and a last line without a line end are both read.
        out << json::dump_line(audit_entry_object(entry("a", "one"))) << "\n"
            << "{not json\n"
            << "[1, 2]\n"
            << "\"text\"\n"
            << "\n"
            << R"({"shop": "a", "title": "sparse"})" << "\r\n"
            << R"({"shop": 5, "title": "shop not text"})" << "\n"
            << R"({"shop": "A", "title": "other case"})" << "\n"
            << json::dump_line(audit_entry_object(entry("a", "two")));  // no final line end
    }
    const auto got = read_recent_audit(path, "a", 30);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].title, "two");
    EXPECT_EQ(got[1].title, "sparse");
    // Missing keys take their defaults: an empty kind and a count of 1.
    EXPECT_EQ(got[1].kind, "");
    EXPECT_EQ(got[1].count, 1);
    EXPECT_EQ(got[2].title, "one");
}

TEST(AuditFile, ALineThatIsNoUtf8IsSkippedTheOthersShow) {
    testing::TempDir dir;
    const auto path = dir.path() / "audit_log.jsonl";
    ASSERT_TRUE(append_audit_line(path, entry("a", "before")));
    // The bytes FF and FE don't occur in UTF-8. Append mode puts the damage after "before", so
    // good lines stand on both sides of it.
    std::ofstream(path, std::ios::binary | std::ios::app) << "\xff\xfe\n"
                                                          << R"({"shop": "a", "title": "bad \xc3"})" << "\n";
    ASSERT_TRUE(append_audit_line(path, entry("a", "after")));
    const auto got = read_recent_audit(path, "a");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].title, "after");
    EXPECT_EQ(got[1].title, "before");
}

// A crash in the middle of an append leaves half a line (cut inside a
// Turkish letter here) without a line end.
TEST(AuditFile, ALineTornByACrashNeverHidesTheHistory) {
    testing::TempDir dir;
    const auto path = dir.path() / "audit_log.jsonl";
    ASSERT_TRUE(append_audit_line(path, entry("a", "one")));
    ASSERT_TRUE(append_audit_line(path, entry("a", "two")));
    const std::string torn = audit_line(entry("a", "Ürün verisi"));
    // "Ü" takes two bytes in UTF-8. Cutting one byte after its start leaves half a character at
    // the end of the file, and no line end.
    std::ofstream(path, std::ios::binary | std::ios::app) << torn.substr(0, torn.find("Ü") + 1);

    const auto before_next = read_recent_audit(path, "a");
    // The torn line is skipped while it is still the last one, before another append has closed it
    // off.
    ASSERT_EQ(before_next.size(), 2u);
    EXPECT_EQ(before_next[0].title, "two");

    ASSERT_TRUE(append_audit_line(path, entry("a", "three")));
    const auto got = read_recent_audit(path, "a");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].title, "three");  // the new line stands on its own, not glued to the torn one
    EXPECT_EQ(got[1].title, "two");
    const std::string text = read_all(path);
    // The line end in front shows that the append finished the torn line first. Glued together,
    // the two would form one unreadable line and "three" would be lost.
    EXPECT_TRUE(text.ends_with("\n" + audit_line(entry("a", "three")))) << text.substr(text.size() - 200);
}

// Only the end of the file is read: damage far before the newest lines, and
// lines longer than the blocks read from the end, change nothing.
TEST(AuditFile, TheNewestLinesAreReadFromTheEndOfALargeFile) {
    testing::TempDir dir;
    const auto path = dir.path() / "audit_log.jsonl";
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(3 * 1024 * 1024, '\xff') << "\n";  // an old damaged stretch
        for (int i = 0; i < 40; ++i) {
            // Odd numbers belong to shop a. The details grow from 50000 to 88883 characters, so
            // line starts fall at uneven distances from the end, and each third line ends in
            // "\r\n".
            out << json::dump_line(audit_entry_object(entry(i % 2 ? "a" : "b", "line " + std::to_string(i),
                                                            std::string(50000 + i * 997, 'd'))))
                << (i % 3 ? "\n" : "\r\n");
        }
    }
    const auto got = read_recent_audit(path, "a", 4);  // the last 20 lines, 10 of them of shop a
    // The 20 lines examined are 20 to 39. Their odd ones, newest first, begin 39, 37, 35, 33.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].title, "line 39");
    EXPECT_EQ(got[3].title, "line 33");
    EXPECT_EQ(got[0].detail.size(), 50000u + 39 * 997);
    const auto ten = read_recent_audit(path, "a", 30);  // every line is examined
    ASSERT_EQ(ten.size(), 20u);
    EXPECT_EQ(ten.back().title, "line 1");
}

TEST(AuditFile, OnlyTheLastFiveTimesLimitLinesAreExamined) {
    testing::TempDir dir;
    const auto path = dir.path() / "audit_log.jsonl";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(append_audit_line(path, entry("a", "old " + std::to_string(i))));
    // With a limit of 30 the window is 150 lines: the 10 new ones and these 140. The 20 old ones
    // lie just outside it, although there would be room for them in the result.
    for (int i = 0; i < 140; ++i) ASSERT_TRUE(append_audit_line(path, entry("b", "b")));
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(append_audit_line(path, entry("a", "new " + std::to_string(i))));
    const auto got = read_recent_audit(path, "a", 30);
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got.front().title, "new 9");
    EXPECT_EQ(got.back().title, "new 0");
    // A limit smaller than the matches returns the newest ones.
    const auto three = read_recent_audit(path, "a", 3);
    // The window is now 15 lines, which still holds all 10 new ones. The limit then cuts the
    // matches to 9, 8 and 7.
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[2].title, "new 7");
}

TEST(AuditFile, UnwritableTargetReportsFalseWithoutThrowing) {
    testing::TempDir dir;
    std::ofstream(dir.path() / "blocker") << "x";
    // The parent is a regular file, so the folder can't be made. The failure must come back as
    // false, not as an exception.
    EXPECT_FALSE(append_audit_line(dir.path() / "blocker" / "audit_log.jsonl", entry("a", "x")));
    EXPECT_FALSE(append_audit_line(dir.path(), entry("a", "x")));  // a folder, not a file
}

// Lines appended from many threads at once stay whole: every line parses and
// none is lost.
TEST(AuditFile, ConcurrentAppendsNeverInterleave) {
    testing::TempDir dir;
    const auto path = dir.path() / "audit_log.jsonl";
    constexpr int THREADS = 8;
    constexpr int PER_THREAD = 200;
    const std::string long_detail(20000, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // The thread number is copied because the loop changes it. The rest is shared by
        // reference, which holds because the threads are joined before the function ends.
        threads.emplace_back([&, t] {
            // The result isn't checked here; a lost append shows in the count of 1600 at the end.
            // The long detail gives a write that isn't whole more chance to mix with another.
            for (int i = 0; i < PER_THREAD; ++i) append_audit_line(path, entry("a", std::to_string(t), long_detail));
        });
    }
    for (auto& th : threads) th.join();
    std::istringstream lines(read_all(path));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        const auto parsed = json::parse(line);
        ASSERT_TRUE(parsed && parsed->is_object()) << "line " << count;
        EXPECT_EQ(audit_entry_from_object(parsed->get_object()).detail, long_detail);
        ++count;
    }
    EXPECT_EQ(count, THREADS * PER_THREAD);
}

}  // namespace
}  // namespace tessellor
