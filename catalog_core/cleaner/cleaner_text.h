#pragma once
// The text forms the cleaner compares: the most frequent written form of a
// group, the signature under which duplicate names fall together, and a memo
// of group keys for one analysis.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessellor {

// The most frequent cleaned form of the values (values whose cleaned form is
// empty are dropped); at equal counts the form whose case-folded text is
// smallest in code-point order, then the form itself smallest ("ACME" before
// "Acme"). "" for no values.
std::string _best_variant(const std::vector<std::string>& values);

// The duplicate signature of a name: cleaned, NFKD, case-folded, combining
// marks removed, dotless ı made i, every run of characters other than
// letters, digits and "_" made one blank, white space collapsed and trimmed.
// "Çanta Seti" and "canta-seti" share the signature "canta seti".
std::string _catalog_signature(std::string_view name);

// Form -> count, in the order of first appearance; what _best_variant chooses from.
class FormCounts {
public:
    // Counts the form once more; its index among the distinct forms.
    std::size_t add(const std::string& form);
    std::size_t distinct() const { return forms_.size(); }
    const std::string& form(std::size_t index) const { return forms_[index].first; }
    // The winner by the rule of _best_variant; "" when empty.
    std::string best() const;
    // The distinct forms sorted by case-folded text (then by the text).
    std::vector<std::string> sorted_forms() const;

private:
    std::vector<std::pair<std::string, int>> forms_;
    std::unordered_map<std::string, std::size_t> index_;
};

// canonical_key of cleaned texts, computed once per distinct text.
class GroupKeyMemo {
public:
    const std::string& key(const std::string& cleaned);

private:
    std::unordered_map<std::string, std::string> keys_;
};

}  // namespace tessellor
