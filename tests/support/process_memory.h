#pragma once
// The memory of this process, for the benchmarks' figures (Linux).

namespace tessellor::testing {

// The largest resident size the process has had, in MiB.
double peak_rss_mb();
// The resident size now, in MiB.
double resident_mb();
// The bytes the heap has handed out and not taken back, in MiB.
double heap_in_use_mb();

}  // namespace tessellor::testing
