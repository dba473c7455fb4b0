// Sorted-vector maps and sets counted in a memory pool:
// mempool::<pool name>::flat_map and flat_set. Apart from their allocator
// they are boost.container's flat_map and flat_set, iterating in ascending
// key order.
#pragma once

#include <functional>
#include <utility>

#include <boost/container/flat_map.hpp>
#include <boost/container/flat_set.hpp>

#include "include/mempool.h"

namespace mempool {

#define VEXO_MEMPOOL_FLAT_NAMESPACE_(name)                                          \
  namespace name {                                                                  \
  template <typename K, typename V, typename C = std::less<K>>                      \
  using flat_map = boost::container::flat_map<K, V, C, pool_allocator<std::pair<K, V>>>; \
  template <typename K, typename C = std::less<K>>                                  \
  using flat_set = boost::container::flat_set<K, C, pool_allocator<K>>;             \
  }

VEXO_MEMPOOL_POOLS(VEXO_MEMPOOL_FLAT_NAMESPACE_)
#undef VEXO_MEMPOOL_FLAT_NAMESPACE_

}  // namespace mempool
