// Text, JSON and sample helpers for value-type tests.
#pragma once

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "support/json_formatter.h"

namespace vexo::test {

// What operator<< writes for `v`.
template <typename T>
std::string text_of(const T& v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// What v.dump() writes, inside one object.
template <typename T>
std::string json_of(const T& v) {
  TestJSONFormatter f;
  f.open_object_section("");
  v.dump(&f);
  f.close_section();
  return f.str();
}

// T::generate_test_instances as owned copies, in order.
template <typename T>
std::vector<T> samples_of() {
  std::list<T*> raw;
  T::generate_test_instances(raw);
  std::vector<T> out;
  for (T* p : raw) {
    out.push_back(*p);
    delete p;
  }
  return out;
}

}  // namespace vexo::test
