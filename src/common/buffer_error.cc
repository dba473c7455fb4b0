#include "include/buffer_error.h"

#include <cerrno>

namespace vexo::buffer {
inline namespace v15_2_0 {

namespace buffer_error_cc {

const char* buffer_message(int ev) noexcept {
  switch (ev) {
    case 0:
      return "No error";
    case static_cast<int>(errc::bad_alloc):
      return "Bad allocation";
    case static_cast<int>(errc::end_of_buffer):
      return "End of buffer";
    case static_cast<int>(errc::malformed_input):
      return "Malformed input";
    default:
      return "Unknown error";
  }
}

}  // namespace buffer_error_cc

const char* buffer_error_category::name() const noexcept {
  return "buffer";
}

boost::system::error_condition buffer_error_category::default_error_condition(
    int ev) const noexcept {
  switch (ev) {
    case static_cast<int>(errc::bad_alloc):
      return {ENOMEM, boost::system::generic_category()};
    case static_cast<int>(errc::end_of_buffer):
    case static_cast<int>(errc::malformed_input):
      return {EIO, boost::system::generic_category()};
    default:
      return {ev, *this};
  }
}

bool buffer_error_category::equivalent(
    int ev, const boost::system::error_condition& condition) const noexcept {
  return default_error_condition(ev) == condition;
}

std::string buffer_error_category::message(int ev) const {
  return buffer_error_cc::buffer_message(ev);
}

const char* buffer_error_category::message(int ev, char*, std::size_t) const noexcept {
  return buffer_error_cc::buffer_message(ev);
}

int buffer_error_category::from_code(int ev) const noexcept {
  switch (ev) {
    case static_cast<int>(errc::bad_alloc):
      return -ENOMEM;
    case static_cast<int>(errc::end_of_buffer):
    case static_cast<int>(errc::malformed_input):
      return -EIO;
    default:
      return -EDOM;
  }
}

const boost::system::error_category& buffer_category() noexcept {
  static const buffer_error_category instance;
  return instance;
}

boost::system::error_code make_error_code(errc e) noexcept {
  return {static_cast<int>(e), buffer_category()};
}

boost::system::error_condition make_error_condition(errc e) noexcept {
  return {static_cast<int>(e), buffer_category()};
}

bad_alloc::bad_alloc() : error(make_error_code(errc::bad_alloc)) {}

end_of_buffer::end_of_buffer() : error(make_error_code(errc::end_of_buffer)) {}

// A null text reads as empty rather than faulting while reporting a fault.
malformed_input::malformed_input(const char* what)
    : error(make_error_code(errc::malformed_input), std::string(what ? what : "")) {}

malformed_input::malformed_input(const std::string& what)
    : error(make_error_code(errc::malformed_input), what) {}

}  // namespace v15_2_0
}  // namespace vexo::buffer
