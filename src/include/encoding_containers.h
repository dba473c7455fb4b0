// Encodings of std::list, std::deque, the sets and the maps (layouts in
// include/denc.h). Pool-allocated containers (include/mempool.h) are these
// same templates and encode alike.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "include/encoding.h"

namespace vexo::denc_detail {

template <typename T, typename A>
struct container_codec<std::list<T, A>> : sequence_codec<std::list<T, A>> {};
template <typename T, typename A>
struct container_codec<std::deque<T, A>> : sequence_codec<std::deque<T, A>> {};

template <typename T, typename C, typename A>
struct container_codec<std::set<T, C, A>> : set_codec<std::set<T, C, A>> {};
template <typename T, typename C, typename A>
struct container_codec<std::multiset<T, C, A>> : set_codec<std::multiset<T, C, A>> {};
template <typename T, typename H, typename E, typename A>
struct container_codec<std::unordered_set<T, H, E, A>>
    : set_codec<std::unordered_set<T, H, E, A>> {};
template <typename T, typename H, typename E, typename A>
struct container_codec<std::unordered_multiset<T, H, E, A>>
    : set_codec<std::unordered_multiset<T, H, E, A>> {};

template <typename K, typename V, typename C, typename A>
struct container_codec<std::map<K, V, C, A>> : map_codec<std::map<K, V, C, A>> {};
template <typename K, typename V, typename C, typename A>
struct container_codec<std::multimap<K, V, C, A>> : map_codec<std::multimap<K, V, C, A>> {};
template <typename K, typename V, typename H, typename E, typename A>
struct container_codec<std::unordered_map<K, V, H, E, A>>
    : map_codec<std::unordered_map<K, V, H, E, A>> {};
template <typename K, typename V, typename H, typename E, typename A>
struct container_codec<std::unordered_multimap<K, V, H, E, A>>
    : map_codec<std::unordered_multimap<K, V, H, E, A>> {};

}  // namespace vexo::denc_detail
