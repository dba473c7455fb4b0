// The stupid allocator: free extents in bins by size class, each bin an
// interval set over a pool-counted B-tree map.
//
// So far only the map kind of its bins is here; the allocator itself joins
// this header with the allocator interface.
#pragma once

#include <cstdint>

#include "include/interval_set.h"
#include "include/mempool_btree_map.h"

class StupidAllocator {
 public:
  // Start offset to length, both 64-bit; nodes are counted in the
  // "radoderaz_alloc" pool.
  template <typename K, typename V = uint64_t>
  using btree_map_t = mempool::radoderaz_alloc::btree_map<K, V>;
  // One bin: disjoint, coalesced free extents.
  using interval_set_t = interval_set<uint64_t, btree_map_t>;
};
