// Object names and snapshot ids.
//
// Wire forms (no envelope):
//   object_t       the name as a string: 32-bit length, then the bytes
//   snapid_t       64-bit little-endian
//   sobject_t      the object_t, then the snapid_t
// file_object_t has no wire form.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace vexo {
class Formatter;
}

// The head: the live object, outside any snapshot.
inline constexpr uint64_t VEXO_NOSNAP = 0xfffffffffffffffeull;
inline constexpr uint64_t NOSNAP = VEXO_NOSNAP;
// The snapshot directory of an object.
inline constexpr uint64_t SNAPDIR = 0xffffffffffffffffull;

struct object_t {
  std::string name;

  object_t() = default;
  object_t(const char* s) : name(s) {}             // NOLINT: names convert implicitly
  object_t(std::string s) : name(std::move(s)) {}  // NOLINT
  object_t(std::string_view s) : name(s) {}        // NOLINT

  bool empty() const { return name.empty(); }
  size_t length() const { return name.length(); }
  const char* c_str() const { return name.c_str(); }
  void clear() { name.clear(); }
  void swap(object_t& o) noexcept { name.swap(o.name); }

  // Bytewise, a proper prefix first.
  auto operator<=>(const object_t&) const = default;
  bool operator==(const object_t&) const = default;

  // Wire form (include/denc.h): the name as a string.
  template <class Self, class Field>
  static void denc_members(Self& v, Field&& field) {
    field(v.name);
  }

  // "name".
  void dump(vexo::Formatter* f) const;
  // The empty name and "myobject". `List` holds pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new object_t);
    o.push_back(new object_t("myobject"));
  }
};

// The name, unchanged.
std::ostream& operator<<(std::ostream& out, const object_t& o);

// A snapshot id; converts to and from uint64_t, ordered as unsigned.
struct snapid_t {
  uint64_t val = 0;

  constexpr snapid_t() = default;
  constexpr snapid_t(uint64_t v) : val(v) {}  // NOLINT: a wrapped integer

  constexpr operator uint64_t() const { return val; }  // NOLINT

  constexpr snapid_t& operator++() {
    ++val;
    return *this;
  }
  constexpr snapid_t operator++(int) { return snapid_t(val++); }
  constexpr snapid_t& operator--() {
    --val;
    return *this;
  }
  constexpr snapid_t operator--(int) { return snapid_t(val--); }
  constexpr snapid_t& operator+=(uint64_t d) {
    val += d;
    return *this;
  }
  constexpr snapid_t& operator-=(uint64_t d) {
    val -= d;
    return *this;
  }

  // Wire form (include/denc.h): u64.
  template <class Self, class Field>
  static void denc_members(Self& v, Field&& field) {
    field(v.val);
  }
};

// "head" for VEXO_NOSNAP, "snapdir" for SNAPDIR, otherwise lower-case
// hexadecimal; the stream is left in decimal.
std::ostream& operator<<(std::ostream& out, snapid_t s);

struct sobject_t {
  object_t oid;
  snapid_t snap;

  sobject_t() = default;
  sobject_t(object_t o, snapid_t s) : oid(std::move(o)), snap(s) {}

  auto operator<=>(const sobject_t& o) const {
    if (auto c = oid <=> o.oid; c != 0) {
      return c;
    }
    return snap.val <=> o.snap.val;
  }
  bool operator==(const sobject_t&) const = default;

  // Wire form (include/denc.h): oid, then snap.
  template <class Self, class Field>
  static void denc_members(Self& v, Field&& field) {
    field(v.oid);
    field(v.snap);
  }

  // "oid" and "snap", each as its text form.
  void dump(vexo::Formatter* f) const;
  // The empty one and ("myobject", 123).
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new sobject_t);
    o.push_back(new sobject_t(object_t("myobject"), snapid_t(123)));
  }
};

// "<name>/<snap>", e.g. myobject/7b.
std::ostream& operator<<(std::ostream& out, const sobject_t& o);

// One block of a file; its text form names the object that holds it.
struct file_object_t {
  uint64_t ino = 0;
  uint64_t bno = 0;
  // Holds the text form once c_str() has been called.
  mutable char buf[34] = {};

  file_object_t() = default;
  file_object_t(uint64_t i, uint64_t b) : ino(i), bno(b) {}

  // "%llx.%08llx" of ino and bno, formatted into `buf` on the first call.
  // Not safe for concurrent first calls on one value.
  const char* c_str() const;

  operator object_t() const { return object_t(c_str()); }  // NOLINT

  auto operator<=>(const file_object_t& o) const {
    if (auto c = ino <=> o.ino; c != 0) {
      return c;
    }
    return bno <=> o.bno;
  }
  bool operator==(const file_object_t& o) const { return ino == o.ino && bno == o.bno; }
};

template <>
struct std::hash<object_t> {
  size_t operator()(const object_t& o) const noexcept { return std::hash<std::string>()(o.name); }
};

template <>
struct std::hash<snapid_t> {
  size_t operator()(snapid_t s) const noexcept { return std::hash<uint64_t>()(s.val); }
};

template <>
struct std::hash<sobject_t> {
  size_t operator()(const sobject_t& o) const noexcept {
    return std::hash<object_t>()(o.oid) ^ (std::hash<uint64_t>()(o.snap.val) * 31);
  }
};
