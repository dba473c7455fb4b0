// filepath: a file of the distributed file system named as a base inode
// plus a path relative to it.
//
// Wire form (no envelope):
//   version  u8   1 (read and ignored)
//   ino      u64  base inode; 0 for a purely relative path, 1 the root
//   path     u32 byte count, then the bytes
//
// The dentries (path components) are a cache filled from `path` on first
// use, even by reading operations, so a filepath is not safe for
// concurrent use, not even by readers only. A path decoded from the wire
// keeps empty components ("a//b" has three dentries); one built locally
// drops them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "include/buffer.h"
#include "include/inodeno.h"

namespace vexo {
class Formatter;
}

class filepath {
 public:
  filepath() = default;
  explicit filepath(inodeno_t base) : ino(base) {}
  // Keeps `text` as it stands, leading slash included.
  filepath(std::string_view text, inodeno_t base) : ino(base), path(text) {}

  // A text starting with "/" gives base 1 and the text without that one
  // slash; any other text gives base 0 and the whole text. Empties the
  // dentry cache.
  void set_path(std::string_view text);

  inodeno_t get_ino() const { return ino; }
  const std::string& get_path() const { return path; }
  const char* c_str() const { return path.c_str(); }
  bool empty() const { return path.empty(); }
  bool pure_relative() const { return ino == 0; }
  bool is_trimmed() const { return trimmed; }

  int depth() const;
  // REQUIRES: i < depth() (asserted).
  const std::string& operator[](int i) const;
  // REQUIRES: depth() > 0 (asserted).
  const std::string& last_dentry() const;
  // Whether the last dentry is "." or "..".
  bool is_last_dot_or_dotdot() const;

  void push_dentry(std::string_view s);
  void push_front_dentry(std::string_view s);
  // REQUIRES: depth() > 0 (asserted).
  void pop_dentry();
  // REQUIRES: a.pure_relative() (asserted).
  void append(const filepath& a);

  // The base inode and the first `s` dentries.
  // REQUIRES: s <= depth() (asserted).
  filepath prefixpath(int s) const;
  // A purely relative path of the dentries from index `s` on.
  // REQUIRES: s <= depth() (asserted).
  filepath postfixpath(int s) const;

  // Appends "..." to the path the first time; the dentries stay.
  void set_trimmed();
  // The path cut to its last ten components after "...", or the path
  // itself when it holds fewer than ten slashes.
  std::string get_trimmed_path() const;

  // Joins the dentries as they stand with "/".
  void rebuild_path();

  void encode(vexo::bufferlist& bl) const;
  void decode(vexo::bufferlist::const_iterator& p);
  // "base_ino", "relative_path".
  void dump(vexo::Formatter* f) const;

  // The default path, /usr/bin with base 0, /usr/sbin with base 1,
  // var/log with base 1 and foo/bar with base 101. `List` holds pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new filepath);
    o.push_back(new filepath("/usr/bin", 0));
    o.push_back(new filepath("/usr/sbin", 1));
    o.push_back(new filepath("var/log", 1));
    o.push_back(new filepath("foo/bar", 101));
  }

 private:
  // Splits `path` into `bits`, dropping empty components unless decoded.
  void parse_bits() const;
  // Fills the cache when it is empty and the path is not.
  void update_bits() const {
    if (bits.empty() && !path.empty()) {
      parse_bits();
    }
  }

  inodeno_t ino = 0;
  std::string path;
  bool trimmed = false;
  mutable std::vector<std::string> bits;
  bool encoded = false;
};

// "#<inode>/<path>" with a base inode ("#0x1/a/b", "#0x10" for an empty
// path), the path alone without one.
std::ostream& operator<<(std::ostream& out, const filepath& path);
