#pragma once
// The similarity ratio of two texts by matching blocks (Ratcliff and
// Obershelp): 2·M / (length of both together), M being the characters of the
// blocks found by taking the longest common block and repeating on both sides
// of it. No character is treated as junk. Lengths count bytes: callers pass
// ASCII search forms.

#include <string_view>

namespace tessellor {

// 1.0 for two empty texts, as for two equal ones.
double sequence_similarity(std::string_view a, std::string_view b);

// False when the ratio of a and b cannot reach the threshold, judged from
// their lengths and the characters they share without computing the ratio;
// true when it may.
bool sequence_similarity_may_reach(std::string_view a, std::string_view b, double threshold);

}  // namespace tessellor
