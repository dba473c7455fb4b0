// Raw buffer kinds, their creation and accounting, and buffer pointers.
//
// Kinds:
//   raw_combined       one posix_memalign block: round_up(len, 8) data bytes,
//                      then the raw object; counted to the asked pool.
//   raw_posix_aligned  data from posix_memalign; counted to "buffer_anon".
//   raw_malloc         data from malloc (null for 0 bytes).
//   raw_claimed_char   caller's memory, not freed.
//   raw_static         caller's static memory, not freed.
//   raw_claim_buffer   caller's memory, released through a deleter.
//   raw_zeros          the shared read-only zero buffer (combined, 4 pages).
// The objects of the malloc, posix-aligned, claimed and static kinds are
// allocated in the "buffer_meta" pool, one type record per kind.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>

#include "common/buffer_internal.h"
#include "common/env.h"
#include "common/page.h"
#include "include/buffer.h"
#include "include/buffer_error.h"
#include "include/mempool.h"

namespace vexo::buffer {
inline namespace v15_2_0 {

static_assert(buffer_anon_pool_index == mempool::mempool_buffer_anon);
static_assert(sizeof(ptr) == 16);
static_assert(sizeof(ptr_node) == 24);
static_assert(sizeof(list) == 32);

namespace internal {

bool track_crc = get_env_bool("VEXO_BUFFER_TRACK");
std::atomic<uint32_t> cached_crc{0};
std::atomic<uint32_t> cached_crc_adjusted{0};
std::atomic<uint32_t> missed_crc{0};
bool verify_crc = get_env_bool("VEXO_BUFFER_VERIFY_CRC");

uint32_t page_size() noexcept {
  if (_page_size != 0) {
    return _page_size;
  }
  return static_cast<uint32_t>(::sysconf(_SC_PAGESIZE));
}

bool mem_is_zero(const char* data, size_t len) noexcept {
  if (len >= 16) {
    while ((reinterpret_cast<uintptr_t>(data) & 15) != 0) {
      if (*data != 0) {
        return false;
      }
      ++data;
      --len;
    }
    while (len >= 16) {
      uint64_t a;
      uint64_t b;
      std::memcpy(&a, data, 8);
      std::memcpy(&b, data + 8, 8);
      if ((a | b) != 0) {
        return false;
      }
      data += 16;
      len -= 16;
    }
  }
  while (len >= 4) {
    uint32_t w;
    std::memcpy(&w, data, 4);
    if (w != 0) {
      return false;
    }
    data += 4;
    len -= 4;
  }
  while (len > 0) {
    if (*data != 0) {
      return false;
    }
    ++data;
    --len;
  }
  return true;
}

}  // namespace internal

namespace buffer_cc {

constexpr size_t round_up_8(uint64_t n) { return static_cast<size_t>((n + 7) & ~uint64_t{7}); }

// posix_memalign's own rule: a power of two and a multiple of sizeof(void*).
// Checked here so that a refused alignment is a bad_alloc on every
// allocator, including instrumented ones that abort instead of failing.
bool valid_alignment(size_t align) {
  return align >= sizeof(void*) && (align & (align - 1)) == 0;
}

void* aligned_block(size_t align, size_t size) {
  if (!valid_alignment(align)) {
    throw bad_alloc();
  }
  void* block = nullptr;
  if (::posix_memalign(&block, align, size) != 0 || block == nullptr) {
    throw bad_alloc();
  }
  return block;
}

// One allocator per kind in "buffer_meta", registered at process start.
template <typename T>
mempool::pool_allocator<mempool::mempool_buffer_meta, T>& meta_allocator() {
  static mempool::pool_allocator<mempool::mempool_buffer_meta, T> allocator(true);
  return allocator;
}

// Not inlined: the pair stays visibly matched for the compiler's
// new/delete checks.
#define VEXO_BUFFER_META_ALLOCATED_(T)                           \
  [[gnu::noinline]] static void* operator new(size_t) {          \
    return meta_allocator<T>().allocate(1);                      \
  }                                                              \
  [[gnu::noinline]] static void operator delete(void* p) {       \
    meta_allocator<T>().deallocate(static_cast<T*>(p), 1);       \
  }

class raw_combined : public raw {
 public:
  // Data first, the object right behind round_up(len, 8) data bytes.
  template <typename T = raw_combined>
  static T* make(unsigned len, unsigned align, int pool) {
    const size_t data_len = round_up_8(len);
    char* block = static_cast<char*>(
        aligned_block(std::max<size_t>(align, 8), data_len + sizeof(T)));
    return new (block + data_len) T(block, len, pool);
  }

  // The object lives inside the block it frees.
  void operator delete(raw_combined* p, std::destroying_delete_t) {
    char* block = p->data;
    p->~raw_combined();
    ::free(block);
  }

 protected:
  friend class raw_zeros;
  raw_combined(char* block, unsigned len, int pool) : raw(block, len, pool) {}
};

class raw_malloc : public raw {
 public:
  VEXO_BUFFER_META_ALLOCATED_(raw_malloc)
  raw_malloc(unsigned len, char* block) : raw(block, len, mempool::mempool_buffer_anon) {}
  ~raw_malloc() override { ::free(data); }
};

class raw_posix_aligned : public raw {
 public:
  VEXO_BUFFER_META_ALLOCATED_(raw_posix_aligned)
  // Counted first; a failed allocation uncounts again as the base is
  // destroyed.
  raw_posix_aligned(unsigned len, unsigned align)
      : raw(nullptr, len, mempool::mempool_buffer_anon) {
    data = static_cast<char*>(aligned_block(std::max<size_t>(align, 8), len));
  }
  ~raw_posix_aligned() override { ::free(data); }
};

class raw_claimed_char : public raw {
 public:
  VEXO_BUFFER_META_ALLOCATED_(raw_claimed_char)
  raw_claimed_char(unsigned len, char* buf) : raw(buf, len, mempool::mempool_buffer_anon) {}
};

class raw_static : public raw {
 public:
  VEXO_BUFFER_META_ALLOCATED_(raw_static)
  raw_static(const char* buf, unsigned len)
      : raw(const_cast<char*>(buf), len, mempool::mempool_buffer_anon) {}
};

class raw_claim_buffer : public raw {
 public:
  raw_claim_buffer(const char* buf, unsigned len, deleter d)
      : raw(const_cast<char*>(buf), len, mempool::mempool_buffer_anon), del(std::move(d)) {}

 private:
  deleter del;
};

#undef VEXO_BUFFER_META_ALLOCATED_

// Four read-only pages of zeros behind list::always_zeroed_bptr().
class raw_zeros : public raw_combined {
 public:
  static constexpr unsigned pages = 4;

  raw_zeros(char* block, unsigned len, int pool) : raw_combined(block, len, pool) {
    std::memset(data, 0, len);
    if (::mprotect(data, len, PROT_READ) < 0) {
      vexo_abort_msg("mprotect on raw_zeros failed");
    }
  }
  ~raw_zeros() override {
    if (::mprotect(data, len, PROT_READ | PROT_WRITE) < 0) {
      vexo_abort_msg("mprotect on destroing raw_zeros failed");
    }
  }
};

static_assert(sizeof(raw_combined) == internal::combined_header);

[[maybe_unused]] const bool types_registered = [] {
  meta_allocator<raw_malloc>();
  meta_allocator<raw_posix_aligned>();
  meta_allocator<raw_claimed_char>();
  meta_allocator<raw_static>();
  return true;
}();

}  // namespace buffer_cc

void throw_end_of_buffer() { throw end_of_buffer(); }
void throw_bad_alloc() { throw bad_alloc(); }

raw::raw(char* data, uint32_t len, int pool) : data(data), len(len), mempool(pool) {
  crc_words()[0] = no_crc;
  crc_words()[1] = 0;
  mempool::get_pool(static_cast<mempool::pool_index_t>(pool)).adjust_count(1, len);
}

namespace buffer_cc {

// Intel's and AMD's manuals guarantee that processors with AVX carry out
// aligned 16-byte loads and stores of the SSE and AVX moves atomically.
bool probe_atomic_pair() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") &&
         (__builtin_cpu_is("intel") || __builtin_cpu_is("amd"));
#else
  return false;
#endif
}

}  // namespace buffer_cc

bool raw::crc_pair_atomic = buffer_cc::probe_atomic_pair();

bool raw::get_crc(const std::pair<size_t, size_t>& range,
                  std::pair<uint32_t, uint32_t>* seed_and_result) const {
  const uint64_t wanted = pack_range(range);
  if (wanted == no_crc) {
    return false;
  }
  crc_pair pair;
  if (crc_pair_atomic) {
    pair = load_crc_pair();
  } else {
    lock_crc();
    pair = load_crc_pair();
    unlock_crc();
  }
  if (pair.range != wanted) {
    return false;
  }
  seed_and_result->first = static_cast<uint32_t>(pair.value >> 32);
  seed_and_result->second = static_cast<uint32_t>(pair.value);
  return true;
}

void raw::set_crc(const std::pair<size_t, size_t>& range,
                  const std::pair<uint32_t, uint32_t>& seed_and_result) {
  fill_crc(pack_range(range), (uint64_t{seed_and_result.first} << 32) | seed_and_result.second);
}

void raw::invalidate_crc() {
  lock_crc();
  std::atomic_ref<uint64_t>(crc_words()[0]).store(no_crc, std::memory_order_release);
  unlock_crc();
}

raw::~raw() {
  mempool::get_pool(static_cast<mempool::pool_index_t>(mempool))
      .adjust_count(-1, -static_cast<int64_t>(len));
}

void raw::reassign_to_mempool(int pool) {
  if (pool == mempool) {
    return;
  }
  mempool::get_pool(static_cast<mempool::pool_index_t>(mempool))
      .adjust_count(-1, -static_cast<int64_t>(len));
  mempool = pool;
  mempool::get_pool(static_cast<mempool::pool_index_t>(pool)).adjust_count(1, len);
}

void raw::try_assign_to_mempool(int pool) {
  if (mempool == mempool::mempool_buffer_anon && pool != mempool::mempool_buffer_anon) {
    reassign_to_mempool(pool);
  }
}

deleter deleter::share() const noexcept {
  if (word == 0 || (word & 1) != 0) {
    return deleter();
  }
  auto* i = reinterpret_cast<impl*>(word);
  i->refs.fetch_add(1, std::memory_order_relaxed);
  return deleter(i);
}

void deleter::reset() noexcept {
  const uintptr_t w = std::exchange(word, 0);
  if (w == 0) {
    return;
  }
  if ((w & 1) != 0) {
    ::free(reinterpret_cast<void*>(w & ~uintptr_t{1}));
    return;
  }
  auto* i = reinterpret_cast<impl*>(w);
  if (i->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete i;
  }
}

unique_leakable_ptr<raw> internal::create_combined(unsigned len, unsigned align, int pool) {
  return unique_leakable_ptr<raw>(buffer_cc::raw_combined::make(len, align, pool));
}

unique_leakable_ptr<raw> create_aligned_in_mempool(unsigned len, unsigned align, int mempool) {
  const uint64_t page = internal::page_size();
  if (align % page == 0 || len >= 2 * page) {
    return unique_leakable_ptr<raw>(new buffer_cc::raw_posix_aligned(len, align));
  }
  return unique_leakable_ptr<raw>(buffer_cc::raw_combined::make(len, align, mempool));
}

unique_leakable_ptr<raw> create_in_mempool(unsigned len, int mempool) {
  return create_aligned_in_mempool(len, 8, mempool);
}

unique_leakable_ptr<raw> create_aligned(unsigned len, unsigned align) {
  return create_aligned_in_mempool(len, align, mempool::mempool_buffer_anon);
}

unique_leakable_ptr<raw> create(unsigned len) { return create_aligned(len, 8); }

unique_leakable_ptr<raw> create(unsigned len, char c) {
  auto r = create(len);
  std::memset(r->data, c, len);
  return r;
}

unique_leakable_ptr<raw> copy(const char* c, unsigned len) {
  auto r = create_aligned(len, 8);
  if (len > 0) {
    std::memcpy(r->data, c, len);
  }
  return r;
}

unique_leakable_ptr<raw> create_page_aligned(unsigned len) {
  return create_aligned(len, internal::page_size());
}

unique_leakable_ptr<raw> create_small_page_aligned(unsigned len) {
  const uint32_t page = internal::page_size();
  return create_aligned(len, len < page ? 4096 : page);
}

unique_leakable_ptr<raw> create_malloc(unsigned len) {
  char* block = nullptr;
  if (len > 0) {
    block = static_cast<char*>(::malloc(len));
    if (block == nullptr) {
      throw bad_alloc();
    }
  }
  return claim_malloc(len, block);
}

unique_leakable_ptr<raw> claim_malloc(unsigned len, char* buf) {
  try {
    return unique_leakable_ptr<raw>(new buffer_cc::raw_malloc(len, buf));
  } catch (const std::bad_alloc&) {
    ::free(buf);
    throw bad_alloc();
  }
}

unique_leakable_ptr<raw> claim_char(unsigned len, char* buf) {
  return unique_leakable_ptr<raw>(new buffer_cc::raw_claimed_char(len, buf));
}

unique_leakable_ptr<raw> create_static(unsigned len, char* buf) {
  return unique_leakable_ptr<raw>(new buffer_cc::raw_static(buf, len));
}

unique_leakable_ptr<raw> claim_buffer(unsigned len, char* buf, deleter del) {
  return unique_leakable_ptr<raw>(new buffer_cc::raw_claim_buffer(buf, len, std::move(del)));
}

void track_cached_crc(bool on) { internal::track_crc = on; }
int get_cached_crc() { return static_cast<int>(internal::cached_crc.load()); }
int get_cached_crc_adjusted() { return static_cast<int>(internal::cached_crc_adjusted.load()); }
int get_missed_crc() { return static_cast<int>(internal::missed_crc.load()); }
void verify_cached_crc(bool on) { internal::verify_crc = on; }

ptr list::always_zeroed_bptr() {
  // Made once and kept to the end of the process.
  static const ptr zeros(unique_leakable_ptr<raw>(
      buffer_cc::raw_combined::make<buffer_cc::raw_zeros>(
          buffer_cc::raw_zeros::pages * internal::page_size(), internal::page_size(),
          mempool::mempool_buffer_anon)));
  return zeros;
}

// ptr

ptr::ptr(unsigned l) : ptr(create(l)) {}

ptr::ptr(const char* d, unsigned l) : ptr(copy(d, l)) {}

ptr::ptr(std::string_view s) : ptr(s.data(), static_cast<unsigned>(s.size())) {
  if (s.size() > internal::max_length) {
    throw bad_alloc();
  }
}

ptr::ptr(const ptr& p, unsigned off, unsigned length) : _raw(p._raw), _off(p._off + off), _len(length) {
  const uint64_t o = off;
  const uint64_t l = length;
  vexo_assert(o+l <= p._len);
  vexo_assert(_raw);
  _raw->nref.fetch_add(1, std::memory_order_relaxed);
}

ptr::ptr(const ptr& p, unique_leakable_ptr<raw> r) : _raw(r.release()), _off(p._off), _len(p._len) {
  if (_raw != nullptr) {
    _raw->nref.store(1, std::memory_order_release);
  }
}

ptr& ptr::operator=(const ptr& p) {
  if (p._raw != nullptr) {
    p._raw->nref.fetch_add(1, std::memory_order_relaxed);
  }
  raw* taken = p._raw;
  const unsigned off = p._off;
  const unsigned len = p._len;
  release();
  if (taken != nullptr) {
    _raw = taken;
    _off = off;
    _len = len;
  } else {
    _off = 0;
    _len = 0;
  }
  return *this;
}

ptr& ptr::operator=(ptr&& p) noexcept {
  if (this == &p) {
    return *this;
  }
  release();
  if (p._raw != nullptr) {
    _raw = std::exchange(p._raw, nullptr);
    _off = std::exchange(p._off, 0);
    _len = std::exchange(p._len, 0);
  } else {
    _off = 0;
    _len = 0;
  }
  return *this;
}

const char* ptr::raw_c_str() const {
  vexo_assert(_raw);
  return _raw->data;
}

unsigned ptr::raw_length() const {
  vexo_assert(_raw);
  return _raw->len;
}

int ptr::raw_nref() const {
  vexo_assert(_raw);
  return static_cast<int>(_raw->nref.load());
}

unsigned ptr::wasted() const {
  vexo_assert(_raw);
  return _raw->len - _len;
}

int ptr::cmp(const ptr& o) const {
  const unsigned l = std::min(_len, o._len);
  if (l > 0) {
    const int r = std::memcmp(c_str(), o.c_str(), l);
    if (r != 0) {
      return r;
    }
  }
  if (_len < o._len) {
    return -1;
  }
  return _len > o._len ? 1 : 0;
}

bool ptr::is_zero() const {
  return _len == 0 || internal::mem_is_zero(c_str(), _len);
}

bool ptr::is_zero_fast() const {
  return dynamic_cast<const buffer_cc::raw_zeros*>(_raw) != nullptr;
}

void ptr::set_offset(unsigned o) {
  vexo_assert(raw_length() >= o);
  _off = o;
}

void ptr::set_length(unsigned l) {
  vexo_assert(raw_length() >= l);
  _len = l;
}

unsigned ptr::append(char c) {
  vexo_assert(_raw);
  vexo_assert(1 <= unused_tail_length());
  _raw->data[_off + _len] = c;
  ++_len;
  return _off + _len;
}

unsigned ptr::append(const char* p, unsigned l) {
  vexo_assert(_raw);
  vexo_assert(l <= unused_tail_length());
  internal::copy_small<32>(_raw->data + _off + _len, p, l);
  _len += l;
  return _off + _len;
}

unsigned ptr::append_zeros(unsigned l) {
  vexo_assert(_raw);
  vexo_assert(l <= unused_tail_length());
  std::memset(_raw->data + _off + _len, 0, l);
  _len += l;
  return _off + _len;
}

void ptr::copy_in(unsigned off, unsigned length, const char* src, bool crc_reset) {
  const uint64_t o = off;
  const uint64_t l = length;
  vexo_assert(_raw);
  vexo_assert(o <= _len);
  vexo_assert(o+l <= _len);
  if (crc_reset) {
    _raw->invalidate_crc();
  }
  internal::copy_small<64>(_raw->data + _off + off, src, length);
}

void ptr::zero(bool crc_reset) {
  if (crc_reset && _raw != nullptr) {
    _raw->invalidate_crc();
  }
  if (_len > 0) {
    std::memset(c_str(), 0, _len);
  }
}

void ptr::zero(unsigned off, unsigned length, bool crc_reset) {
  const uint64_t o = off;
  const uint64_t l = length;
  vexo_assert(o+l <= _len);
  if (crc_reset && _raw != nullptr) {
    _raw->invalidate_crc();
  }
  if (length > 0) {
    std::memset(c_str() + off, 0, length);
  }
}

void ptr::reassign_to_mempool(int pool) {
  if (_raw != nullptr) {
    _raw->reassign_to_mempool(pool);
  }
}

void ptr::try_assign_to_mempool(int pool) {
  if (_raw != nullptr) {
    _raw->try_assign_to_mempool(pool);
  }
}

ptr::const_iterator ptr::begin(size_t offset) const { return const_iterator(this, offset, false); }
ptr::const_iterator ptr::cbegin() const { return const_iterator(this, 0, false); }
ptr::const_iterator ptr::begin_deep(size_t offset) const {
  return const_iterator(this, offset, true);
}

template <bool is_const>
ptr ptr::iterator_impl<is_const>::get_ptr(size_t n) {
  if (deep) {
    const char* p = get_pos_add(n);
    return ptr(copy(p, static_cast<unsigned>(n)));
  }
  const auto o = static_cast<unsigned>(pos - source->c_str());
  *this += n;
  return ptr(*source, o, static_cast<unsigned>(n));
}

template class ptr::iterator_impl<true>;
template class ptr::iterator_impl<false>;

// ptr_node

namespace buffer_cc {

// Freed nodes kept for reuse by the thread that freed them: a plain
// thread-local stack (no initialisation on access), emptied at thread exit by
// a guard armed with the first node kept. Builds with sanitizers use the heap
// directly so that node misuse stays visible.
struct FreeNode {
  FreeNode* next;
};
constexpr unsigned node_cache_capacity = 1024;
thread_local FreeNode* node_cache_head = nullptr;
thread_local unsigned node_cache_count = 0;
// Set once the thread's cache is gone: nodes freed later go to the heap.
thread_local bool node_cache_closed = false;

struct NodeCacheGuard {
  ~NodeCacheGuard() {
    node_cache_closed = true;
    while (node_cache_head != nullptr) {
      FreeNode* next = node_cache_head->next;
      ::operator delete(node_cache_head);
      node_cache_head = next;
    }
    node_cache_count = 0;
  }
};

void arm_node_cache_guard() {
  thread_local NodeCacheGuard guard;
  (void)guard;
}

// An empty cache is refilled with a run of nodes allocated back to back,
// handed out in address order. Nodes made one after another (a list built
// by appends, a copy of a list) then sit side by side whatever else is
// allocated in between, typically their data buffers, so that walking the
// chain reads consecutive cache lines instead of one page per node. Each
// node is still its own heap block and goes back to the heap on its own.
// Runs of 1,024 (32 KiB of nodes) keep a long chain's walk in long
// sequential stretches, which the processor's prefetching follows; short
// runs cost a cache miss at every gap.
constexpr unsigned node_refill = 1024;

[[gnu::noinline]] void* refill_node_cache(size_t size) {
  void* first = ::operator new(size);
  if (node_cache_closed) {
    return first;
  }
  // Linked in allocation order, so that the pops come in address order.
  FreeNode* head = nullptr;
  FreeNode** link = &head;
  unsigned got = 0;
  while (got < node_refill - 1) {
    void* p = ::operator new(size, std::nothrow);
    if (p == nullptr) {
      break;
    }
    auto* n = static_cast<FreeNode*>(p);
    *link = n;
    link = &n->next;
    ++got;
  }
  if (got > 0) {
    arm_node_cache_guard();
    *link = node_cache_head;
    node_cache_head = head;
    node_cache_count += got;
  }
  return first;
}

}  // namespace buffer_cc

void* ptr_node::operator new(size_t size) {
#ifndef VEXO_SANITIZED
  buffer_cc::FreeNode* n = buffer_cc::node_cache_head;
  if (n != nullptr && size == sizeof(ptr_node)) {
    buffer_cc::node_cache_head = n->next;
    --buffer_cc::node_cache_count;
    return n;
  }
  if (size == sizeof(ptr_node)) {
    return buffer_cc::refill_node_cache(size);
  }
#endif
  return ::operator new(size);
}

void ptr_node::operator delete(void* p) {
#ifndef VEXO_SANITIZED
  if (p != nullptr && buffer_cc::node_cache_count < buffer_cc::node_cache_capacity &&
      !buffer_cc::node_cache_closed) {
    if (buffer_cc::node_cache_count == 0) {
      buffer_cc::arm_node_cache_guard();
    }
    auto* n = static_cast<buffer_cc::FreeNode*>(p);
    n->next = buffer_cc::node_cache_head;
    buffer_cc::node_cache_head = n;
    ++buffer_cc::node_cache_count;
    return;
  }
#endif
  ::operator delete(p);
}

ptr_node* ptr_node::cloner::operator()(const ptr_node& clone_this) const {
  return new ptr_node(static_cast<const ptr&>(clone_this));
}

bool ptr_node::dispose_if_hypercombined(ptr_node* node) {
  const raw* r = node->_raw;
  const auto* at = reinterpret_cast<const char*>(node);
  const auto* obj = reinterpret_cast<const char*>(r);
  if (r != nullptr && at >= obj && at < obj + sizeof(raw)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Waddress"
    vexo_assert("hypercombining is currently disabled" == nullptr);
#pragma GCC diagnostic pop
  }
  return false;
}

}  // namespace v15_2_0
}  // namespace vexo::buffer
