#include "common/error_code.h"

#include <cerrno>
#include <climits>

// The network library is used for nothing but the identity of its error
// categories, which reach us through the asynchronous interfaces.
#include <boost/asio/error.hpp>

namespace vexo {

namespace error_code_cc {

const char* vexo_message(int ev) noexcept {
  switch (static_cast<errc>(ev)) {
    case errc::missing_map_entry:
      return "Map does not contain requested entry.";
    case errc::no_such_item:
      return "Item does not exist";
    case errc::internal_fault:
      return "An internal fault or inconsistency occurred";
    case errc::already_exists:
      return "Already exists";
    case errc::over_limit:
      return "Attempt to use too much";
    case errc::auth_failure:
      return "Authentication error";
    case errc::precondition_conflict:
      return "Conflict detected or precondition failed";
  }
  if (ev == 0) {
    return "No error";
  }
  return "Unknown error.";
}

// For categories whose values are positive errno numbers. A value that is
// not positive carries no errno; it must not come out as a success or as a
// positive count.
int negate_errno_value(int v) noexcept {
  return v > 0 ? -v : -EIO;
}

}  // namespace error_code_cc

const char* vexo_error_category::name() const noexcept {
  return "vexo";
}

bool vexo_error_category::equivalent(const boost::system::error_code& code,
                                     int condition) const noexcept {
  if (code.category() != boost::system::system_category()) {
    return false;
  }
  switch (code.value()) {
    case EPERM:
      return condition == static_cast<int>(errc::precondition_conflict);
    case ENOENT:
      return condition == static_cast<int>(errc::missing_map_entry) ||
             condition == static_cast<int>(errc::no_such_item);
    case EIO:
      return condition == static_cast<int>(errc::internal_fault);
    case EEXIST:
      return condition == static_cast<int>(errc::already_exists);
    case EINVAL:
    case ENOSPC:
      return condition == static_cast<int>(errc::over_limit);
    default:
      return false;
  }
}

std::string vexo_error_category::message(int ev) const {
  return error_code_cc::vexo_message(ev);
}

const char* vexo_error_category::message(int ev, char*, std::size_t) const noexcept {
  return error_code_cc::vexo_message(ev);
}

bool vexo_error_category::failed(int ev) const noexcept {
  return ev != 0;
}

int vexo_error_category::from_code(int ev) const noexcept {
  if (ev == 0) {
    return 0;
  }
  switch (static_cast<errc>(ev)) {
    case errc::missing_map_entry:
    case errc::no_such_item:
      return -ENOENT;
    case errc::internal_fault:
      return -EIO;
    case errc::already_exists:
      return -EEXIST;
    case errc::over_limit:
      return -EIO;
    case errc::auth_failure:
      return -EACCES;
    case errc::precondition_conflict:
      return -EINVAL;
  }
  return -EDOM;
}

const boost::system::error_category& vexo_category() noexcept {
  static const vexo_error_category instance;
  return instance;
}

boost::system::error_code make_error_code(errc e) noexcept {
  return {static_cast<int>(e), vexo_category()};
}

boost::system::error_condition make_error_condition(errc e) noexcept {
  return {static_cast<int>(e), vexo_category()};
}

boost::system::error_code to_error_code(int r) noexcept {
  if (r == 0) {
    return {};
  }
  // INT_MIN has no positive counterpart and is no errno.
  const int value = r == INT_MIN ? EIO : (r < 0 ? -r : r);
  return {value, boost::system::system_category()};
}

int from_error_code(const boost::system::error_code& e) noexcept {
  if (!e.failed()) {
    return 0;
  }
  const auto& category = e.category();
  if (const auto* converting = dynamic_cast<const converting_category*>(&category)) {
    return converting->from_code(e.value());
  }
  if (category == boost::system::system_category() ||
      category == boost::system::generic_category() ||
      category == boost::asio::error::get_netdb_category() ||
      category == boost::asio::error::get_addrinfo_category()) {
    return error_code_cc::negate_errno_value(e.value());
  }
  if (category == boost::asio::error::get_misc_category()) {
    switch (e.value()) {
      case boost::asio::error::already_open:
      case boost::asio::error::eof:
        return -EIO;
      case boost::asio::error::not_found:
        return -ENOENT;
      case boost::asio::error::fd_set_failure:
        return -EINVAL;
      default:
        return -EIO;
    }
  }
  return -EIO;
}

}  // namespace vexo
