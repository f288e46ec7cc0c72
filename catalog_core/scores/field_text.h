#pragma once
// The text of one record field without copying it when it is a string: a
// missing field or null is empty, a number or boolean its text form.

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

}  // namespace tessellor::scores
