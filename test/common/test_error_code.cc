#include <cerrno>
#include <climits>
#include <string>
#include <type_traits>

#include <boost/asio/error.hpp>
#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include "common/error_code.h"
#include "include/buffer_error.h"

namespace test_error_code {

using boost::system::error_code;
using boost::system::error_condition;

// A category that knows nothing of errno values.
class foreign_category final : public boost::system::error_category {
 public:
  const char* name() const noexcept override { return "foreign"; }
  std::string message(int) const override { return "foreign"; }
};

const foreign_category& foreign() {
  static const foreign_category instance;
  return instance;
}


TEST(error_code, VexoCategoryTable) {
  const auto& cat = vexo::vexo_category();
  EXPECT_STREQ("vexo", cat.name());
  EXPECT_EQ(&cat, &vexo::vexo_category());

  struct Case {
    int value;
    const char* message;
    int from;
  };
  const Case cases[] = {
      {0, "No error", 0},
      {1, "Map does not contain requested entry.", -ENOENT},
      {2, "Item does not exist", -ENOENT},
      {3, "An internal fault or inconsistency occurred", -EIO},
      {4, "Already exists", -EEXIST},
      {5, "Attempt to use too much", -EIO},
      {6, "Authentication error", -EACCES},
      {7, "Conflict detected or precondition failed", -EINVAL},
      {8, "Unknown error.", -EDOM},
      {9, "Unknown error.", -EDOM},
      {-1, "Unknown error.", -EDOM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.message, cat.message(c.value));
    char buf[4] = {};
    EXPECT_STREQ(c.message, cat.message(c.value, buf, sizeof(buf)));
    EXPECT_EQ(c.value != 0, cat.failed(c.value));
    const error_code ec(c.value, cat);
    EXPECT_EQ(c.from, vexo::from_error_code(ec));
  }
}

TEST(error_code, ErrcMakesCodesOfTheVexoCategory) {
  const error_code ec = vexo::errc::precondition_conflict;
  EXPECT_EQ(7, ec.value());
  EXPECT_EQ(vexo::vexo_category(), ec.category());
  EXPECT_TRUE(ec.failed());
  EXPECT_EQ(-EINVAL, vexo::from_error_code(ec));
  EXPECT_EQ(-ENOENT, vexo::from_error_code(vexo::errc::missing_map_entry));
  // Its own condition of the same value.
  EXPECT_EQ(ec, vexo::make_error_condition(vexo::errc::precondition_conflict));
  EXPECT_NE(ec, vexo::make_error_condition(vexo::errc::over_limit));
}

TEST(error_code, SystemErrnoMatchesVexoConditions) {
  // For each errno, the conditions 1..7 it is equivalent to.
  struct Case {
    int err;
    unsigned condition_mask;  // bit c set: matches condition c
  };
  const Case cases[] = {
      {EPERM, 1u << 7},  {ENOENT, (1u << 1) | (1u << 2)},
      {EIO, 1u << 3},    {EEXIST, 1u << 4},
      {EINVAL, 1u << 5}, {ENOSPC, 1u << 5},
      {EACCES, 0},       {EAGAIN, 0},
  };
  for (const auto& c : cases) {
    const error_code ec(c.err, boost::system::system_category());
    for (int cond = 1; cond <= 8; ++cond) {
      SCOPED_TRACE(testing::Message() << "errno " << c.err << " condition " << cond);
      const error_condition condition(cond, vexo::vexo_category());
      EXPECT_EQ(((c.condition_mask >> cond) & 1u) != 0, ec == condition);
    }
  }
  // Only the system category's codes are matched.
  const error_code generic_enoent(ENOENT, boost::system::generic_category());
  for (int cond = 1; cond <= 7; ++cond) {
    EXPECT_NE(generic_enoent, error_condition(cond, vexo::vexo_category())) << cond;
  }
}

TEST(error_code, ToAndFromRoundTripEveryErrno) {
  EXPECT_FALSE(vexo::to_error_code(0).failed());
  EXPECT_EQ(0, vexo::from_error_code(vexo::to_error_code(0)));
  for (int r = -1; r >= -4095; --r) {
    const error_code ec = vexo::to_error_code(r);
    ASSERT_EQ(boost::system::system_category(), ec.category()) << r;
    ASSERT_EQ(-r, ec.value()) << r;
    ASSERT_EQ(ec, vexo::to_error_code(-r)) << r;
    ASSERT_EQ(r, vexo::from_error_code(ec)) << r;
  }
  // INT_MIN has no positive counterpart; it must not overflow into a
  // success or a positive value.
  EXPECT_EQ(-EIO, vexo::from_error_code(vexo::to_error_code(INT_MIN)));
}

TEST(error_code, FromErrorCodeByCategory) {
  namespace aerr = boost::asio::error;
  struct Case {
    const char* what;
    error_code ec;
    int expected;
  };
  const Case cases[] = {
      {"empty", error_code(), 0},
      {"system", error_code(ENOTDIR, boost::system::system_category()), -ENOTDIR},
      {"generic", error_code(EBUSY, boost::system::generic_category()), -EBUSY},
      // An errno-valued category holding a negative value has no errno.
      {"system negative", error_code(-EBUSY, boost::system::system_category()), -EIO},
      {"netdb", error_code(aerr::host_not_found), -aerr::host_not_found},
      // Resolver codes are negative (EAI_*): negating them would give a
      // positive result, which callers would take for success.
      {"addrinfo", error_code(aerr::service_not_found), -EIO},
      {"misc already_open", error_code(aerr::already_open), -EIO},
      {"misc eof", error_code(aerr::eof), -EIO},
      {"misc not_found", error_code(aerr::not_found), -ENOENT},
      {"misc fd_set_failure", error_code(aerr::fd_set_failure), -EINVAL},
      {"misc other", error_code(99, aerr::get_misc_category()), -EIO},
      {"foreign", error_code(ENOENT, foreign()), -EIO},
      {"buffer", error_code(vexo::buffer::errc::bad_alloc), -ENOMEM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, vexo::from_error_code(c.ec));
  }
  EXPECT_STREQ("asio.netdb", aerr::get_netdb_category().name());
  EXPECT_STREQ("asio.addrinfo", aerr::get_addrinfo_category().name());
  EXPECT_STREQ("asio.misc", aerr::get_misc_category().name());
}

TEST(error_code, BufferCategoryTable) {
  const auto& cat = vexo::buffer::buffer_category();
  EXPECT_STREQ("buffer", cat.name());
  EXPECT_EQ(&cat, &vexo::buffer::buffer_category());
  ASSERT_NE(nullptr, dynamic_cast<const vexo::converting_category*>(&cat));
  const auto& conv = static_cast<const vexo::converting_category&>(cat);

  struct Case {
    int value;
    const char* message;
    int from;
  };
  const Case cases[] = {
      {0, "No error", -EDOM},         {1, "Bad allocation", -ENOMEM},
      {2, "End of buffer", -EIO},     {3, "Malformed input", -EIO},
      {4, "Unknown error", -EDOM},    {-2, "Unknown error", -EDOM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.message, cat.message(c.value));
    char buf[2] = {};
    EXPECT_STREQ(c.message, cat.message(c.value, buf, sizeof(buf)));
    EXPECT_EQ(c.from, conv.from_code(c.value));
  }
  // from_error_code answers 0 for a code holding no failure.
  EXPECT_EQ(0, vexo::from_error_code(error_code(0, cat)));
}

TEST(error_code, BufferConditions) {
  const auto& generic = boost::system::generic_category();
  const error_code alloc = vexo::buffer::errc::bad_alloc;
  const error_code eob = vexo::buffer::errc::end_of_buffer;
  const error_code malformed = vexo::buffer::errc::malformed_input;
  const error_code unknown(4, vexo::buffer::buffer_category());

  EXPECT_EQ(alloc, error_condition(ENOMEM, generic));
  EXPECT_NE(alloc, error_condition(EIO, generic));
  EXPECT_EQ(eob, error_condition(EIO, generic));
  EXPECT_NE(eob, error_condition(ENOMEM, generic));
  EXPECT_EQ(malformed, error_condition(EIO, generic));
  EXPECT_EQ(eob, boost::system::errc::io_error);

  EXPECT_EQ(unknown.default_error_condition(), error_condition(4, vexo::buffer::buffer_category()));
  EXPECT_EQ(unknown, error_condition(4, vexo::buffer::buffer_category()));
  EXPECT_NE(unknown, error_condition(EIO, generic));
  // A buffer code is no vexo condition.
  EXPECT_NE(eob, vexo::make_error_condition(vexo::errc::internal_fault));
}

TEST(error_code, BufferExceptions) {
  static_assert(std::is_base_of_v<boost::system::system_error, vexo::buffer::error>);
  static_assert(std::is_base_of_v<vexo::buffer::error, vexo::buffer::bad_alloc>);
  static_assert(std::is_base_of_v<vexo::buffer::error, vexo::buffer::end_of_buffer>);
  static_assert(std::is_base_of_v<vexo::buffer::error, vexo::buffer::malformed_input>);

  struct Case {
    const char* what;
    int value;
    int errno_result;
    void (*raise)();
  };
  const Case cases[] = {
      {"Bad allocation [buffer:1]", 1, -ENOMEM, [] { throw vexo::buffer::bad_alloc(); }},
      {"End of buffer [buffer:2]", 2, -EIO, [] { throw vexo::buffer::end_of_buffer(); }},
      {"decode_thing: Malformed input [buffer:3]", 3, -EIO,
       [] { throw vexo::buffer::malformed_input("decode_thing"); }},
      {"from a string: Malformed input [buffer:3]", 3, -EIO,
       [] { throw vexo::buffer::malformed_input(std::string("from a string")); }},
      {": Malformed input [buffer:3]", 3, -EIO,
       [] { throw vexo::buffer::malformed_input(static_cast<const char*>(nullptr)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.raise();
      ADD_FAILURE() << "nothing thrown";
    } catch (const vexo::buffer::error& e) {
      EXPECT_STREQ(c.what, e.what());
      EXPECT_EQ(c.value, e.code().value());
      EXPECT_EQ(vexo::buffer::buffer_category(), e.code().category());
      EXPECT_EQ(c.errno_result, vexo::from_error_code(e.code()));
    }
  }
  // Also caught as the library's error.
  EXPECT_THROW(throw vexo::buffer::end_of_buffer(), boost::system::system_error);
}

}  // namespace test_error_code
