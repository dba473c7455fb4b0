// Call stacks, captured when constructed and rendered as numbered text lines
// or as a structured "backtrace" list of "frame" strings.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <list>
#include <string>

namespace vexo {

class Formatter;

class BackTrace {
 public:
  virtual ~BackTrace() = default;
  virtual void print(std::ostream& out) const = 0;
  virtual void dump(Formatter* f) const = 0;
};

std::ostream& operator<<(std::ostream& out, const BackTrace& bt);

// The calling thread's stack, through the C library's backtrace().
class ClibBackTrace : public BackTrace {
 public:
  static constexpr std::size_t max_frames = 32;

  // Captures up to 32 frames. The `skip` innermost frames (the first being
  // this constructor) are left out of every rendering; a negative skip
  // counts as 0.
  explicit ClibBackTrace(int skip);
  ClibBackTrace(const ClibBackTrace&) = delete;
  ClibBackTrace& operator=(const ClibBackTrace&) = delete;
  ~ClibBackTrace() override;

  // " " + the version banner, then " <n>: <frame>" for each frame from 1.
  void print(std::ostream& out) const override;
  void dump(Formatter* f) const override;

  // One backtrace_symbols() line, "module(function+offset) [address]", with
  // a mangled function name demangled:
  //   prog(_ZN3foo3barEv+0x1d) [0x51d] -> (foo::bar()+0x1d) [0x51d]
  //   prog(main+0x10) [0x410]          -> main()
  // Lines without a "(" followed later by a "+" and a name between them
  // come back unchanged.
  static std::string demangle(const char* line);

  int skip;
  void* frames[max_frames];
  std::size_t count;
  // One block from backtrace_symbols(): `count` strings; null when the C
  // library could not allocate it, and frames then show their addresses.
  char** symbols;

 private:
  std::string frame_text(std::size_t i) const;
};

// Frames its creator already holds as text.
class PyBackTrace : public BackTrace {
 public:
  explicit PyBackTrace(std::list<std::string> frames) : frames(std::move(frames)) {}

  // Each frame on its own line; no banner, no numbers.
  void print(std::ostream& out) const override;
  void dump(Formatter* f) const override;

  std::list<std::string> frames;
};

}  // namespace vexo
