// Segmented, reference-counted byte buffers.
//
//   raw   the storage (include/buffer_raw.h): counted, shared, one CRC cache.
//   ptr   a view of one slice [_off, _off + _len) of one raw buffer, holding
//         one count of it (16 bytes).
//   list  an ordered chain of ptr_nodes whose slices, concatenated, form one
//         byte string of less than 4 GiB (32 bytes). Copies, slices and
//         appends of other lists share raw buffers; bytes are copied only by
//         appending raw bytes, by the rebuild family and by deep appenders.
//
// Caller errors (slices beyond a pointer, writing past a raw buffer) are
// assertion failures; reading past the end throws end_of_buffer, a failed
// or oversized allocation throws bad_alloc. The exception classes are in
// include/buffer_error.h, which this header does not include.
//
// This header is included almost everywhere: only the append, cursor-copy
// and reference-count fast paths are inline, everything else is in
// common/buffer*.cc.
#pragma once

#include <sys/uio.h>

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "include/buffer_fwd.h"
#include "include/buffer_raw.h"
#include "include/vexo_assert.h"

namespace vexo {
namespace buffer {
inline namespace v15_2_0 {

// Throw the buffer errors without making every includer see their classes.
[[noreturn]] void throw_end_of_buffer();
[[noreturn]] void throw_bad_alloc();

namespace detail {
// memcpy that accepts a null source for 0 bytes. Constant lengths compile to
// plain moves.
inline void copy_bytes(char* dst, const char* src, size_t l) {
  if (l > 0) {
    std::memcpy(dst, src, l);
  }
}
}  // namespace detail

// Creation. Every function returns a raw buffer that nothing refers to yet;
// lengths are in bytes, pools are mempool::pool_index_t values. Failures
// throw bad_alloc with nothing left counted.
//
// Below two pages and with an alignment that is not a multiple of the page
// size, data and raw object share one allocation, counted to `mempool`;
// otherwise the data is a separate posix_memalign block counted to
// "buffer_anon" whatever pool was asked for.
unique_leakable_ptr<raw> create_aligned_in_mempool(unsigned len, unsigned align, int mempool);
unique_leakable_ptr<raw> create_in_mempool(unsigned len, int mempool);
unique_leakable_ptr<raw> create_aligned(unsigned len, unsigned align);
// Never null data, also for len 0.
unique_leakable_ptr<raw> create(unsigned len);
unique_leakable_ptr<raw> create(unsigned len, char c);
unique_leakable_ptr<raw> copy(const char* c, unsigned len);
unique_leakable_ptr<raw> create_page_aligned(unsigned len);
// Aligned to 4096 bytes below a page, to the page size from a page up.
unique_leakable_ptr<raw> create_small_page_aligned(unsigned len);
// Fresh malloc memory; null data for len 0.
unique_leakable_ptr<raw> create_malloc(unsigned len);
// Takes over a malloc block and frees it at the end.
unique_leakable_ptr<raw> claim_malloc(unsigned len, char* buf);
// Borrow the caller's memory, which must outlive the buffer.
unique_leakable_ptr<raw> claim_char(unsigned len, char* buf);
unique_leakable_ptr<raw> create_static(unsigned len, char* buf);
// The caller's memory, released through `del` at the end.
unique_leakable_ptr<raw> claim_buffer(unsigned len, char* buf, deleter del);

// Process-wide counters of the list CRC cache. They move only while
// tracking is on; it starts as the environment variable VEXO_BUFFER_TRACK
// says (common/env.h get_env_bool).
void track_cached_crc(bool on);
int get_cached_crc();
int get_cached_crc_adjusted();
int get_missed_crc();

// Test switch: every cache hit is checked against a fresh computation and a
// stale entry is an assertion failure. Starts as VEXO_BUFFER_VERIFY_CRC
// says.
void verify_cached_crc(bool on);

class ptr {
  friend class list;

 public:
  template <bool is_const>
  class iterator_impl;
  using const_iterator = iterator_impl<true>;
  using iterator = iterator_impl<false>;

  constexpr ptr() noexcept = default;
  // Takes the buffer whole: offset 0, its full length, nref 1.
  ptr(unique_leakable_ptr<raw> r) noexcept : _raw(r.release()) {  // NOLINT: implicit
    if (_raw != nullptr) {
      _len = _raw->len;
      _raw->nref.store(1, std::memory_order_release);
    }
  }
  explicit ptr(unsigned l);
  ptr(const char* d, unsigned l);
  explicit ptr(std::string_view s);
  ptr(const ptr& p) noexcept : _raw(p._raw), _off(p._off), _len(p._len) {
    if (_raw != nullptr) {
      _raw->nref.fetch_add(1, std::memory_order_relaxed);
    }
  }
  ptr(ptr&& p) noexcept
      : _raw(std::exchange(p._raw, nullptr)),
        _off(std::exchange(p._off, 0)),
        _len(std::exchange(p._len, 0)) {}
  // Bytes [o, o + l) of p, sharing its buffer.
  ptr(const ptr& p, unsigned o, unsigned l);
  // p's offset and length over the new buffer r.
  ptr(const ptr& p, unique_leakable_ptr<raw> r);
  ptr& operator=(const ptr& p);
  ptr& operator=(ptr&& p) noexcept;
  ~ptr() { release(); }

  void swap(ptr& other) noexcept {
    std::swap(_raw, other._raw);
    std::swap(_off, other._off);
    std::swap(_len, other._len);
  }

  // Drops this pointer's count; offset and length keep their values.
  void release() noexcept {
    raw* r = _raw;
    if (r == nullptr) {
      return;
    }
    _raw = nullptr;
    // A sole holder needs no atomic read-modify-write: nobody else can
    // take a count.
    if (r->nref.load(std::memory_order_acquire) == 1 ||
        r->nref.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete r;
    }
  }

  bool have_raw() const noexcept { return _raw != nullptr; }
  raw* get_raw() const noexcept { return _raw; }

  const char* c_str() const {
    vexo_assert(_raw);
    return _raw->data + _off;
  }
  char* c_str() {
    vexo_assert(_raw);
    return _raw->data + _off;
  }
  const char* end_c_str() const {
    vexo_assert(_raw);
    return _raw->data + _off + _len;
  }
  char* end_c_str() {
    vexo_assert(_raw);
    return _raw->data + _off + _len;
  }

  unsigned length() const noexcept { return _len; }
  unsigned offset() const noexcept { return _off; }
  unsigned start() const noexcept { return _off; }
  unsigned end() const noexcept { return _off + _len; }
  unsigned unused_tail_length() const noexcept {
    return _raw != nullptr ? _raw->len - (_off + _len) : 0;
  }
  const char& operator[](unsigned n) const {
    vexo_assert(_raw);
    vexo_assert(n < _len);
    return _raw->data[_off + n];
  }
  char& operator[](unsigned n) {
    vexo_assert(_raw);
    vexo_assert(n < _len);
    return _raw->data[_off + n];
  }

  const char* raw_c_str() const;
  unsigned raw_length() const;
  int raw_nref() const;

  // Throws end_of_buffer, copying nothing, when o + l passes the slice.
  void copy_out(unsigned o, unsigned l, char* dest) const {
    vexo_assert(_raw);
    if (uint64_t{o} + l > _len) [[unlikely]] {
      throw_end_of_buffer();
    }
    detail::copy_bytes(dest, _raw->data + _off + o, l);
  }

  // The raw buffer's bytes outside this slice.
  unsigned wasted() const;

  // memcmp of the common prefix, then the shorter one is smaller.
  int cmp(const ptr& o) const;
  bool is_zero() const;
  // Whether the bytes are the shared read-only zero buffer.
  bool is_zero_fast() const;

  void set_offset(unsigned o);
  void set_length(unsigned l);

  // Appends behind the slice, inside the raw buffer; return the new end.
  unsigned append(char c);
  unsigned append(const char* p, unsigned l);
  unsigned append(std::string_view s) { return append(s.data(), static_cast<unsigned>(s.size())); }
  unsigned append_zeros(unsigned l);

  // Overwrites bytes [o, o + l) of the slice; crc_reset drops the raw
  // buffer's cached CRC (without it a cached CRC may go stale).
  void copy_in(unsigned o, unsigned l, const char* src, bool crc_reset = true);
  void zero(bool crc_reset = true);
  void zero(unsigned o, unsigned l, bool crc_reset = true);

  int get_mempool() const noexcept {
    return _raw != nullptr ? _raw->mempool : buffer_anon_pool_index;
  }
  void reassign_to_mempool(int pool);
  void try_assign_to_mempool(int pool);

  const_iterator begin(size_t offset = 0) const;
  const_iterator cbegin() const;
  // Pieces taken from it with get_ptr are copies.
  const_iterator begin_deep(size_t offset = 0) const;

 protected:
  raw* _raw = nullptr;
  unsigned _off = 0;
  unsigned _len = 0;
};

// Read cursor over one pointer, for decoders of contiguous data.
template <bool is_const>
class ptr::iterator_impl {
 public:
  using pointer = std::conditional_t<is_const, const char*, char*>;

  iterator_impl(const ptr* p, size_t offset, bool deep)
      : source(p),
        start(p->c_str()),
        pos(start + offset),
        end_ptr(start + p->length()),
        deep(deep) {}

  // Throws end_of_buffer past the end; the cursor is then at the end.
  iterator_impl& operator+=(size_t n) {
    if (n > static_cast<size_t>(end_ptr - pos)) [[unlikely]] {
      pos = end_ptr;
      throw_end_of_buffer();
    }
    pos += n;
    return *this;
  }

  // The current position, then advances by n; refused (throws) before any
  // byte is handed out when fewer than n remain.
  const char* get_pos_add(size_t n) {
    const char* r = pos;
    *this += n;
    return r;
  }

  // The next n bytes as a pointer: a copy with `deep`, else a shared slice.
  ptr get_ptr(size_t n);

  const char* get_pos() const noexcept { return pos; }
  const char* get_end() const noexcept { return end_ptr; }
  size_t get_offset() const noexcept { return static_cast<size_t>(pos - start); }
  size_t get_remaining() const noexcept { return static_cast<size_t>(end_ptr - pos); }
  bool end() const noexcept { return pos == end_ptr; }

 private:
  const ptr* source;
  const char* start;
  const char* pos;
  const char* end_ptr;
  bool deep;
};

// The link word of a list's segment chain; the list's own sentinel is one.
struct ptr_hook {
  ptr_hook* next = nullptr;
};

// A list segment: the link word followed by a pointer. Always allocated on
// its own (never inside its raw buffer).
class ptr_node : public ptr_hook, public ptr {
  friend class list;

 public:
  struct cloner {
    ptr_node* operator()(const ptr_node& clone_this) const;
  };
  struct disposer {
    void operator()(ptr_node* node) const {
      if (!dispose_if_hypercombined(node)) {
        delete node;
      }
    }
  };
  using unique_ptr = std::unique_ptr<ptr_node, disposer>;

  // Forms: a raw handle, a ptr (copied or moved), or (ptr, offset, length).
  template <typename... Args>
  static unique_ptr create(Args&&... args) {
    return unique_ptr(new ptr_node(std::forward<Args>(args)...));
  }
  // An ordinary node over `r`; data and node are never one allocation.
  static unique_ptr create_hypercombined(unique_leakable_ptr<raw> r) {
    return create(std::move(r));
  }
  // False for every node made here; a node inside its raw buffer's object
  // is an assertion failure.
  static bool dispose_if_hypercombined(ptr_node* node);

  ptr_node(const ptr_node&) = delete;
  ptr_node& operator=(const ptr_node&) = delete;

  // Nodes come from a small per-thread cache before the heap.
  static void* operator new(size_t size);
  static void operator delete(void* p);

 private:
  constexpr ptr_node() noexcept = default;
  template <typename... Args>
  explicit ptr_node(Args&&... args) : ptr(std::forward<Args>(args)...) {}
};

class list {
 public:
  // The segment chain: a singly linked ring through the sentinel `root`,
  // plus the last node. Moving or swapping re-points the last node's link.
  class buffers_t {
   public:
    template <typename NodeT>
    class iter {
      using hook_t = std::conditional_t<std::is_const_v<NodeT>, const ptr_hook, ptr_hook>;

     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = std::remove_const_t<NodeT>;
      using difference_type = std::ptrdiff_t;
      using pointer = NodeT*;
      using reference = NodeT&;

      iter() = default;
      explicit iter(hook_t* h) : cur(h) {}
      template <typename Other,
                typename = std::enable_if_t<std::is_const_v<NodeT> && !std::is_const_v<Other>>>
      iter(const iter<Other>& other) : cur(other.get_hook()) {}

      reference operator*() const { return static_cast<reference>(*cur); }
      pointer operator->() const { return static_cast<pointer>(cur); }
      iter& operator++() {
        cur = cur->next;
        return *this;
      }
      iter operator++(int) {
        iter r = *this;
        cur = cur->next;
        return r;
      }
      template <typename Other>
      bool operator==(const iter<Other>& other) const {
        return cur == other.get_hook();
      }
      hook_t* get_hook() const { return cur; }

     private:
      hook_t* cur = nullptr;
    };
    using iterator = iter<ptr_node>;
    using const_iterator = iter<const ptr_node>;

    buffers_t() noexcept : root{&root}, tail(&root) {}
    buffers_t(const buffers_t&) = delete;
    buffers_t& operator=(const buffers_t&) = delete;
    buffers_t(buffers_t&& other) noexcept : root{&root}, tail(&root) { swap(other); }
    ~buffers_t() { clear_and_dispose(); }

    bool empty() const noexcept { return tail == &root; }
    iterator begin() noexcept { return iterator(root.next); }
    iterator end() noexcept { return iterator(&root); }
    const_iterator begin() const noexcept { return const_iterator(root.next); }
    const_iterator end() const noexcept { return const_iterator(&root); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    iterator before_begin() noexcept { return iterator(&root); }
    const_iterator before_begin() const noexcept { return const_iterator(&root); }
    ptr_node& front() noexcept { return static_cast<ptr_node&>(*root.next); }
    const ptr_node& front() const noexcept { return static_cast<const ptr_node&>(*root.next); }
    ptr_node& back() noexcept { return static_cast<ptr_node&>(*tail); }
    const ptr_node& back() const noexcept { return static_cast<const ptr_node&>(*tail); }
    const ptr_hook* tail_hook() const noexcept { return tail; }
    const ptr_hook* end_hook() const noexcept { return &root; }
    ptr_hook* end_hook() noexcept { return &root; }

    void push_back(ptr_node& node) noexcept {
      node.next = &root;
      tail->next = &node;
      tail = &node;
    }
    void push_front(ptr_node& node) noexcept {
      node.next = root.next;
      root.next = &node;
      if (tail == &root) {
        tail = &node;
      }
    }
    // Links `node` behind the node (or the sentinel) at `pos`.
    void insert_after(const_iterator pos, ptr_node& node) noexcept {
      ptr_hook* h = const_cast<ptr_hook*>(pos.get_hook());
      node.next = h->next;
      h->next = &node;
      if (tail == h) {
        tail = &node;
      }
    }
    // Unlinks the node behind `pos` and returns it, still owned.
    ptr_node* unlink_after(const_iterator pos) noexcept {
      ptr_hook* h = const_cast<ptr_hook*>(pos.get_hook());
      ptr_hook* victim = h->next;
      h->next = victim->next;
      if (tail == victim) {
        tail = h;
      }
      return static_cast<ptr_node*>(victim);
    }
    // Unlinks the nodes from the one behind `pos` to `last`, still owned.
    void unlink_run_after(const_iterator pos, ptr_hook* last) noexcept {
      ptr_hook* h = const_cast<ptr_hook*>(pos.get_hook());
      h->next = last->next;
      if (tail == last) {
        tail = h;
      }
    }
    // Links the chain first..last (linked among themselves) at the back.
    void push_run_back(ptr_hook* first, ptr_hook* last) noexcept {
      tail->next = first;
      tail = last;
      last->next = &root;
    }
    // Unlinks and disposes the node behind `pos`; returns the next one.
    iterator erase_after_and_dispose(const_iterator pos) noexcept {
      ptr_node::disposer()(unlink_after(pos));
      return iterator(const_cast<ptr_hook*>(pos.get_hook())->next);
    }
    // Moves every node of `other` to the back, in constant time.
    void splice_back(buffers_t& other) noexcept {
      if (other.empty()) {
        return;
      }
      tail->next = other.root.next;
      tail = other.tail;
      tail->next = &root;
      other.root.next = &other.root;
      other.tail = &other.root;
    }
    void clear_and_dispose() noexcept {
      ptr_hook* h = root.next;
      while (h != &root) {
        ptr_hook* next = h->next;
        ptr_node::disposer()(static_cast<ptr_node*>(h));
        h = next;
      }
      root.next = &root;
      tail = &root;
    }
    // Replaces the contents by clones (shared buffers) of other's nodes.
    void clone_from(const buffers_t& other);
    void swap(buffers_t& other) noexcept {
      ptr_hook* first = empty() ? nullptr : root.next;
      ptr_hook* last = empty() ? nullptr : tail;
      ptr_hook* ofirst = other.empty() ? nullptr : other.root.next;
      ptr_hook* olast = other.empty() ? nullptr : other.tail;
      relink(ofirst, olast);
      other.relink(first, last);
    }

   private:
    void relink(ptr_hook* first, ptr_hook* last) noexcept {
      if (first == nullptr) {
        root.next = &root;
        tail = &root;
      } else {
        root.next = first;
        tail = last;
        last->next = &root;
      }
    }

    ptr_hook root;
    ptr_hook* tail;
  };

  template <bool is_const>
  class iterator_impl;
  using const_iterator = iterator_impl<true>;
  class iterator;

  // Where obtain_contiguous_space put its room: write at bp_data, then add
  // the bytes written to *bp_len and *bl_len.
  struct reserve_t {
    char* bp_data;
    unsigned* bp_len;
    unsigned* bl_len;
  };

  // Fills a hole reserved by append_hole.
  class contiguous_filler {
    friend class list;

   public:
    void advance(unsigned len) { pos += len; }
    void copy_in(unsigned len, const char* src) {
      detail::copy_bytes(pos, src, len);
      pos += len;
    }
    char* c_str() { return pos; }

   private:
    explicit contiguous_filler(char* pos) : pos(pos) {}
    char* pos;
  };

  class contiguous_appender;
  class page_aligned_appender;

  // One gathered write of prepare_iovs: at most 1,024 segments starting at
  // list offset `offset`.
  struct iovec_t {
    uint64_t offset = 0;
    uint64_t length = 0;
    std::vector<::iovec> iov;
  };
  using iov_vec_t = std::vector<iovec_t>;

  list() noexcept : _carriage(&always_empty_bptr), _len(0), _num(0) {}
  // An empty list with `prealloc` bytes of room.
  explicit list(unsigned prealloc) : list() { reserve(prealloc); }
  // Shares every buffer; the copy gets no append buffer.
  list(const list& other);
  list(list&& other) noexcept
      : _buffers(std::move(other._buffers)),
        _carriage(std::exchange(other._carriage, &always_empty_bptr)),
        _len(std::exchange(other._len, 0)),
        _num(std::exchange(other._num, 0)) {}
  list& operator=(const list& other);
  list& operator=(list&& other) noexcept {
    if (this != &other) {
      clear();
      swap(other);
    }
    return *this;
  }
  ~list() = default;

  void swap(list& other) noexcept {
    _buffers.swap(other._buffers);
    std::swap(_carriage, other._carriage);
    std::swap(_len, other._len);
    std::swap(_num, other._num);
  }
  void clear() noexcept {
    _carriage = &always_empty_bptr;
    _buffers.clear_and_dispose();
    _len = 0;
    _num = 0;
  }

  // One node over the caller's bytes (nothing copied, nothing freed); the
  // bytes must outlive every list sharing them.
  static list static_from_mem(char* c, size_t l);
  static list static_from_cstring(char* c);
  static list static_from_string(std::string& s);

  unsigned length() const noexcept { return _len; }
  unsigned get_num_buffers() const noexcept { return _num; }
  bool is_contiguous() const noexcept { return _num <= 1; }
  bool is_provided_buffer(const char* dst) const;
  bool is_aligned(unsigned align) const;
  bool is_n_align_sized(unsigned align) const;
  bool is_aligned_size_and_memory(unsigned align_size, unsigned align_memory) const;
  bool is_page_aligned() const;
  bool is_n_page_sized() const;

  const buffers_t& buffers() const noexcept { return _buffers; }
  const ptr_node& front() const noexcept { return _buffers.front(); }
  const ptr_node& back() const noexcept { return _buffers.back(); }

  // The last node's pool; "buffer_anon" when empty.
  int get_mempool() const;
  void reassign_to_mempool(int pool);
  void try_assign_to_mempool(int pool);

  // Bytes of the distinct raw buffers not covered by the list.
  size_t get_wasted_space() const;
  unsigned get_append_buffer_unused_tail_length() const noexcept {
    return _carriage->unused_tail_length();
  }

  // Throws end_of_buffer at or beyond length().
  char operator[](unsigned n) const;

  // Appending. Lengths that would take the list to 4 GiB throw bad_alloc.
  // The fast paths are always inlined: encoders call them once per field,
  // and only inlined do they copy fixed-size values in place.
  [[gnu::always_inline]] void append(char c) {
    ptr_node* ab = _carriage;
    if (ab == _buffers.tail_hook()) [[likely]] {
      const unsigned node_len = ab->_len;
      const unsigned list_len = _len;
      const unsigned end = ab->_off + node_len;
      if (end < ab->_raw->len && list_len != UINT32_MAX) [[likely]] {
        ab->_raw->data[end] = c;
        ab->_len = node_len + 1;
        _len = list_len + 1;
        return;
      }
    }
    append_slow(&c, 1);
  }
  [[gnu::always_inline]] void append(const char* data, unsigned len) {
    ptr_node* ab = _carriage;
    if (ab == _buffers.tail_hook()) [[likely]] {
      // Each length is loaded once and stored once.
      const unsigned node_len = ab->_len;
      const unsigned list_len = _len;
      const unsigned end = ab->_off + node_len;
      if (len <= ab->_raw->len - end && list_len + len >= list_len) [[likely]] {
        detail::copy_bytes(ab->_raw->data + end, data, len);
        ab->_len = node_len + len;
        _len = list_len + len;
        return;
      }
    }
    append_slow(data, len);
  }
  void append(std::string_view s) { append(s.data(), static_cast<unsigned>(checked_size(s.size()))); }
  // A NUL-terminated text, without its NUL.
  void append(const char* s) { append(std::string_view(s)); }
  // Shares bp; the append buffer stays.
  void append(const ptr& bp);
  // Moves bp in; the list has no append buffer afterwards.
  void append(ptr&& bp);
  // Shares [off, off + len) of bp; merges with the last node when that is
  // the same raw buffer and ends where the slice starts.
  void append(const ptr& bp, unsigned off, unsigned len);
  // Shares every buffer of bl; the append buffer stays.
  void append(const list& bl);
  // Reads lines to end of stream; each non-empty line gets a newline.
  void append(std::istream& in);

  // Reserves len uninitialised bytes; the caller fills them through the
  // filler before anything reads or checksums them.
  contiguous_filler append_hole(unsigned len) {
    ptr_node* ab = _carriage;
    if (ab == _buffers.tail_hook()) [[likely]] {
      const unsigned end = ab->_off + ab->_len;
      if (len <= ab->_raw->len - end && _len + len >= _len) [[likely]] {
        ab->_len += len;
        _len += len;
        return contiguous_filler(ab->_raw->data + end);
      }
    }
    return append_hole_slow(len);
  }
  // Writes len zero bytes.
  void append_zero(unsigned len);
  // Adds len zero bytes by reference to the shared read-only zero buffer.
  void append_zero2(unsigned len);
  // Puts a fresh zero-filled buffer of len bytes in front.
  void prepend_zero(unsigned len);
  // Moves bl's nodes to the end in constant time; bl becomes empty.
  void claim_append(list& bl);
  // Makes sure the append buffer has prealloc unused bytes.
  void reserve(size_t prealloc);

  // Room for n contiguous bytes at the end, written through the result.
  reserve_t obtain_contiguous_space(unsigned len) {
    ptr_node* ab = _carriage;
    if (ab == _buffers.tail_hook()) [[likely]] {
      const unsigned end = ab->_off + ab->_len;
      if (len <= ab->_raw->len - end && _len + len >= _len) [[likely]] {
        return {ab->_raw->data + end, &ab->_len, &_len};
      }
    }
    return obtain_contiguous_space_slow(len);
  }
  contiguous_appender get_contiguous_appender(size_t len, bool deep = false);
  page_aligned_appender get_page_aligned_appender(unsigned min_pages = 1);

  // Replaces the contents by a shared view of [off, off + len) of other;
  // throws end_of_buffer (unchanged) beyond its end.
  void substr_of(const list& other, unsigned off, unsigned len);
  // Removes [off, off + len); claim_by, when given, gets those bytes by
  // reference. Throws end_of_buffer when off >= length().
  void splice(unsigned off, unsigned len, list* claim_by = nullptr);

  // Consolidation into one buffer (or aligned runs). The rebuild_aligned
  // family answers whether bytes were copied.
  void rebuild();
  void rebuild(ptr_node::unique_ptr nb);
  bool rebuild_aligned(unsigned align);
  bool rebuild_aligned_size_and_memory(unsigned align_size, unsigned align_memory,
                                       unsigned max_buffers = 0);
  bool rebuild_page_aligned();
  // The bytes as one contiguous run (rebuilding when needed); null when
  // empty. Writing through it leaves cached CRCs stale: call
  // invalidate_crc() afterwards.
  char* c_str();

  bool contents_equal(const list& other) const;
  bool contents_equal(const void* other, size_t length) const;
  bool is_zero() const;
  void zero();
  void zero(unsigned o, unsigned l);

  // CRC-32C of the bytes from `crc`, using and filling the per-buffer cache.
  uint32_t crc32c(uint32_t crc) const;
  void invalidate_crc();

  iterator begin(size_t offset = 0);
  iterator end();
  const_iterator begin(size_t offset = 0) const;
  const_iterator end() const;
  const_iterator cbegin() const;
  const_iterator cend() const;

  // File and socket I/O. Reads append one node (also for 0 bytes) and return
  // the bytes read or -errno; a length of 4 GiB or more is -EFBIG. The file
  // forms return 0 or -errno and explain failures in `error`.
  [[nodiscard]] int64_t read_fd(int fd, size_t len);
  [[nodiscard]] int64_t recv_fd(int fd, size_t len);
  [[nodiscard]] int read_file(const char* fn, std::string* error);
  [[nodiscard]] int pread_file(const char* fn, uint64_t off, uint64_t len, std::string* error);
  [[nodiscard]] int write_fd(int fd) const;
  [[nodiscard]] int send_fd(int fd) const;
  [[nodiscard]] int write_fd(int fd, uint64_t offset) const;
  [[nodiscard]] int write_file(const char* fn, int mode = 0644);
  iov_vec_t prepare_iovs() const;
  // One entry per node, in order, into a vector-like container of iovec.
  // REQUIRES: at most 1,024 nodes.
  template <typename VectorT>
  void prepare_iov(VectorT* piov) const {
    vexo_assert(_num <= 1024);
    piov->resize(_num);
    size_t n = 0;
    for (const auto& node : _buffers) {
      (*piov)[n].iov_base = node.have_raw() ? const_cast<char*>(node.c_str()) : nullptr;
      (*piov)[n].iov_len = node.length();
      ++n;
    }
  }
  void write_stream(std::ostream& out) const;
  // Writes [off, off + len); throws end_of_buffer beyond the end.
  void write(int off, int len, std::ostream& out) const;

  std::string to_str() const;
  // Rows of 16 bytes: offset, hex in two groups of eight, printable text;
  // repeated rows fold into "*".
  void hexdump(std::ostream& out, bool trailing_newline = true) const;
  // Appends the base64 form of these bytes to o (consolidates this list).
  void encode_base64(list& o);
  // Appends the bytes decoded from e (consolidated); malformed_input on
  // text that is not base64.
  void decode_base64(list& e);

  // A new pointer to the shared read-only zero buffer.
  static ptr always_zeroed_bptr();

  friend bool operator==(const list& lhs, const list& rhs);

 private:
  friend class contiguous_appender;
  friend class page_aligned_appender;

  // The append buffer when there is none; never linked into a list.
  static ptr_node always_empty_bptr;

  static size_t checked_size(size_t n);
  void add_len(uint64_t n);
  // Links a fresh node behind the append buffer's slice when the append
  // buffer is not the last node.
  void repair_carriage();
  void refill_append_space(unsigned len);
  void append_slow(const char* data, unsigned len);
  contiguous_filler append_hole_slow(unsigned len);
  reserve_t obtain_contiguous_space_slow(unsigned len);
  // Whether bp's slice continues the last node's slice of the same buffer.
  bool merges_with_last(const ptr& bp) const noexcept {
    return !_buffers.empty() && _buffers.back()._raw == bp._raw &&
           _buffers.back().end() == bp.start();
  }
  void push_node(ptr_node::unique_ptr node) noexcept {
    _buffers.push_back(*node.release());
    ++_num;
  }
  int64_t read_into_node(int fd, size_t len, bool use_recv);

  buffers_t _buffers;
  // The append buffer: always_empty_bptr or a node of this list whose raw
  // bytes behind its slice belong to nobody else.
  ptr_node* _carriage;
  unsigned _len;
  unsigned _num;
};

// Cursor over a list: the absolute offset plus the place in the current
// node. After every successful move `cur` is a node with cur_off below its
// length, or the sentinel with cur_off 0. A move that throws leaves the
// cursor unusable until seek().
template <bool is_const>
class list::iterator_impl {
 protected:
  using bl_t = std::conditional_t<is_const, const list, list>;
  using chain_t = std::conditional_t<is_const, const buffers_t, buffers_t>;
  using hook_t = std::conditional_t<is_const, const ptr_hook, ptr_hook>;
  using node_t = std::conditional_t<is_const, const ptr_node, ptr_node>;

 public:
  iterator_impl() = default;
  // Throws end_of_buffer when o > l->length().
  iterator_impl(bl_t* l, unsigned o = 0);
  iterator_impl(bl_t* l, unsigned o, hook_t* node, unsigned node_off)
      : owner(l), chain(&l->_buffers), cur(node), off(o), cur_off(node_off) {}
  template <bool other_const, typename = std::enable_if_t<is_const && !other_const>>
  iterator_impl(const iterator_impl<other_const>& i)
      : owner(i.owner), chain(i.chain), cur(i.cur), off(i.off), cur_off(i.cur_off) {}

  unsigned get_off() const noexcept { return off; }
  unsigned get_remaining() const noexcept { return owner->length() - off; }
  bool end() const noexcept { return cur == chain->end_hook(); }
  bl_t& get_bl() const noexcept { return *owner; }

  iterator_impl& operator+=(unsigned n);
  void advance(unsigned n) { *this += n; }
  void seek(unsigned o);
  char operator*() const;
  iterator_impl& operator++();
  // The rest of the current node, shared.
  ptr get_current_ptr() const;
  bool is_pointing_same_raw(const ptr& other) const;

  // Sets *data to the current byte and advances over up to `want` bytes of
  // the current node; returns how many (0 at the end).
  size_t get_ptr_and_advance(size_t want, const char** data);
  // The node the cursor is in (the sentinel at the end) and the offset in
  // it, for readers that walk the nodes themselves and put the cursor back
  // through the (list, offset, node, node offset) constructor.
  hook_t* get_node() const noexcept { return cur; }
  unsigned get_node_off() const noexcept { return cur_off; }

  void copy(unsigned len, char* dest) {
    if (cur != chain->end_hook()) [[likely]] {
      node_t* node = static_cast<node_t*>(cur);
      if (len < node->_len - cur_off) [[likely]] {
        detail::copy_bytes(dest, node->_raw->data + node->_off + cur_off, len);
        cur_off += len;
        off += len;
        return;
      }
    }
    copy_slow(len, dest);
  }
  // copy_deep.
  void copy(unsigned len, ptr& dest);
  void copy_deep(unsigned len, ptr& dest);
  // Shares when the bytes lie in the current node, else copies.
  void copy_shallow(unsigned len, ptr& dest);
  // Shares the bytes, merging adjacent runs of one raw buffer.
  void copy(unsigned len, list& dest);
  void copy(unsigned len, std::string& dest);
  // Copies (not shares) everything left.
  void copy_all(list& dest);

  // CRC-32C of the next min(length, remaining) bytes; no cache.
  uint32_t crc32c(size_t length, uint32_t crc);

  friend bool operator==(const iterator_impl& lhs, const iterator_impl& rhs) {
    return lhs.owner == rhs.owner && lhs.off == rhs.off;
  }

 protected:
  template <bool>
  friend class iterator_impl;
  friend class list;

  void copy_slow(unsigned len, char* dest);
  // Re-positions a cursor found at the end, so bytes appended since are
  // seen.
  void reseek_if_at_end() {
    if (cur == chain->end_hook()) {
      seek(off);
    }
  }

  bl_t* owner = nullptr;
  chain_t* chain = nullptr;
  hook_t* cur = nullptr;
  unsigned off = 0;
  unsigned cur_off = 0;
};

class list::iterator : public list::iterator_impl<false> {
 public:
  using iterator_impl<false>::iterator_impl;
  iterator() = default;
  iterator(const iterator_impl<false>& i) : iterator_impl<false>(i) {}

  // Overwrites the next len bytes in place.
  void copy_in(unsigned len, const char* src, bool crc_reset = true);
  // Overwrites the next bytes with src's, at most len of them.
  void copy_in(unsigned len, const list& src);
};

extern template class list::iterator_impl<true>;
extern template class list::iterator_impl<false>;
extern template class ptr::iterator_impl<true>;
extern template class ptr::iterator_impl<false>;

// Writes directly into space reserved at the end of a list. The bound given
// at construction must cover every byte written through the position
// (checked in builds without NDEBUG). Destruction flushes.
class list::contiguous_appender {
  friend class list;

 public:
  contiguous_appender(const contiguous_appender&) = delete;
  contiguous_appender& operator=(const contiguous_appender&) = delete;
  ~contiguous_appender() { flush_and_continue(); }

  void append(const char* p, size_t l) {
    check_bound(l);
    detail::copy_bytes(pos, p, l);
    pos += l;
  }
  // Hands out l bytes at the position to be written in place.
  char* get_pos_add(size_t l) {
    check_bound(l);
    char* r = pos;
    pos += l;
    return r;
  }
  char* get_pos() noexcept { return pos; }
  // Deep: copies the bytes. Otherwise flushes and shares them.
  void append(const ptr& p);
  void append(const list& l);

  // Bytes written since creation, by copy or by reference.
  size_t get_logical_offset() const noexcept {
    return out_of_band_offset + in_place + static_cast<size_t>(pos - space.bp_data);
  }
  size_t get_out_of_band_offset() const noexcept { return out_of_band_offset; }

  // Publishes the bytes written so far in the list's lengths.
  void flush_and_continue() noexcept {
    const auto l = static_cast<unsigned>(pos - space.bp_data);
    *space.bp_len += l;
    *space.bl_len += l;
    space.bp_data = pos;
    in_place += l;
  }

 private:
  contiguous_appender(list& l, size_t len, bool d);
  void check_bound([[maybe_unused]] size_t l) const {
#ifndef NDEBUG
    vexo_assert(l <= static_cast<size_t>(bound_end - pos));
#endif
  }
  // Re-reserves after a by-reference append; the remaining bound moves
  // with it.
  void continue_after_reference(unsigned appended);

  list& bl;
  reserve_t space;
  char* pos;
  bool deep;
  uint64_t out_of_band_offset = 0;
  // Bytes written in place and already published.
  uint64_t in_place = 0;
  char* bound_end;
};

// Appends into page-aligned buffers of at least min_alloc bytes.
class list::page_aligned_appender {
  friend class list;

 public:
  void append(const char* buf, size_t len);

 private:
  page_aligned_appender(list* l, unsigned min_pages);
  void _refill(size_t len);

  list& bl;
  unsigned min_alloc;
};

bool operator==(const list& lhs, const list& rhs);

}  // namespace v15_2_0

std::ostream& operator<<(std::ostream& out, const raw& r);
std::ostream& operator<<(std::ostream& out, const ptr& bp);
std::ostream& operator<<(std::ostream& out, const list& bl);

}  // namespace buffer

}  // namespace vexo
