// The program's sources read and write numbers and ASCII case without the
// process locale: Qt sets that locale from the environment, and a Turkish one
// writes decimal commas and lowers "I" to a dotless i. Every call that goes
// through it is refused here, so a change or a merge cannot bring one back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tessellor {
namespace {

namespace fs = std::filesystem;

// Calls whose result depends on the C locale (numbers, letter case, character classes).
const char* const LOCALE_CALLS[] = {
    "tolower", "toupper", "isalpha", "isdigit", "isalnum", "isspace", "isupper", "islower", "isxdigit", "ispunct",
    "stod", "stof", "stold", "stoi", "stol", "stoll", "stoul", "stoull", "atof", "atoi", "atol", "atoll",
    "strtod", "strtof", "strtold", "strtol", "strtoll", "strtoul", "strtoull", "sscanf",
};
// printf conversions of floating-point numbers.
const char* const FLOAT_FORMATS[] = {"%f", "%g", "%e", "%.1f", "%.2f", "%.3f", "%.6f", "%.17g", "%lf", "%Lf"};

bool is_word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// True when code calls name: the name as a whole word, not a member, followed by "(".
bool calls(const std::string& code, const std::string& name) {
    for (size_t pos = code.find(name); pos != std::string::npos; pos = code.find(name, pos + 1)) {
        const size_t end = pos + name.size();
        if (pos > 0 && (is_word_char(code[pos - 1]) || code[pos - 1] == '.' || code[pos - 1] == '>')) continue;
        size_t next = end;
        while (next < code.size() && code[next] == ' ') ++next;
        if (next < code.size() && code[next] == '(' && (end >= code.size() || !is_word_char(code[end]))) return true;
    }
    return false;
}

// The code of a line: what comes before a line comment.
std::string code_of(const std::string& line) {
    const size_t comment = line.find("//");
    return comment == std::string::npos ? line : line.substr(0, comment);
}

TEST(LocaleFreeSources, NoNumberOrCaseGoesThroughTheProcessLocale) {
    std::vector<std::string> found;
    for (const char* area : {"catalog_core", "desktop", "shopify_manager", "tests", "bench"}) {
        const fs::path root = fs::path(TL_SOURCE_DIR) / area;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            if (entry.path().filename() == "test_locale_free_sources.cpp") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string code = code_of(line);
                const std::string where = fs::relative(entry.path(), TL_SOURCE_DIR).string() + ":" + std::to_string(number);
                for (const char* name : LOCALE_CALLS) {
                    if (calls(code, name)) found.push_back(where + " calls " + name);
                }
                if (code.find("printf") == std::string::npos) continue;
                for (const char* format : FLOAT_FORMATS) {
                    if (code.find(format) != std::string::npos) found.push_back(where + " formats " + format);
                }
            }
        }
    }
    EXPECT_TRUE(found.empty()) << [&] {
        std::ostringstream out;
        for (const auto& f : found) out << "\n  " << f;
        return out.str();
    }();
}

TEST(LocaleFreeSources, TheScanFindsWhatItLooksFor) {
    EXPECT_TRUE(calls("x = std::tolower(c);", "tolower"));
    EXPECT_TRUE(calls("return atoi (s);", "atoi"));
    EXPECT_FALSE(calls("x = ascii_lower(c);", "tolower"));
    EXPECT_FALSE(calls("u_tolower(c)", "tolower"));
    EXPECT_FALSE(calls("ss.tolower(c)", "tolower"));
    EXPECT_FALSE(calls("bool is_digit(char c)", "isdigit"));
    EXPECT_EQ(code_of("a(); // std::stod(x)"), "a(); ");
}

}  // namespace
}  // namespace tessellor
