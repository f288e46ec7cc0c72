// The file-name analysis as a table of names, titles and the reasons each
// gives, with the measurements and content words behind it.
#include "catalog_core/scores/media_filename_analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessellor {
namespace {

const std::string BLANK = FILENAME_REASON_BLANK;
const std::string CAMERA = FILENAME_REASON_CAMERA;
const std::string HASH = FILENAME_REASON_HASH;
const std::string NUMBER = FILENAME_REASON_NUMBER;
const std::string BROKEN = FILENAME_REASON_BROKEN;
const std::string NOT_SLUG = FILENAME_REASON_NOT_SLUG;
const std::string TOO_SHORT = FILENAME_REASON_TOO_SHORT;
const std::string WEAK = FILENAME_REASON_WEAK_MATCH;

// Builds the full sentence a measurement conflict gives, with the title's value first and the file
// name's value second.
std::string mismatch(const std::string& values) { return std::string(FILENAME_REASON_MEASUREMENT) + " (" + values + ")"; }

// Twenty content words, and a stem made of the first n of them.
const char* TWENTY_WORDS =
    "alfa beta gama delta epsi zeta etaa teta iota kapa lamb muuu nuuu ksii omik piii rooo sigm tauu ipsi";
// Takes words off the front of a copy and joins them with hyphens. With 20 title words, n sets the
// shared part directly: 7 words give 35 percent and 6 give 30.
std::string stem_of_first(int n) {
    std::string out;
    std::string words = TWENTY_WORDS;
    for (int i = 0; i < n; ++i) {
        const auto space = words.find(' ');
        if (!out.empty()) out += "-";
        out += words.substr(0, space);
        words.erase(0, space + 1);
    }
    return out + ".jpg";
}

// One row of the table: a label for failure output, the two inputs, and the reasons in the order
// they must come back.
struct NameCase {
    const char* what;
    std::string name;
    std::string title;
    std::vector<std::string> reasons;
};

TEST(MediaFilenameIssues, EachNameGivesItsReasonsInCheckOrder) {
    const std::string three_words = "Kadın Yazlık Elbise";
    // The rows sit in pairs on both sides of a limit. Sixteen hex digits are a hash and fifteen
    // are not; three digits are a bare number and two are not; 7 of 20 shared words pass and 6 of
    // 20 are weak. Moving a limit in the analysis should break one row of its pair.
    const NameCase cases[] = {
        {"empty", "", "Elbise", {BLANK}},
        {"white space only", " \t\u00a0", "", {BLANK}},
        {"camera name with digits", "IMG_1234.jpg", three_words, {CAMERA, NOT_SLUG}},
        {"camera name without separator", "DSC0001.JPG", "", {CAMERA, NOT_SLUG}},
        {"camera name alone, a clean slug", "img.png", "", {CAMERA}},
        {"screenshot with a space", "Screenshot 2024.png", "", {CAMERA, NOT_SLUG}},
        {"separator without digits", "IMG-.jpg", "", {NOT_SLUG}},
        {"two digit groups are no camera name", "photo_12_3.jpg", "", {NOT_SLUG}},
        {"camera words inside a longer name", "WhatsApp Image 2024.jpeg", "", {NOT_SLUG}},
        {"16 hex digits", "0123456789abcdef.jpg", three_words, {HASH, TOO_SHORT}},
        {"15 hex digits", "0123456789abcde.jpg", "", {}},
        {"a UUID", "3f2504e0-4f89-11d3-9a0c-0305e82c3301.png", "", {HASH}},
        {"eight digits", "20240115.jpg", "", {NUMBER}},
        {"a date with hyphens, still a clean slug", "2024-01-15.jpg", "", {NUMBER}},
        {"three digits", "123.webp", "", {NUMBER}},
        {"two digits", "12.webp", "", {}},
        {"a generic word for a two-word title", "urun.jpg", "Yazlık Elbise", {TOO_SHORT}},
        {"one part against two is not short", "elbise.jpg", "Yazlık Elbise", {}},
        {"one part against three is", "elbise.jpg", three_words, {TOO_SHORT}},
        {"the generic word that is the title", "urun.jpg", "Ürün", {}},
        {"a single letter the title lacks", "elbise-k.jpg", "Elbise", {BROKEN}},
        {"a single letter the title has", "elbise-k.jpg", "Elbise K", {}},
        {"any single letter without a title", "a-elbise.jpg", "", {BROKEN}},
        {"Turkish letters fold before the letter test", "çanta-ş.jpg", "Çanta", {BROKEN, NOT_SLUG}},
        {"upper case and underscore", "Elbise_Mavi.jpg", "", {NOT_SLUG}},
        {"a Turkish letter", "kadın-elbise.jpg", "", {NOT_SLUG}},
        {"the folder is not part of the name", "urunler/2024/kadin-elbise.jpg", "", {}},
        {"Windows folders too", "C:\\Fotoğraflar\\kadin-elbise.png", "", {}},
        {"only the last dot starts the extension", "elbise.mavi.jpg", "", {NOT_SLUG}},
        {"a leading dot is no extension", ".elbise", "", {NOT_SLUG}},
        {"four of six title words shared", "kadin-yazlik-cicekli-elbise.jpg",
         "Kadın Yazlık Çiçekli Pamuklu Uzun Elbise", {}},
        {"one of four shared", "elbise-modeli-yeni.jpg", "Pamuklu Uzun Yazlık Elbise", {WEAK}},
        {"exactly 35 percent shared is enough", stem_of_first(7), TWENTY_WORDS, {}},
        {"30 percent is weak", stem_of_first(6), TWENTY_WORDS, {WEAK}},
        {"no weak match for a camera name", "IMG_1234.jpg", "Pamuklu Uzun Yazlık Elbise", {CAMERA, NOT_SLUG}},
        {"1 L and 1000 ml agree", "zeytinyagi-1000-ml.jpg", "Zeytinyağı 1 L", {}},
        {"56 g against 50 gr", "bal-50-gr.jpg", "Bal 56 g", {mismatch("56 g ≠ 50 g")}},
        {"1 L against 500 ml", "sut-500-ml.jpg", "Süt 1 L", {mismatch("1000 ml ≠ 500 ml")}},
        {"1,5 kg against 1 kg", "un-1-kg.jpg", "Un 1,5 kg", {mismatch("1500 g ≠ 1000 g")}},
        {"1,5 kg and 1500 g agree", "un-1500-gr.jpg", "Un 1,5 kg", {}},
        {"a unit letter alone is a stray letter", "un-1500-g.jpg", "Un 1,5 kg", {BROKEN}},
        {"decimals in the sentence", "krem-3-ml.jpg", "Krem 2.5 ml", {mismatch("2.5 ml ≠ 3 ml")}},
        {"one shared value is no mismatch", "set-250-g.jpg", "Set 250 g 500 g", {}},
        {"weights and volumes are not compared", "bal-1-lt.jpg", "Bal 500 g", {}},
        {"no title, no measurement check", "bal-50-gr.jpg", "", {}},
    };
    for (const auto& c : cases) {
        // Adds the label to failures from both checks below, since the second one prints no names
        // of its own.
        SCOPED_TRACE(c.what);
        // The vectors are compared in order, so swapping two checks in the analysis fails here
        // even when the same reasons are found.
        EXPECT_EQ(media_filename_issues(c.name, c.title), c.reasons) << c.name << " / " << c.title;
        // A name is clean exactly when the list of reasons is empty, so the two functions may not
        // drift apart.
        EXPECT_EQ(media_filename_is_clean(c.name, c.title), c.reasons.empty());
    }
}

TEST(MediaFilenameIssues, AProductWithoutATitleIsJudgedAgainstAnEmptyTitle) {
    // Its id would give a slug of three parts ("gid-shopify-product-...") and
    // make every one-word name "too short".
    const json::object untitled{{"id", "gid://shopify/Product/8800000001"}, {"handle", "yazlik-elbise-mavi"}};
    EXPECT_EQ(media_filename_title_for_product(untitled), "");
    // The handle has three parts, yet the one-part name gets no reason, so the handle does not
    // stand in for the missing title either.
    EXPECT_EQ(media_filename_issues_for_product("elbise.jpg", untitled), std::vector<std::string>{});
    // The generic word is reported only beside a title it falls short of. Here there is none,
    // while the table above flags it against "Yazlık Elbise".
    EXPECT_EQ(media_filename_issues_for_product("urun.jpg", untitled), std::vector<std::string>{});
    // The same name with the id passed in as its title does become too short, which is what a
    // fallback to the id would cause.
    EXPECT_EQ(media_filename_issues("elbise.jpg", "gid://shopify/Product/8800000001"),
              std::vector<std::string>{TOO_SHORT});

    const json::object titled{{"id", "gid://shopify/Product/2"}, {"title", "  Kadın Yazlık Elbise "}};
    EXPECT_EQ(media_filename_title_for_product(titled), "Kadın Yazlık Elbise");
    EXPECT_EQ(media_filename_issues_for_product("elbise.jpg", titled), std::vector<std::string>{TOO_SHORT});
    // A null title reads as an empty text and does not throw.
    EXPECT_EQ(media_filename_title_for_product(json::object{{"title", nullptr}}), "");
}

TEST(MeasurementValues, WeightsAndVolumesWithTheirUnits) {
    // Values are brought to grams and millilitres, so "1,5 kg" gives 1500, and equal values are
    // kept once: "56 g 56g 56 gr" gives a single 56. A letter touching the number or the unit
    // prevents a match, as in "2x500g" and "2 lts", but a digit after the unit does not, as in "5
    // g2".
    const struct {
        const char* text;
        std::vector<double> grams;
        std::vector<double> millilitres;
    } cases[] = {
        {"1,5 kg", {1500}, {}},
        {"50 gr ve 56 g", {50, 56}, {}},
        {"56 g 56g 56 gr", {56}, {}},
        {"1 L", {}, {1000}},
        {"1000ml", {}, {1000}},
        {"3lt", {}, {3000}},
        {"ELBİSE 2 KG", {2000}, {}},
        {"paket-500_g", {500}, {}},
        {"0.3333333 kg", {333.3333}, {}},
        {"2x500g", {}, {}},
        {"250 gram", {}, {}},
        {"5 mg", {}, {}},
        {"2 lts", {}, {}},
        {"g 12", {}, {}},
        {"", {}, {}},
        {"5 g2", {5}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const MeasurementSets sets = _measurement_values(c.text);
        // The doubles are compared exactly, so the conversion of 0.3333333 kg has to land on the
        // same double as 333.3333.
        EXPECT_EQ(sets.grams, c.grams);
        EXPECT_EQ(sets.millilitres, c.millilitres);
    }
    // The sentence shortens 333.3333 to 333.333, and whole values show no decimals.
    EXPECT_EQ(_measurement_mismatch_reason("Krem 0.3333333 kg", "krem-1-kg"), mismatch("333.333 g ≠ 1000 g"));
    // Neither side shares a value with the other, and the sentence names one value from each: 100
    // and 50, not 900 and 700.
    EXPECT_EQ(_measurement_mismatch_reason("Set 100 g 900 g", "set-50-g-700-g"), mismatch("100 g ≠ 50 g"));
    // The weights agree at 500 g, which must not end the check: the volumes are still compared and
    // differ, 1000 ml against 2000 ml.
    EXPECT_EQ(_measurement_mismatch_reason("Su 500 g 1 L", "su-500-g-2-l"), mismatch("1000 ml ≠ 2000 ml"));
    EXPECT_EQ(_measurement_mismatch_reason("Su", "su-2-l"), "");
}

TEST(FilenameSemanticTokens, ContentWordsOfThreeOrMoreLetters) {
    // Words are folded to plain lower case, sorted and kept once, so the two spellings of "elbise"
    // become one. Pure numbers and the two-letter "ab" drop out, as do "Adet", "ile" and "Numara"
    // despite their length.
    EXPECT_EQ(_filename_semantic_tokens("Kadın 2 Adet Elbise ile 100 Numara ab elbise"),
              (std::vector<std::string>{"elbise", "kadin"}));
    // Digits joined to letters stay a word, unlike the bare numbers above.
    EXPECT_EQ(_filename_semantic_tokens("500ml Şişe"), (std::vector<std::string>{"500ml", "sise"}));
    EXPECT_TRUE(_filename_semantic_tokens("").empty());
}

TEST(MediaPrimaryTitle, FirstProductTitleTrimmed) {
    EXPECT_EQ(media_primary_title(json::object{{"product_titles", json::array{" Elbise ", "Etek"}}}), "Elbise");
    EXPECT_EQ(media_primary_title(json::object{{"product_titles", json::array{}}}), "");
    EXPECT_EQ(media_primary_title(json::object{}), "");
    const json::object from_url{{"filename", " "},
                                {"image", json::object{{"url", "https://cdn.example.com/files/mavi%20elbise.jpg?v=1"}}}};
    // The stored name is blank, so the name comes from the last part of the image address, with
    // the query cut off and %20 decoded to a space.
    EXPECT_EQ(media_file_name_of(from_url), "mavi elbise.jpg");
    EXPECT_EQ(media_file_name_of(json::object{{"filename", "a.jpg"}}), "a.jpg");
}

}  // namespace
}  // namespace tessellor
