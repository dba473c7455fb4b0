// B-tree maps counted in a memory pool: mempool::<pool name>::btree_map.
// Apart from their allocator they are absl::btree_map (unique keys, nodes of
// about 256 bytes), iterating in ascending key order. Unlike std::map, any
// insertion or erasure invalidates every iterator of the map.
//
// The B-tree headers are large: include this header only where such a map is
// used.
#pragma once

#include <functional>
#include <utility>

#include <absl/container/btree_map.h>

#include "include/mempool.h"

namespace mempool {

#define VEXO_MEMPOOL_BTREE_NAMESPACE_(name)                                          \
  namespace name {                                                                   \
  template <typename K, typename V, typename C = std::less<K>>                       \
  using btree_map = absl::btree_map<K, V, C, pool_allocator<std::pair<const K, V>>>; \
  }

VEXO_MEMPOOL_POOLS(VEXO_MEMPOOL_BTREE_NAMESPACE_)
#undef VEXO_MEMPOOL_BTREE_NAMESPACE_

}  // namespace mempool
