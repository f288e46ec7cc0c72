#pragma once
// The rules of a robots.txt file under the robots exclusion protocol
// (RFC 9309): the groups whose user-agent names the crawler's product token,
// else the "*" group; within them the longest matching Allow or Disallow
// pattern decides, Allow winning a tie; "*" matches any run of characters and
// a final "$" anchors the end. Paths are compared with percent-encoding made
// uniform. No rules, or no group that applies, allow everything.

#include <string>
#include <string_view>
#include <vector>

namespace tessellor::storefront {

class RobotsRules {
public:
    RobotsRules() = default;
    // Reads the file's text (line ends CR, LF or CRLF; comments after "#").
    static RobotsRules parse(std::string_view text);

    // Whether the agent ("TessellorSEOAudit/0.29": the product token is the
    // part before "/") may fetch the address (its path and query are matched).
    bool can_fetch(std::string_view agent, std::string_view url) const;

private:
    struct Rule {
        bool allow = false;
        std::string pattern;  // normalised
    };
    struct Group {
        std::vector<std::string> agents;  // case-folded product tokens, "*" for any
        std::vector<Rule> rules;
    };
    std::vector<Group> groups_;
};

// The percent-encoding of a path or pattern made uniform for comparison:
// bytes beyond ASCII encoded, escapes of unreserved characters decoded, hex
// digits of the other escapes in upper case.
std::string robots_normal_path(std::string_view path);
// Whether the pattern ("*" wildcards, "$" at the end) matches the start of the path.
bool robots_pattern_matches(std::string_view pattern, std::string_view path);

}  // namespace tessellor::storefront
