#pragma once
// The tags centre's read: the id, title and tags of every product, 100 a page.

namespace tessellor {

inline constexpr int TAGS_PAGE_SIZE = 100;

inline constexpr const char* TAGS_CENTER_QUERY =
    R"gql(query TessellorTagsCenter($first:Int!,$after:String){products(first:$first,after:$after,sortKey:ID){nodes{id title tags}pageInfo{hasNextPage endCursor}}})gql";

}  // namespace tessellor
