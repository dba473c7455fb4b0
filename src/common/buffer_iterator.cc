// Buffer list cursors.

#include <algorithm>
#include <string>

#include "common/crc32c.h"
#include "include/buffer.h"
#include "include/buffer_error.h"

namespace vexo::buffer {
inline namespace v15_2_0 {

template <bool is_const>
list::iterator_impl<is_const>::iterator_impl(bl_t* l, unsigned o)
    : owner(l), chain(&l->_buffers), cur(l->_buffers.begin().get_hook()), off(0), cur_off(0) {
  *this += o;
}

template <bool is_const>
auto list::iterator_impl<is_const>::operator+=(unsigned n) -> iterator_impl& {
  uint64_t in_node = uint64_t{cur_off} + n;
  while (cur != chain->end_hook()) {
    const unsigned node_len = static_cast<node_t*>(cur)->length();
    if (in_node < node_len) {
      break;
    }
    in_node -= node_len;
    cur = cur->next;
  }
  cur_off = static_cast<unsigned>(in_node);
  if (cur == chain->end_hook() && in_node != 0) {
    throw end_of_buffer();
  }
  off += n;
  return *this;
}

template <bool is_const>
void list::iterator_impl<is_const>::seek(unsigned o) {
  cur = chain->begin().get_hook();
  off = 0;
  cur_off = 0;
  *this += o;
}

template <bool is_const>
char list::iterator_impl<is_const>::operator*() const {
  if (cur == chain->end_hook()) {
    throw end_of_buffer();
  }
  return (*static_cast<node_t*>(cur))[cur_off];
}

template <bool is_const>
auto list::iterator_impl<is_const>::operator++() -> iterator_impl& {
  if (cur == chain->end_hook()) {
    throw end_of_buffer();
  }
  *this += 1;
  return *this;
}

template <bool is_const>
ptr list::iterator_impl<is_const>::get_current_ptr() const {
  if (cur == chain->end_hook()) {
    throw end_of_buffer();
  }
  const auto* node = static_cast<node_t*>(cur);
  return ptr(*node, cur_off, node->length() - cur_off);
}

template <bool is_const>
bool list::iterator_impl<is_const>::is_pointing_same_raw(const ptr& other) const {
  if (cur == chain->end_hook()) {
    throw end_of_buffer();
  }
  return static_cast<node_t*>(cur)->get_raw() == other.get_raw();
}

template <bool is_const>
size_t list::iterator_impl<is_const>::get_ptr_and_advance(size_t want, const char** data) {
  reseek_if_at_end();
  if (cur == chain->end_hook()) {
    return 0;
  }
  const auto* node = static_cast<node_t*>(cur);
  *data = node->c_str() + cur_off;
  const auto l = static_cast<unsigned>(std::min<size_t>(node->length() - cur_off, want));
  // Moving on also passes over empty nodes, so a caller looping until it
  // has its bytes always makes progress.
  *this += l;
  return l;
}

template <bool is_const>
void list::iterator_impl<is_const>::copy_slow(unsigned len, char* dest) {
  reseek_if_at_end();
  while (len > 0) {
    if (cur == chain->end_hook()) {
      throw end_of_buffer();
    }
    const auto* node = static_cast<node_t*>(cur);
    const unsigned howmuch = std::min(node->length() - cur_off, len);
    node->copy_out(cur_off, howmuch, dest);
    dest += howmuch;
    len -= howmuch;
    *this += howmuch;
  }
}

template <bool is_const>
void list::iterator_impl<is_const>::copy(unsigned len, ptr& dest) {
  copy_deep(len, dest);
}

template <bool is_const>
void list::iterator_impl<is_const>::copy_deep(unsigned len, ptr& dest) {
  if (len == 0) {
    return;
  }
  if (cur == chain->end_hook()) {
    throw end_of_buffer();
  }
  dest = create(len);
  copy(len, dest.c_str());
}

template <bool is_const>
void list::iterator_impl<is_const>::copy_shallow(unsigned len, ptr& dest) {
  if (len == 0) {
    return;
  }
  if (cur == chain->end_hook()) {
    throw end_of_buffer();
  }
  const auto* node = static_cast<node_t*>(cur);
  if (node->length() - cur_off >= len) {
    dest = ptr(*node, cur_off, len);
    *this += len;
    return;
  }
  copy_deep(len, dest);
}

template <bool is_const>
void list::iterator_impl<is_const>::copy(unsigned len, list& dest) {
  if (len == 0) {
    return;
  }
  reseek_if_at_end();
  while (len > 0) {
    if (cur == chain->end_hook()) {
      throw end_of_buffer();
    }
    const auto* node = static_cast<node_t*>(cur);
    const unsigned howmuch = std::min(node->length() - cur_off, len);
    dest.append(*node, cur_off, howmuch);
    len -= howmuch;
    *this += howmuch;
  }
}

template <bool is_const>
void list::iterator_impl<is_const>::copy(unsigned len, std::string& dest) {
  if (len == 0) {
    return;
  }
  reseek_if_at_end();
  while (len > 0) {
    if (cur == chain->end_hook()) {
      throw end_of_buffer();
    }
    const auto* node = static_cast<node_t*>(cur);
    const unsigned howmuch = std::min(node->length() - cur_off, len);
    dest.append(node->c_str() + cur_off, howmuch);
    len -= howmuch;
    *this += howmuch;
  }
}

template <bool is_const>
void list::iterator_impl<is_const>::copy_all(list& dest) {
  reseek_if_at_end();
  while (cur != chain->end_hook()) {
    const auto* node = static_cast<node_t*>(cur);
    const unsigned howmuch = node->length() - cur_off;
    dest.append(node->c_str() + cur_off, howmuch);
    *this += howmuch;
  }
}

template <bool is_const>
uint32_t list::iterator_impl<is_const>::crc32c(size_t length, uint32_t crc) {
  length = std::min<size_t>(length, get_remaining());
  while (length > 0) {
    const char* p = nullptr;
    const size_t l = get_ptr_and_advance(length, &p);
    vexo_assert(p);
    crc = vexo_crc32c(crc, p, static_cast<unsigned>(l));
    length -= l;
  }
  return crc;
}

template class list::iterator_impl<true>;
template class list::iterator_impl<false>;

void list::iterator::copy_in(unsigned len, const char* src, bool crc_reset) {
  if (len == 0) {
    return;
  }
  reseek_if_at_end();
  while (len > 0) {
    if (cur == chain->end_hook()) {
      throw end_of_buffer();
    }
    auto* node = static_cast<ptr_node*>(cur);
    const unsigned howmuch = std::min(node->length() - cur_off, len);
    node->copy_in(cur_off, howmuch, src, crc_reset);
    src += howmuch;
    len -= howmuch;
    *this += howmuch;
  }
}

void list::iterator::copy_in(unsigned len, const list& src) {
  for (const auto& node : src.buffers()) {
    if (len == 0) {
      break;
    }
    const unsigned l = std::min(node.length(), len);
    if (l > 0) {
      copy_in(l, node.c_str(), true);
    }
    len -= l;
  }
}

list::iterator list::begin(size_t offset) {
  if (offset > _len) {
    throw end_of_buffer();
  }
  return iterator(this, static_cast<unsigned>(offset));
}

list::iterator list::end() { return iterator(this, _len, _buffers.end_hook(), 0); }

list::const_iterator list::begin(size_t offset) const {
  if (offset > _len) {
    throw end_of_buffer();
  }
  return const_iterator(this, static_cast<unsigned>(offset));
}

list::const_iterator list::end() const { return const_iterator(this, _len, _buffers.end_hook(), 0); }

list::const_iterator list::cbegin() const { return begin(); }

list::const_iterator list::cend() const { return end(); }

}  // namespace v15_2_0
}  // namespace vexo::buffer
