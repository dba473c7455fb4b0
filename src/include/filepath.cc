#include "include/filepath.h"

#include <ostream>

#include "common/Formatter.h"
#include "include/encoding.h"
#include "include/vexo_assert.h"

void filepath::set_path(std::string_view text) {
  if (!text.empty() && text.front() == '/') {
    ino = 1;
    path.assign(text.substr(1));
  } else {
    ino = 0;
    path.assign(text);
  }
  bits.clear();
}

void filepath::parse_bits() const {
  bits.clear();
  std::size_t off = 0;
  while (off < path.size()) {
    std::size_t next = path.find('/', off);
    if (next == std::string::npos) {
      next = path.size();
    }
    if (next > off || encoded) {
      bits.emplace_back(path, off, next - off);
    }
    off = next + 1;
  }
}

int filepath::depth() const {
  update_bits();
  return static_cast<int>(bits.size());
}

const std::string& filepath::operator[](int i) const {
  update_bits();
  vexo_assert(i >= 0 && static_cast<std::size_t>(i) < bits.size());
  return bits[static_cast<std::size_t>(i)];
}

const std::string& filepath::last_dentry() const {
  update_bits();
  vexo_assert(!bits.empty());
  return bits.back();
}

bool filepath::is_last_dot_or_dotdot() const {
  if (depth() == 0) {
    return false;
  }
  const std::string& last = bits.back();
  return last == "." || last == "..";
}

void filepath::push_dentry(std::string_view s) {
  update_bits();
  if (!bits.empty()) {
    path += '/';
  }
  path += s;
  bits.emplace_back(s);
}

void filepath::push_front_dentry(std::string_view s) {
  update_bits();
  bits.emplace(bits.begin(), s);
  rebuild_path();
}

void filepath::pop_dentry() {
  update_bits();
  vexo_assert(!bits.empty());
  bits.pop_back();
  rebuild_path();
}

void filepath::append(const filepath& a) {
  vexo_assert(a.pure_relative());
  const int n = a.depth();
  for (int i = 0; i < n; ++i) {
    push_dentry(a[i]);
  }
}

filepath filepath::prefixpath(int s) const {
  update_bits();
  vexo_assert(s >= 0 && static_cast<std::size_t>(s) <= bits.size());
  filepath t(ino);
  for (int i = 0; i < s; ++i) {
    t.push_dentry(bits[static_cast<std::size_t>(i)]);
  }
  return t;
}

filepath filepath::postfixpath(int s) const {
  update_bits();
  vexo_assert(s >= 0 && static_cast<std::size_t>(s) <= bits.size());
  filepath t;
  for (std::size_t i = static_cast<std::size_t>(s); i < bits.size(); ++i) {
    t.push_dentry(bits[i]);
  }
  return t;
}

void filepath::set_trimmed() {
  if (!trimmed) {
    path += "...";
    trimmed = true;
  }
}

std::string filepath::get_trimmed_path() const {
  constexpr int kept_components = 10;
  int slashes = 0;
  for (std::size_t i = path.size(); i > 0; --i) {
    if (path[i - 1] == '/' && ++slashes == kept_components) {
      return "..." + path.substr(i - 1);
    }
  }
  return path;
}

void filepath::rebuild_path() {
  path.clear();
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (i > 0) {
      path += '/';
    }
    path += bits[i];
  }
}

void filepath::encode(vexo::bufferlist& bl) const {
  const uint8_t struct_v = 1;
  vexo::encode(struct_v, bl);
  vexo::encode(ino.val, bl);
  vexo::encode(path, bl);
}

void filepath::decode(vexo::bufferlist::const_iterator& p) {
  bits.clear();
  uint8_t struct_v = 0;
  vexo::decode(struct_v, p);
  vexo::decode(ino.val, p);
  vexo::decode(path, p);
  encoded = true;
}

void filepath::dump(vexo::Formatter* f) const {
  f->dump_unsigned("base_ino", ino);
  f->dump_string("relative_path", path);
}

std::ostream& operator<<(std::ostream& out, const filepath& p) {
  if (p.get_ino() != 0) {
    out << '#' << p.get_ino();
    if (!p.empty()) {
      out << '/';
    }
  }
  return out << p.get_path();
}
