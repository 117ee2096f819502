#pragma once
// Live heap bytes of a benchmark program. Linking bench_heap_count replaces the program's global
// allocation functions with counting ones; a benchmark reads the count before and after building
// what it measures.

namespace bench {

long long liveHeapBytes();

}  // namespace bench
