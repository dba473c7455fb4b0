#include "include/uuid.h"

#include <unistd.h>

#include <cstring>
#include <ostream>
#include <random>

#include <fmt/format.h>

#include "common/Formatter.h"

namespace uuid {

constexpr char hex_digits[] = "0123456789abcdef";

int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// A "-" may stand before these bytes of the text form.
constexpr bool dash_before(size_t byte) {
  return byte == 4 || byte == 6 || byte == 8 || byte == 10;
}

// One generator per thread, seeded from the operating system. A forked child
// would otherwise repeat its parent's sequence, so it seeds again.
class ThreadGenerator {
 public:
  uint32_t next() {
    pid_t pid = ::getpid();
    if (pid != seeded_pid) {
      std::random_device device;
      std::seed_seq seeds{device(), device(), device(), device(),
                          device(), device(), device(), device()};
      engine.seed(seeds);
      seeded_pid = pid;
    }
    return static_cast<uint32_t>(engine());
  }

 private:
  std::mt19937 engine;
  pid_t seeded_pid = 0;
};

thread_local ThreadGenerator generator;

}  // namespace uuid

void uuid_d::print(char* s) const {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (uuid::dash_before(i)) {
      *s++ = '-';
    }
    *s++ = uuid::hex_digits[bytes[i] >> 4];
    *s++ = uuid::hex_digits[bytes[i] & 0xf];
  }
  *s = '\0';
}

std::string uuid_d::to_string() const {
  char buf[text_len + 1];
  print(buf);
  return std::string(buf, text_len);
}

bool uuid_d::parse(const char* s) {
  if (s == nullptr) {
    return false;
  }
  const bool braces = *s == '{';
  if (braces) {
    ++s;
  }
  std::array<uint8_t, 16> parsed{};
  bool dashes = false;
  for (size_t i = 0; i < parsed.size(); ++i) {
    if (i == 4) {
      // The first place decides the form.
      dashes = *s == '-';
    }
    if (uuid::dash_before(i) && dashes) {
      if (*s != '-') {
        return false;
      }
      ++s;
    }
    int hi = uuid::hex_value(s[0]);
    if (hi < 0) {
      return false;
    }
    int lo = uuid::hex_value(s[1]);
    if (lo < 0) {
      return false;
    }
    parsed[i] = static_cast<uint8_t>(hi << 4 | lo);
    s += 2;
  }
  if (braces) {
    if (*s != '}') {
      return false;
    }
    ++s;
  }
  if (*s != '\0') {
    return false;
  }
  bytes = parsed;
  return true;
}

void uuid_d::generate_random() {
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t r = uuid::generator.next();
    for (size_t j = 0; j < 4; ++j) {
      bytes[i + j] = static_cast<uint8_t>(r >> (8 * j));
    }
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
}

void uuid_d::dump(vexo::Formatter* f) const {
  f->dump_stream("uuid") << to_string();
}

std::ostream& operator<<(std::ostream& out, const uuid_d& u) {
  char buf[uuid_d::text_len + 1];
  u.print(buf);
  return out.write(buf, uuid_d::text_len);
}

fmt::format_context::iterator fmt::formatter<uuid_d>::format(const uuid_d& u,
                                                             fmt::format_context& ctx) const {
  char buf[uuid_d::text_len + 1];
  u.print(buf);
  return fmt::formatter<std::string_view>::format(std::string_view(buf, uuid_d::text_len), ctx);
}
