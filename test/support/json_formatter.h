// A compact JSON formatter for tests: every dump() of a value type can be
// checked against an exact JSON text.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "common/Formatter.h"

namespace vexo::test {

class TestJSONFormatter : public Formatter {
 public:
  void flush(std::ostream& out) override;
  void reset() override;

  void open_object_section(std::string_view name) override;
  void open_array_section(std::string_view name) override;
  void close_section() override;
  void dump_unsigned(std::string_view name, uint64_t u) override;
  void dump_int(std::string_view name, int64_t s) override;
  void dump_float(std::string_view name, double d) override;
  void dump_string(std::string_view name, std::string_view text) override;
  std::ostream& dump_stream(std::string_view name) override;
  void dump_format_va(std::string_view name, const char* ns, bool quoted, const char* fmt,
                      va_list ap) override;

  // The text formatted so far, with any pending stream item and every open
  // section closed. Does not change the formatter.
  std::string str() const;

 private:
  struct Level {
    bool is_array;
    bool first = true;
  };
  void finish_pending();
  void start_item(std::string_view name);
  static void append_quoted(std::string& out, std::string_view text);

  std::string out_;
  std::vector<Level> stack_;
  bool top_first_ = true;
  bool pending_stream_ = false;
  std::ostringstream stream_;
};

}  // namespace vexo::test
