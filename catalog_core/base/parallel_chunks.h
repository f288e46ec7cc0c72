#pragma once
// Splits a pass over many items into contiguous chunks run on a few threads
// at once, for passes over a whole catalog whose items are independent. The
// call returns when every chunk is done; the first exception a chunk throws
// is thrown again in the caller (the other chunks still finish).

#include <cstddef>
#include <functional>

namespace tessellor {

// The number of threads a pass uses: the machine's cores, at most 8.
std::size_t parallel_pass_threads();

// Calls work(begin, end) for chunks covering [0, count) in order of begin;
// a pass of fewer than min_chunk items per thread runs on the caller alone.
void parallel_chunks(std::size_t count, std::size_t min_chunk,
                     const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace tessellor
