/*
 * Checks how the interface language is chosen, from raw locale names up to the language stored in
 * the profile. Most tests first write small language packs into a temporary folder and point i18n
 * at it, because the result depends on which packs are installed. That setting, the environment
 * variables and the process locale are shared by the whole process, so a test has to set up what
 * it relies on before calling the detection. The last test covers the flag and name strings shown
 * for a language and the way back from such a string to its code.
 */
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/language_detection.h"
#include "catalog_core/i18n/language_display.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>

namespace tessellor {
namespace {

// A locales folder holding a pack for each given code (tr always first).
class Installed {
public:
    explicit Installed(std::initializer_list<const char*> codes) {
        // Packs are numbered in the order given, so the first code in the list also has the lowest
        // order.
        int order = 1;
        for (const char* code : codes) {
            std::ofstream(dir_.path() / (std::string(code) + ".json"))
                << R"({"meta": {"code": ")" << code << R"(", "name": "N-)" << code << R"(", "order": )" << order++
                << "}}";
        }
        // Called only after the files are written, so that i18n finds the complete set of packs.
        i18n::configure(dir_.path());
    }

private:
    testing::TempDir dir_;
};

TEST(LanguageDetection, FirstRecognisedCandidateDecides) {
    struct Row {
        std::initializer_list<const char*> installed;
        std::vector<std::string> candidates;
        const char* expected;
    };
    // The first candidate that names a language decides, even without a pack: it-IT leads to en
    // although fr is installed and comes next. "C" and "C.UTF-8" name no language and are skipped.
    // With no candidate, {tr, de} gives tr and {de, fr} gives de. With no packs at all the result
    // is tr, even for en_US.
    const Row rows[] = {
        {{"tr", "en", "pt-br"}, {"pt-BR"}, "pt-br"},
        {{"tr", "en"}, {"pt-BR"}, "en"},
        {{"tr", "en", "fr"}, {"C.UTF-8"}, "en"},
        {{"tr", "en", "fr"}, {"C", "fr"}, "fr"},
        {{"tr", "en", "fr"}, {"it-IT", "fr_FR.UTF-8"}, "en"},  // it decides although no Italian pack
        {{"tr", "en", "de"}, {"de_DE.UTF-8"}, "de"},
        {{"tr", "en"}, {"tr_TR"}, "tr"},
        {{"tr", "en"}, {"nl_NL", "sv"}, "en"},
        {{"tr", "de"}, {}, "tr"},
        {{"de", "fr"}, {}, "de"},
        {{}, {"en_US"}, "tr"},
    };
    for (const auto& r : rows) {
        // Each row replaces the packs of the row before. The object has to stay in scope during
        // the call, since it owns the folder.
        Installed packs(r.installed);
        EXPECT_EQ(_detect_language_from(r.candidates), r.expected)
            << (r.candidates.empty() ? "(none)" : r.candidates.front());
    }
}

TEST(LanguageDetection, LocaleNamesNormalise) {
    Installed packs({"tr", "en", "de", "pt-br"});
    // Region, encoding and modifier are ignored when matching, so de_AT@euro finds de. Plain pt
    // and pt_PT both settle for the installed pt-br. Unknown or empty names give en.
    const std::pair<const char*, const char*> rows[] = {
        {"tr_TR.UTF-8", "tr"}, {"TR-tr", "tr"},     {" de ", "de"},      {"de_AT@euro", "de"},
        {"pt", "pt-br"},       {"pt_PT", "pt-br"},  {"fr_FR", "en"},     {"xx", "en"},
        {"", "en"},            {"en_GB.ISO-8859-1", "en"},
    };
    for (const auto& [name, expected] : rows) EXPECT_EQ(_normalize_system_language_name(name), expected) << name;
}

// The process's character-type locale set to name while in scope.
class ProcessCtype {
public:
    // Passing nullptr only queries the locale. The answer is copied into a string before the
    // change, because a later setlocale call may overwrite the buffer it points to.
    explicit ProcessCtype(const char* name) : previous_(std::setlocale(LC_CTYPE, nullptr)) {
        EXPECT_NE(std::setlocale(LC_CTYPE, name), nullptr) << name << " is missing: run scripts/deps";
    }
    ~ProcessCtype() { std::setlocale(LC_CTYPE, previous_.c_str()); }

private:
    std::string previous_;
};

TEST(LanguageDetection, EnvironmentCandidatesInOrder) {
    Installed packs({"tr", "en", "fr", "de"});
    ProcessCtype no_process_language("C");  // the suite also runs under a Turkish locale
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        // The optional keeps "not set" apart from "set but empty", so that the end of the test can
        // restore either state. The value is copied before the variable is removed.
        saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        ::unsetenv(n);
    }
    ::setenv("LANGUAGE", "fr:en", 1);
    ::setenv("LC_MESSAGES", "", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // Only the first entry of "fr:en" becomes a candidate, the empty LC_MESSAGES adds nothing, and
    // LANG follows last.
    EXPECT_EQ(_system_language_candidates(), (std::vector<std::string>{"fr", "de_DE.UTF-8"}));
    EXPECT_EQ(detect_system_language(), "fr");
    ::setenv("LANGUAGE", "C.UTF-8", 1);
    EXPECT_EQ(detect_system_language(), "de");
    {
        ProcessCtype turkish("tr_TR.UTF-8");  // the process locale comes before the variables
        EXPECT_EQ(_system_language_candidates(), (std::vector<std::string>{"tr_TR", "C.UTF-8", "de_DE.UTF-8"}));
        EXPECT_EQ(detect_system_language(), "tr");
    }
    // The checks above use EXPECT, which carries on after a failure, so this restore is still
    // reached. An ASSERT there would leave the changed variables behind for later tests.
    for (const auto& [n, v] : saved) {
        if (v) ::setenv(n.c_str(), v->c_str(), 1);
        else ::unsetenv(n.c_str());
    }
}

TEST(StartLanguage, SavedLanguageOrDetectedAndStored) {
    testing::TempDataDir data;
    Installed packs({"tr", "en"});
    ::setenv("LANGUAGE", "tr", 1);

    // The saved code matches its pack in any letter case. The object is corrected to "en" in place
    // and stored with its other keys intact.
    json::object upper{{"language", "EN"}, {"startup_page", "last"}};
    EXPECT_EQ(apply_start_language(upper), "en");
    EXPECT_EQ(i18n::language(), "en");
    EXPECT_EQ(json::get_string(upper, "language"), "en");
    EXPECT_EQ(json::dump_line(load_store_profile()), R"({"language": "en", "startup_page": "last"})");

    // No pack exists for de, so detection takes over. It finds tr through LANGUAGE, and that
    // result is stored.
    json::object removed{{"language", "de"}};
    EXPECT_EQ(apply_start_language(removed), "tr");
    EXPECT_EQ(json::get_string(load_store_profile(), "language"), "tr");

    // With the file removed, its absence after the call proves that an unchanged language causes
    // no write.
    std::filesystem::remove(app_paths().STORE_PROFILE_PATH);
    json::object same{{"language", "tr"}};
    EXPECT_EQ(apply_start_language(same), "tr");
    EXPECT_FALSE(std::filesystem::exists(app_paths().STORE_PROFILE_PATH));  // nothing to rewrite
    ::unsetenv("LANGUAGE");
}

TEST(LanguageDisplay, FlagsAndDisplayStrings) {
    testing::TempDir dir;
    std::ofstream(dir.path() / "en.json") << R"({"meta": {"code": "en", "name": "English", "order": 2, "flag": " 🇺🇸 "}})";
    std::ofstream(dir.path() / "nl.json") << R"({"meta": {"code": "nl", "name": "Nederlands", "order": 3}})";
    std::ofstream(dir.path() / "kur.json") << R"({"meta": {"code": "kur", "name": "Kurdî", "order": 4}})";
    std::ofstream(dir.path() / "es.json") << R"({"meta": {"code": "es", "name": "Español", "order": 5}})";
    i18n::configure(dir.path());
    // No tr pack is written above, yet tr still has a name and a flag and appears in the list
    // below.
    EXPECT_EQ(_language_display("tr"), "🇹🇷  Türkçe");
    EXPECT_EQ(_language_display("EN"), "🇺🇸  English");
    // This pack names no flag, so the two letters of the code form it. The three-letter kur cannot
    // and gets the globe.
    EXPECT_EQ(_language_display("nl"), "🇳🇱  Nederlands");
    EXPECT_EQ(_language_display("kur"), "🌐  Kurdî");
    EXPECT_EQ(_language_display("es"), "🇪🇸  Español");
    EXPECT_EQ(_language_flag("gb"), "🇬🇧");
    EXPECT_EQ(_language_display("zz"), "🇿🇿  zz");
    EXPECT_EQ(_language_display_values(),
              (std::vector<std::string>{"🇺🇸  English", "🇳🇱  Nederlands", "🌐  Kurdî", "🇪🇸  Español", "🇹🇷  Türkçe"}));
    // The way back accepts the full display string with outer spaces or the bare name. Unknown
    // text gives the fallback, which is tr unless the caller passes another.
    EXPECT_EQ(_language_code_from_display(" 🇳🇱  Nederlands "), "nl");
    EXPECT_EQ(_language_code_from_display("Kurdî"), "kur");
    EXPECT_EQ(_language_code_from_display("Klingon"), "tr");
    EXPECT_EQ(_language_code_from_display("Klingon", "en"), "en");
}

}  // namespace
}  // namespace tessellor
