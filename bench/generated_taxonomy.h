#pragma once
// A generated taxonomy of release size for the benchmarks: about 11,000
// categories in a tree up to six levels deep, the same ids in a Turkish-like
// and an English-like language, each node named by one to three words of a
// vocabulary of a few thousand made-up words.

#include "catalog_core/taxonomy/categories_text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessellor::bench {

inline constexpr int GENERATED_CATEGORIES = 11000;

// A small deterministic generator, so every run sees the same taxonomy.
class WordDice {
public:
    explicit WordDice(std::uint64_t seed) : state_(seed) {}
    std::uint32_t next(std::uint32_t below) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33) % below;
    }

private:
    std::uint64_t state_;
};

inline std::vector<std::string> generated_vocabulary(const std::vector<std::string>& syllables, std::size_t count,
                                                     std::uint64_t seed) {
    WordDice dice(seed);
    std::vector<std::string> words;
    while (words.size() < count) {
        std::string word;
        const std::uint32_t parts = 2 + dice.next(3);
        for (std::uint32_t i = 0; i < parts; ++i) word += syllables[dice.next(std::uint32_t(syllables.size()))];
        word[0] = static_cast<char>(word[0] >= 'a' && word[0] <= 'z' ? word[0] - 'a' + 'A' : word[0]);
        words.push_back(word);
    }
    return words;
}

inline const std::vector<std::string>& turkish_like_words() {
    static const std::vector<std::string> words = generated_vocabulary(
        {"ka", "ya", "çı", "lar", "ler", "ğu", "şe", "kü", "mu", "ta", "bı", "ro", "zo", "ne", "di", "lık", "ön",
         "sa", "te", "gö", "pa", "ri", "şa", "çe", "ba", "ku", "ma", "li", "ye", "da"},
        3000, 11);
    return words;
}

inline const std::vector<std::string>& english_like_words() {
    static const std::vector<std::string> words = generated_vocabulary(
        {"st", "ar", "ing", "er", "on", "ble", "ca", "pro", "ter", "ment", "ly", "sh", "ow", "ight", "ro", "de",
         "in", "ack", "el", "or", "ta", "ful", "ve", "bra", "cl", "ist", "um", "pe", "wa", "nd"},
        3000, 23);
    return words;
}

// The categories of one language in taxonomy order (parents before their children).
inline std::vector<TaxonomyCategory> generated_categories(const std::vector<std::string>& words, std::uint64_t seed) {
    WordDice dice(seed);
    std::vector<TaxonomyCategory> out;
    struct Node {
        std::string id, path;
        int depth;
    };
    auto node_name = [&] {
        std::string name;
        const std::uint32_t count = 1 + dice.next(3);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i) name += i + 1 == count ? " & " : " ";
            name += words[dice.next(std::uint32_t(words.size()))];
        }
        return name;
    };
    std::vector<Node> stack;
    for (int top = 25; top >= 0; --top) stack.push_back({"g" + std::to_string(top), {}, 0});
    while (!stack.empty() && int(out.size()) < GENERATED_CATEGORIES) {
        Node node = stack.back();
        stack.pop_back();
        node.path = node.path.empty() ? node_name() : node.path + " > " + node_name();
        out.push_back({std::string(TAXONOMY_CATEGORY_GID_PREFIX) + node.id, node.path});
        if (node.depth == 5) continue;
        const int children = node.depth == 0 ? 9 : int(dice.next(6));
        for (int c = children; c >= 1; --c) stack.push_back({node.id + "-" + std::to_string(c), node.path, node.depth + 1});
    }
    return out;
}

inline std::string categories_file_text(const std::vector<TaxonomyCategory>& categories) {
    std::string text = "# Generated taxonomy - Categories: 2026-05\n";
    for (const TaxonomyCategory& c : categories) text += c.id + " : " + c.name + "\n";
    return text;
}

}  // namespace tessellor::bench
