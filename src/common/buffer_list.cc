// Buffer lists: shape, appending and growth, slicing, consolidation,
// comparison, the list CRC with its per-raw-buffer cache, and the appenders.
//
// Growth: a list filled by appends gets tail buffers of 4096, 8192, ...
// bytes in total (raw object included), doubling up to 256 KiB; one larger
// append gets one buffer of about its own size. Tail buffers are combined
// buffers in the list's pool.

#include <algorithm>
#include <istream>
#include <iterator>
#include <string>
#include <vector>

#include "common/buffer_internal.h"
#include "common/crc32c.h"
#include "include/buffer.h"
#include "include/buffer_error.h"

namespace vexo::buffer {
inline namespace v15_2_0 {

namespace buffer_list_cc {

constexpr uint64_t tail_unit = 4096;
constexpr uint64_t max_tail_growth = 256 * 1024;

constexpr uint64_t round_up(uint64_t n, uint64_t unit) { return (n + unit - 1) / unit * unit; }

bool address_aligned(const char* p, unsigned align) {
  return align <= 1 || reinterpret_cast<uintptr_t>(p) % align == 0;
}

// The register advanced over `len` zero bytes from `seed`.
uint32_t zero_run(uint32_t seed, unsigned len) {
  return len > 16 ? vexo_crc32c_zeros(seed, len) : vexo_crc32c(seed, nullptr, len);
}

// Advancing a register over a fixed number of zero bytes is linear in the
// register, so four byte-indexed tables give it in four loads. The tables
// are kept per thread for one length, made when a length comes twice in a
// row (lists of equal-sized segments); other lengths take zero_run.
struct ZeroRunTables {
  unsigned len;        // the length of the tables; 0: none
  unsigned candidate;  // the last length seen without tables
  uint32_t table[4][256];

  uint32_t advance(uint32_t seed, unsigned n) {
    if (n == len) [[likely]] {
      return table[0][seed & 0xff] ^ table[1][(seed >> 8) & 0xff] ^
             table[2][(seed >> 16) & 0xff] ^ table[3][seed >> 24];
    }
    return advance_other(seed, n);
  }

  // Another length: a plain zero run, or new tables on its second time.
  [[gnu::noinline]] uint32_t advance_other(uint32_t seed, unsigned n) {
    if (n != candidate) {
      candidate = n;
      return zero_run(seed, n);
    }
    uint32_t basis[32];
    for (unsigned bit = 0; bit < 32; ++bit) {
      basis[bit] = zero_run(uint32_t{1} << bit, n);
    }
    for (unsigned byte = 0; byte < 4; ++byte) {
      table[byte][0] = 0;
      for (unsigned v = 1; v < 256; ++v) {
        const auto low = static_cast<unsigned>(__builtin_ctz(v));
        table[byte][v] = table[byte][v & (v - 1)] ^ basis[8 * byte + low];
      }
    }
    len = n;
    return advance(seed, n);
  }
};
thread_local ZeroRunTables zero_run_tables;

}  // namespace buffer_list_cc

ptr_node list::always_empty_bptr;

void list::buffers_t::clone_from(const buffers_t& other) {
  clear_and_dispose();
  for (const auto& node : other) {
    push_back(*ptr_node::cloner()(node));
  }
}

list::list(const list& other) : list() {
  _buffers.clone_from(other._buffers);
  _len = other._len;
  _num = other._num;
}

list& list::operator=(const list& other) {
  if (this != &other) {
    list copy(other);
    swap(copy);
  }
  return *this;
}

size_t list::checked_size(size_t n) {
  if (n > internal::max_length) {
    throw bad_alloc();
  }
  return n;
}

void list::add_len(uint64_t n) {
  if (_len + n > internal::max_length) {
    throw bad_alloc();
  }
  _len += static_cast<unsigned>(n);
}

list list::static_from_mem(char* c, size_t l) {
  list bl;
  auto node = ptr_node::create(create_static(static_cast<unsigned>(checked_size(l)), c));
  bl._carriage = node.get();
  bl._len = static_cast<unsigned>(l);
  bl.push_node(std::move(node));
  return bl;
}

list list::static_from_cstring(char* c) { return static_from_mem(c, std::strlen(c)); }

list list::static_from_string(std::string& s) { return static_from_mem(s.data(), s.size()); }

bool list::is_provided_buffer(const char* dst) const {
  return !_buffers.empty() && _num <= 1 && _buffers.front().c_str() == dst;
}

bool list::is_aligned(unsigned align) const {
  return std::all_of(_buffers.begin(), _buffers.end(), [align](const ptr_node& node) {
    return buffer_list_cc::address_aligned(node.c_str(), align);
  });
}

bool list::is_n_align_sized(unsigned align) const {
  return align <= 1 ||
         std::all_of(_buffers.begin(), _buffers.end(),
                     [align](const ptr_node& node) { return node.length() % align == 0; });
}

bool list::is_aligned_size_and_memory(unsigned align_size, unsigned align_memory) const {
  return is_aligned(align_memory) && is_n_align_sized(align_size);
}

bool list::is_page_aligned() const { return is_aligned(internal::page_size()); }

bool list::is_n_page_sized() const { return is_n_align_sized(internal::page_size()); }

int list::get_mempool() const {
  return _buffers.empty() ? buffer_anon_pool_index : _buffers.back().get_mempool();
}

void list::reassign_to_mempool(int pool) {
  for (auto& node : _buffers) {
    node.reassign_to_mempool(pool);
  }
}

void list::try_assign_to_mempool(int pool) {
  for (auto& node : _buffers) {
    node.try_assign_to_mempool(pool);
  }
}

size_t list::get_wasted_space() const {
  if (_num == 1) {
    return _buffers.front().wasted();
  }
  std::vector<const raw*> raws;
  raws.reserve(_num);
  for (const auto& node : _buffers) {
    if (node.have_raw()) {
      raws.push_back(node.get_raw());
    }
  }
  std::sort(raws.begin(), raws.end());
  uint64_t total = 0;
  const raw* last = nullptr;
  for (const raw* r : raws) {
    if (r != last) {
      total += r->len;
      last = r;
    }
  }
  return total > _len ? static_cast<size_t>(total - _len) : 0;
}

char list::operator[](unsigned n) const {
  if (n >= _len) {
    throw end_of_buffer();
  }
  for (const auto& node : _buffers) {
    if (n < node.length()) {
      return node[n];
    }
    n -= node.length();
  }
  vexo_abort();
}

void list::repair_carriage() {
  if (_carriage != _buffers.tail_hook() && _carriage->have_raw()) {
    auto node = ptr_node::create(*_carriage, _carriage->length(), 0);
    _carriage = node.get();
    push_node(std::move(node));
  }
}

void list::refill_append_space(unsigned len) {
  // 64-bit sizes: near 4 GiB a 32-bit sum would wrap into a small block.
  const uint64_t need = buffer_list_cc::round_up(len, 8) + internal::combined_header;
  uint64_t alen = buffer_list_cc::round_up(need, buffer_list_cc::tail_unit);
  if (_carriage == _buffers.tail_hook()) {
    const uint64_t grown = std::min(
        buffer_list_cc::round_up(_carriage->raw_length(), buffer_list_cc::tail_unit) * 2,
        buffer_list_cc::max_tail_growth);
    alen = std::max(alen, grown);
  }
  const uint64_t data_len = alen - internal::combined_header;
  if (data_len > internal::max_length) {
    throw bad_alloc();
  }
  auto node = ptr_node::create(
      internal::create_combined(static_cast<unsigned>(data_len), 8, get_mempool()));
  node->set_length(0);
  _carriage = node.get();
  push_node(std::move(node));
}

void list::append_slow(const char* data, unsigned len) {
  if (_len + uint64_t{len} > internal::max_length) {
    throw bad_alloc();
  }
  const unsigned first = std::min(len, _carriage->unused_tail_length());
  if (first > 0) {
    repair_carriage();
    _carriage->append(data, first);
    _len += first;
    data += first;
    len -= first;
  }
  if (len > 0) {
    refill_append_space(len);
    _carriage->append(data, len);
    _len += len;
  }
}

list::contiguous_filler list::append_hole_slow(unsigned len) {
  if (_len + uint64_t{len} > internal::max_length) {
    throw bad_alloc();
  }
  if (_carriage->unused_tail_length() < len) {
    refill_append_space(len);
    _carriage->set_length(len);
    _len += len;
    return contiguous_filler(_carriage->c_str());
  }
  if (!_carriage->have_raw()) {
    return contiguous_filler(nullptr);  // len is 0 here
  }
  repair_carriage();
  _carriage->_len += len;
  _len += len;
  return contiguous_filler(_carriage->end_c_str() - len);
}

list::reserve_t list::obtain_contiguous_space_slow(unsigned len) {
  if (_len + uint64_t{len} > internal::max_length) {
    throw bad_alloc();
  }
  // Without an append buffer (also on an empty list asked for 0 bytes) a
  // buffer of exactly len bytes is made.
  if (_carriage->unused_tail_length() < len || !_carriage->have_raw()) {
    auto node = ptr_node::create(create(len));
    node->set_length(0);
    _carriage = node.get();
    push_node(std::move(node));
    return {_carriage->c_str(), &_carriage->_len, &_len};
  }
  vexo_assert(!_buffers.empty());
  repair_carriage();
  return {_carriage->end_c_str(), &_carriage->_len, &_len};
}

void list::append(const ptr& bp) {
  if (bp.length() == 0) {
    return;
  }
  auto node = ptr_node::create(bp);
  add_len(bp.length());
  push_node(std::move(node));
}

void list::append(ptr&& bp) {
  if (bp.length() == 0) {
    return;
  }
  if (_len + uint64_t{bp.length()} > internal::max_length) {
    throw bad_alloc();
  }
  const unsigned len = bp.length();
  push_node(ptr_node::create(std::move(bp)));
  _len += len;
  _carriage = &always_empty_bptr;
}

void list::append(const ptr& bp, unsigned offset, unsigned length) {
  const uint64_t off = offset;
  const uint64_t len = length;
  vexo_assert(len+off <= bp.length());
  if (length == 0) {
    return;
  }
  if (_len + len > internal::max_length) {
    throw bad_alloc();
  }
  if (!_buffers.empty()) {
    ptr_node& last = _buffers.back();
    if (last._raw == bp._raw && last.end() == bp.start() + offset) {
      last._len += length;
      _len += length;
      return;
    }
  }
  push_node(ptr_node::create(bp, offset, length));
  _len += length;
}

void list::append(const list& bl) {
  if (_len + uint64_t{bl._len} > internal::max_length) {
    throw bad_alloc();
  }
  // Counted first: appending a list to itself must stop at its old end.
  unsigned count = bl._num;
  const unsigned added = bl._len;
  for (auto it = bl._buffers.begin(); count > 0; ++it, --count) {
    push_node(ptr_node::create(static_cast<const ptr&>(*it)));
  }
  _len += added;
}

void list::append(std::istream& in) {
  std::string line;
  while (!in.eof()) {
    std::getline(in, line);
    if (!line.empty()) {
      append(line.data(), static_cast<unsigned>(checked_size(line.size())));
      append('\n');
    }
    if (in.fail() && !in.eof()) {
      break;
    }
  }
}

void list::append_zero(unsigned len) {
  if (_len + uint64_t{len} > internal::max_length) {
    throw bad_alloc();
  }
  const unsigned first = std::min(len, _carriage->unused_tail_length());
  if (first > 0) {
    repair_carriage();
    _carriage->append_zeros(first);
    _len += first;
    len -= first;
  }
  if (len > 0) {
    refill_append_space(len);
    _carriage->set_length(len);
    _carriage->zero(false);
    _len += len;
  }
}

void list::append_zero2(unsigned len) {
  if (_len + uint64_t{len} > internal::max_length) {
    throw bad_alloc();
  }
  const ptr zeros = always_zeroed_bptr();
  while (len > 0) {
    const unsigned n = std::min(len, zeros.length());
    push_node(ptr_node::create(zeros, 0u, n));
    _len += n;
    len -= n;
  }
}

void list::prepend_zero(unsigned len) {
  if (_len + uint64_t{len} > internal::max_length) {
    throw bad_alloc();
  }
  auto node = ptr_node::create(create(len));
  node->zero(false);
  _buffers.push_front(*node.release());
  ++_num;
  _len += len;
}

void list::claim_append(list& bl) {
  vexo_assert(&bl != this);
  if (_len + uint64_t{bl._len} > internal::max_length) {
    throw bad_alloc();
  }
  vexo_assert(_len + bl._len >= _len);
  _len += bl._len;
  _num += bl._num;
  _buffers.splice_back(bl._buffers);
  bl._carriage = &always_empty_bptr;
  bl._len = 0;
  bl._num = 0;
}

void list::reserve(size_t prealloc) {
  const auto n = static_cast<unsigned>(checked_size(prealloc));
  if (_carriage->unused_tail_length() < n) {
    auto node = ptr_node::create(create_small_page_aligned(n));
    node->set_length(0);
    _carriage = node.get();
    push_node(std::move(node));
  }
}

void list::substr_of(const list& other, unsigned off, unsigned len) {
  if (uint64_t{off} + len > other.length()) {
    throw end_of_buffer();
  }
  if (&other == this) {
    list part;
    part.substr_of(other, off, len);
    swap(part);
    return;
  }
  clear();
  auto curbuf = std::cbegin(other._buffers);
  while (off > 0 && off >= curbuf->length()) {
    off -= curbuf->length();
    ++curbuf;
  }
  vexo_assert(len == 0 || curbuf != std::cend(other._buffers));
  while (len > 0) {
    if (off + len < curbuf->length()) {
      push_node(ptr_node::create(*curbuf, off, len));
      _len += len;
      break;
    }
    const unsigned howmuch = curbuf->length() - off;
    if (howmuch > 0) {
      push_node(ptr_node::create(*curbuf, off, howmuch));
      _len += howmuch;
    }
    len -= howmuch;
    off = 0;
    ++curbuf;
  }
}

void list::splice(unsigned off, unsigned len, list* claim_by) {
  if (len == 0) {
    return;
  }
  if (off >= _len) {
    throw end_of_buffer();
  }
  // Callers keep off + len within the list; a longer range stops at its end.
  len = std::min(len, _len - off);

  auto prev = _buffers.before_begin();
  auto curbuf = std::begin(_buffers);
  while (off > 0) {
    vexo_assert(curbuf != std::end(_buffers));
    if (off >= curbuf->length()) {
      off -= curbuf->length();
      prev = curbuf;
      ++curbuf;
      continue;
    }
    // Keep the head of this node as a node of its own, before it.
    auto head = ptr_node::create(*curbuf, 0u, off);
    _buffers.insert_after(prev, *head);
    prev = buffers_t::iterator(head.release());
    ++_num;
    _len += off;
    break;
  }

  while (len > 0) {
    vexo_assert(curbuf != std::end(_buffers));
    ptr_node& cur = *curbuf;
    if (off + len < cur.length()) {
      if (claim_by != nullptr) {
        claim_by->append(cur, off, len);
      }
      cur.set_offset(cur.offset() + off + len);
      cur._len -= off + len;
      _len -= off + len;
      break;
    }
    const unsigned howmuch = cur.length() - off;
    if (claim_by != nullptr && off == 0 && &cur != _carriage && howmuch > 0 &&
        !claim_by->merges_with_last(cur)) {
      // Whole nodes go: hand the run over as one chain instead of sharing
      // and dropping each. The run stops where append would merge a node
      // with the one before it.
      ptr_hook* first = &cur;
      ptr_hook* last = &cur;
      unsigned count = 1;
      uint64_t bytes = howmuch;
      for (;;) {
        ptr_hook* next = last->next;
        if (next == _buffers.end_hook()) {
          break;
        }
        const auto& node = static_cast<const ptr_node&>(*next);
        const auto& before = static_cast<const ptr_node&>(*last);
        if (node.length() == 0 || bytes + node.length() > len || &node == _carriage ||
            (node._raw == before._raw && node.start() == before.end())) {
          break;
        }
        last = next;
        bytes += node.length();
        ++count;
      }
      if (claim_by->_len + bytes > internal::max_length) {
        throw bad_alloc();
      }
      _buffers.unlink_run_after(prev, last);
      claim_by->_buffers.push_run_back(first, last);
      _num -= count;
      _len -= static_cast<unsigned>(bytes);
      claim_by->_num += count;
      claim_by->_len += static_cast<unsigned>(bytes);
      len -= static_cast<unsigned>(bytes);
      curbuf = std::next(prev);
      continue;
    }
    if (claim_by != nullptr && howmuch > 0) {
      claim_by->append(cur, off, howmuch);
    }
    _len -= cur.length();
    if (&cur == _carriage) {
      // Keep the append buffer, empty, at the back: later appends go on in
      // the same raw buffer.
      _buffers.unlink_after(prev);
      cur.set_offset(cur.offset() + cur.length());
      cur._len = 0;
      _buffers.push_back(cur);
    } else {
      _buffers.erase_after_and_dispose(prev);
      --_num;
    }
    len -= howmuch;
    off = 0;
    curbuf = std::next(prev);
  }
}

void list::rebuild() {
  if (_len == 0) {
    clear();
    return;
  }
  if (_len % internal::page_size() == 0) {
    rebuild(ptr_node::create(create_page_aligned(_len)));
  } else {
    rebuild(ptr_node::create(create(_len)));
  }
}

void list::rebuild(ptr_node::unique_ptr nb) {
  if (!_buffers.empty()) {
    nb->reassign_to_mempool(_buffers.front().get_mempool());
  }
  unsigned pos = 0;
  for (const auto& node : _buffers) {
    if (node.length() > 0) {
      nb->copy_in(pos, node.length(), node.c_str(), false);
      pos += node.length();
    }
  }
  _buffers.clear_and_dispose();
  _num = 0;
  if (nb->length() > 0) {
    _carriage = nb.get();
    push_node(std::move(nb));
  } else {
    _carriage = &always_empty_bptr;
  }
  invalidate_crc();
}

bool list::rebuild_aligned(unsigned align) { return rebuild_aligned_size_and_memory(align, align, 0); }

bool list::rebuild_page_aligned() { return rebuild_aligned(internal::page_size()); }

bool list::rebuild_aligned_size_and_memory(unsigned align_size, unsigned align_memory,
                                           unsigned max_buffers) {
  if (align_size == 0) {
    align_size = 1;
  }
  if (max_buffers > 0 && _num > max_buffers && _len > uint64_t{max_buffers} * align_size) {
    const uint64_t per_buffer = buffer_list_cc::round_up(_len, max_buffers) / max_buffers;
    align_size = static_cast<unsigned>(buffer_list_cc::round_up(per_buffer, align_size));
  }
  auto misfit = [&](const ptr_node& node) {
    return !buffer_list_cc::address_aligned(node.c_str(), align_memory) ||
           node.length() % align_size != 0;
  };

  bool copied = false;
  auto prev = _buffers.before_begin();
  auto p = std::next(prev);
  while (p != _buffers.end()) {
    if (!misfit(*p)) {
      prev = p++;
      continue;
    }
    // Gather the run that cannot stand alone.
    list unaligned;
    uint64_t gathered = 0;
    do {
      ptr_node* node = _buffers.unlink_after(prev);
      --_num;
      if (node == _carriage) {
        _carriage = &always_empty_bptr;
      }
      gathered += node->length();
      unaligned._len += node->length();
      unaligned._buffers.push_back(*node);
      ++unaligned._num;
      p = std::next(prev);
    } while (p != _buffers.end() && (misfit(*p) || gathered % align_size != 0));

    if (!(unaligned.is_contiguous() &&
          buffer_list_cc::address_aligned(unaligned._buffers.front().c_str(), align_memory))) {
      unaligned.rebuild(ptr_node::create(create_aligned(unaligned._len, align_memory)));
      copied = true;
    }
    if (!unaligned._buffers.empty()) {
      auto node = ptr_node::create(static_cast<const ptr&>(unaligned._buffers.front()));
      _buffers.insert_after(prev, *node);
      prev = buffers_t::iterator(node.release());
      ++_num;
    }
    p = std::next(prev);
  }
  return copied;
}

char* list::c_str() {
  if (_len == 0) {
    return nullptr;
  }
  if (_buffers.front().length() != _len) {
    rebuild();
  }
  return _buffers.front().c_str();
}

bool list::contents_equal(const list& other) const {
  if (_len != other._len) {
    return false;
  }
  auto a = _buffers.begin();
  auto b = other._buffers.begin();
  unsigned a_off = 0;
  unsigned b_off = 0;
  while (a != _buffers.end() && b != other._buffers.end()) {
    const unsigned a_left = a->length() - a_off;
    const unsigned b_left = b->length() - b_off;
    const unsigned run = std::min(a_left, b_left);
    if (run > 0 && std::memcmp(a->c_str() + a_off, b->c_str() + b_off, run) != 0) {
      return false;
    }
    a_off += run;
    b_off += run;
    if (a_off == a->length()) {
      ++a;
      a_off = 0;
    }
    if (b_off == b->length()) {
      ++b;
      b_off = 0;
    }
  }
  return true;
}

bool list::contents_equal(const void* other, size_t length) const {
  if (_len != length) {
    return false;
  }
  const auto* p = static_cast<const char*>(other);
  for (const auto& bp : _buffers) {
    vexo_assert(bp.length() <= length);
    if (bp.length() > 0 && std::memcmp(p, bp.c_str(), bp.length()) != 0) {
      return false;
    }
    p += bp.length();
    length -= bp.length();
  }
  return true;
}

bool operator==(const list& lhs, const list& rhs) { return lhs.contents_equal(rhs); }

bool list::is_zero() const {
  return std::all_of(_buffers.begin(), _buffers.end(),
                     [](const ptr_node& node) { return node.is_zero(); });
}

void list::zero() {
  for (auto& node : _buffers) {
    // The shared zero buffer is read-only and already zero.
    if (!node.is_zero_fast()) {
      node.zero(true);
    }
  }
}

void list::zero(unsigned off, unsigned length) {
  const uint64_t o = off;
  const uint64_t l = length;
  vexo_assert(o+l <= _len);
  uint64_t pos = 0;
  for (auto& node : _buffers) {
    const uint64_t node_end = pos + node.length();
    if (node_end > o && !node.is_zero_fast()) {
      const uint64_t from = std::max(o, pos) - pos;
      const uint64_t to = std::min(o + l, node_end) - pos;
      if (from < to) {
        node.zero(static_cast<unsigned>(from), static_cast<unsigned>(to - from), true);
      }
    }
    pos = node_end;
    if (pos >= o + l) {
      break;
    }
  }
}

namespace buffer_list_cc {

// Cache uses of one list checksum, added to the process-wide counters at
// its end.
struct CrcCounts {
  uint32_t hits = 0;
  uint32_t adjusted = 0;
  uint32_t misses = 0;
};

// One non-empty node the slow way, for every node while hits are verified
// or where the cache is read under its lock.
[[gnu::noinline]] uint32_t node_crc(const ptr& node, uint32_t crc, CrcCounts& counts) {
  raw* r = node.get_raw();
  const unsigned len = node.length();
  const std::pair<size_t, size_t> range(node.offset(), node.offset() + len);
  std::pair<uint32_t, uint32_t> cached;
  if (r->get_crc(range, &cached)) {
    uint32_t result;
    if (cached.first == crc) {
      result = cached.second;
      ++counts.hits;
    } else {
      // Linear with no inversion: crc(s2, d) = crc(s1, d) ^ crc(s1 ^ s2, zeros).
      result = cached.second ^ zero_run_tables.advance(cached.first ^ crc, len);
      ++counts.adjusted;
    }
    if (internal::verify_crc) {
      const uint32_t fresh = vexo_crc32c(crc, node.c_str(), len);
      vexo_assert(fresh == result);
    }
    return result;
  }
  const uint32_t result = vexo_crc32c(crc, node.c_str(), len);
  r->set_crc(range, {crc, result});
  ++counts.misses;
  return result;
}

}  // namespace buffer_list_cc

uint32_t list::crc32c(uint32_t crc) const {
  buffer_list_cc::CrcCounts counts;
  const ptr_hook* const end = _buffers.end_hook();
  if (internal::verify_crc || !raw::crc_pair_atomic) [[unlikely]] {
    for (const ptr_hook* h = end->next; h != end; h = h->next) {
      const auto& node = static_cast<const ptr_node&>(*h);
      if (node._len != 0) {
        crc = buffer_list_cc::node_crc(node, crc, counts);
      }
    }
  } else {
    // The entries are read without the lock, one load each: plain hits, the
    // common case of a resent or re-checked list, cost one compare. The loop
    // counts all nodes but the plain hits, which are the rest.
    uint32_t other_nodes = 0;
    for (const ptr_hook* h = end->next; h != end; h = h->next) {
      const auto& node = static_cast<const ptr_node&>(*h);
      // The two adjacent fields load as one word; no length bits: empty.
      const uint64_t off_len = (uint64_t{node._len} << 32) | node._off;
      if (off_len <= UINT32_MAX) [[unlikely]] {
        ++other_nodes;
        continue;
      }
      uint64_t cached;  // seed << 32 | result
      const uint64_t mismatch = node._raw->crc_peek(off_len, &cached);
      const uint64_t cached_seed = cached >> 32;
      if ((mismatch | (cached_seed ^ crc)) == 0) [[likely]] {
        crc = static_cast<uint32_t>(cached);
        continue;
      }
      ++other_nodes;
      if (mismatch == 0) {
        // Linear with no inversion: crc(s2, d) = crc(s1, d) ^ crc(s1 ^ s2, zeros).
        crc = static_cast<uint32_t>(cached) ^
              buffer_list_cc::zero_run_tables.advance(static_cast<uint32_t>(cached_seed) ^ crc,
                                                      node._len);
        ++counts.adjusted;
      } else {
        const uint32_t result = vexo_crc32c(crc, node._raw->data + node._off, node._len);
        node._raw->fill_crc(off_len, (uint64_t{crc} << 32) | result);
        crc = result;
        ++counts.misses;
      }
    }
    counts.hits += _num - other_nodes;
  }
  if (internal::track_crc) {
    if (counts.hits > 0) {
      internal::cached_crc.fetch_add(counts.hits);
    }
    if (counts.adjusted > 0) {
      internal::cached_crc_adjusted.fetch_add(counts.adjusted);
    }
    if (counts.misses > 0) {
      internal::missed_crc.fetch_add(counts.misses);
    }
  }
  return crc;
}

void list::invalidate_crc() {
  for (auto& node : _buffers) {
    if (node.have_raw()) {
      node._raw->invalidate_crc();
    }
  }
}

// Appenders

list::contiguous_appender list::get_contiguous_appender(size_t len, bool deep) {
  return contiguous_appender(*this, len, deep);
}

list::page_aligned_appender list::get_page_aligned_appender(unsigned min_pages) {
  return page_aligned_appender(this, min_pages);
}

list::contiguous_appender::contiguous_appender(list& l, size_t len, bool d)
    : bl(l),
      space(l.obtain_contiguous_space(static_cast<unsigned>(checked_size(len)))),
      pos(space.bp_data),
      deep(d),
      bound_end(space.bp_data + len) {}

void list::contiguous_appender::continue_after_reference(unsigned appended) {
  const size_t remaining = static_cast<size_t>(bound_end - pos);
  space = bl.obtain_contiguous_space(0);
  pos = space.bp_data;
  bound_end = pos + std::min<size_t>(remaining, bl._carriage->unused_tail_length());
  out_of_band_offset += appended;
}

void list::contiguous_appender::append(const ptr& p) {
  if (p.length() == 0) {
    return;
  }
  if (deep) {
    append(p.c_str(), p.length());
    return;
  }
  flush_and_continue();
  bl.append(p);
  continue_after_reference(p.length());
}

void list::contiguous_appender::append(const list& l) {
  if (l.length() == 0) {
    return;
  }
  if (deep) {
    for (const auto& node : l.buffers()) {
      if (node.length() > 0) {
        append(node.c_str(), node.length());
      }
    }
    return;
  }
  flush_and_continue();
  bl.append(l);
  continue_after_reference(l.length());
}

list::page_aligned_appender::page_aligned_appender(list* l, unsigned min_pages)
    : bl(*l), min_alloc(static_cast<unsigned>(checked_size(uint64_t{min_pages} * internal::page_size()))) {}

void list::page_aligned_appender::append(const char* buf, size_t len) {
  if (bl._len + uint64_t{len} > internal::max_length) {
    throw bad_alloc();
  }
  const size_t first = std::min<size_t>(len, bl.get_append_buffer_unused_tail_length());
  if (first > 0) {
    bl.append(buf, static_cast<unsigned>(first));
    buf += first;
    len -= first;
  }
  if (len > 0) {
    _refill(len);
    bl.append(buf, static_cast<unsigned>(len));
  }
}

void list::page_aligned_appender::_refill(size_t len) {
  const uint64_t alloc = std::max<uint64_t>(
      min_alloc, buffer_list_cc::round_up(len, internal::page_size()));
  auto node = ptr_node::create(create_page_aligned(static_cast<unsigned>(checked_size(alloc))));
  node->set_length(0);
  bl._carriage = node.get();
  bl.push_node(std::move(node));
}

}  // namespace v15_2_0
}  // namespace vexo::buffer
