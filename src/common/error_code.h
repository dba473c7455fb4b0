// Error categories of the program and the bridge between Boost error codes
// and the negative errno results that most operations return.
#pragma once

#include <boost/system/error_code.hpp>

namespace vexo {

// Base of the program's own error categories: every value of such a category
// can be turned into a negative errno, which is what from_error_code answers.
class converting_category : public boost::system::error_category {
 public:
  constexpr converting_category() noexcept = default;

  // Returns the negative errno matching `code`, or 0 for success.
  virtual int from_code(int code) const noexcept = 0;
};

// Values of the "vexo" category.
enum class errc {
  missing_map_entry = 1,
  no_such_item,
  internal_fault,
  already_exists,
  over_limit,
  auth_failure,
  precondition_conflict,
};

}  // namespace vexo

namespace boost::system {
template <>
struct is_error_code_enum<::vexo::errc> {
  static const bool value = true;
};
}  // namespace boost::system

namespace vexo {

// The system-wide category, named "vexo". Its conditions are matched by
// errno codes of the system category: EPERM matches precondition_conflict,
// ENOENT missing_map_entry and no_such_item, EIO internal_fault, EEXIST
// already_exists, EINVAL and ENOSPC over_limit.
class vexo_error_category final : public converting_category {
 public:
  constexpr vexo_error_category() noexcept = default;

  const char* name() const noexcept override;
  using converting_category::equivalent;
  bool equivalent(const boost::system::error_code& code, int condition) const noexcept override;
  std::string message(int ev) const override;
  const char* message(int ev, char* buffer, std::size_t len) const noexcept override;
  bool failed(int ev) const noexcept override;
  int from_code(int ev) const noexcept override;
};

// The one instance of vexo_error_category.
const boost::system::error_category& vexo_category() noexcept;

boost::system::error_code make_error_code(errc e) noexcept;
boost::system::error_condition make_error_condition(errc e) noexcept;

// 0 gives the empty code; any other result r gives the system-category code
// |r| (so -ENOENT and ENOENT both give ENOENT).
[[nodiscard]] boost::system::error_code to_error_code(int r) noexcept;

// Returns 0 for a code that holds no failure, else a negative errno: the
// category's own mapping for a converting_category, the negated value for
// errno-valued categories, -EIO for anything unknown.
[[nodiscard]] int from_error_code(const boost::system::error_code& e) noexcept;

}  // namespace vexo
