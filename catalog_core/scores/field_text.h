#pragma once
// The text of one record field without copying it when it is a string: a
// missing field or null is empty, a number or boolean its text form; and
// the presence tests of text fields and tags that the scores and the audit share.

#include <boost/json.hpp>

#include <string>
#include <string_view>

namespace tessellor::scores {

class FieldText {
public:
    explicit FieldText(const boost::json::value* value);
    FieldText(const boost::json::object& record, std::string_view key);
    FieldText(const FieldText&) = delete;
    FieldText& operator=(const FieldText&) = delete;

    std::string_view view() const { return view_; }

private:
    std::string owned_;
    std::string_view view_;
};

// True when the field holds visible text (white space alone is none).
bool has_text(const boost::json::object& record, std::string_view key);
// True when the tags (a list of texts, or one text) hold one that is not blank.
bool has_tags(const boost::json::value* tags);

}  // namespace tessellor::scores
