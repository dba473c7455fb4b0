#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <string>

#include "common/vkq_option_validators.h"

namespace test_vkq_validators_cc {

using Validator = int (*)(std::string*, std::string*);

struct Case {
  std::string text;
  int result;
  std::string value;  // the text after the call
  std::string error;  // the error text after the call
};

// The error text starts out as a caller's text, so that a validator that
// must leave it alone is seen doing so.
constexpr const char* caller_text = "caller's text";

void run_cases(Validator validate, std::initializer_list<Case> cases)
{
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    std::string value = c.text;
    std::string error = caller_text;
    EXPECT_EQ(validate(&value, &error), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(error, c.error);
  }
}

TEST(vkq_validators, DefaultPoolResetsBadNames)
{
  constexpr const char* reset = "invalid VKQ default pool, resetting to 'vkq'";
  run_cases(vexo::options::validate_vkq_default_pool,
            {
                {"vkq", 0, "vkq", caller_text},
                {"my pool", 0, "my pool", caller_text},
                {" ", 0, " ", caller_text},
                {"", 0, "vkq", reset},
                {"a/b", 0, "vkq", reset},
                {"pool@ns", 0, "vkq", reset},
                {"/", 0, "vkq", reset},
            });
}

TEST(vkq_validators, DataPoolClearsBadNames)
{
  constexpr const char* ignored = "ignoring invalid VKQ data pool";
  run_cases(vexo::options::validate_vkq_default_data_pool,
            {
                {"", 0, "", caller_text},
                {"data", 0, "data", caller_text},
                {"a b", 0, "a b", caller_text},
                {"a/b", 0, "", ignored},
                {"@", 0, "", ignored},
            });
}

// A name check must not fail on a long value: set from a file or a command,
// it is any text at all.
TEST(vkq_validators, PoolChecksTakeLongTexts)
{
  std::string value(2'000'000, 'p');
  std::string error;
  EXPECT_EQ(vexo::options::validate_vkq_default_pool(&value, &error), 0);
  EXPECT_EQ(value.size(), 2'000'000u);
  EXPECT_EQ(vexo::options::validate_vkq_default_data_pool(&value, &error), 0);
  EXPECT_EQ(value.size(), 2'000'000u);
  value += '@';
  EXPECT_EQ(vexo::options::validate_vkq_default_pool(&value, &error), 0);
  EXPECT_EQ(value, "vkq");
}

// The mask validators always rewrite the text and refuse silently: the
// caller's error text stays as it was.
TEST(vkq_validators, FeaturesBecomeDecimalMask)
{
  run_cases(vexo::options::validate_vkq_default_features,
            {
                {"layering,exclusive-lock,object-map,fast-diff,deep-flatten", 0, "61",
                 caller_text},
                {"", 0, "61", caller_text},
                {"  ", 0, "61", caller_text},
                {"layering, striping", 0, "3", caller_text},
                {"layering,layering", 0, "1", caller_text},
                {"3", 0, "3", caller_text},
                {"+3", 0, "3", caller_text},
                {"layering,operations", 0, "257", caller_text},
                {"256", -EINVAL, "0", caller_text},
                {"4096", -EINVAL, "0", caller_text},
                {"-1", -EINVAL, "255", caller_text},
                {"layering,bogus", -EINVAL, "1", caller_text},
                {"layering,", -EINVAL, "1", caller_text},
                {"Layering", -EINVAL, "0", caller_text},
                {"0x10", -EINVAL, "0", caller_text},
            });
}

TEST(vkq_validators, ExcludedOpsBecomeDecimalMask)
{
  run_cases(vexo::options::validate_vkq_qos_exclude_ops,
            {
                {"", 0, "0", caller_text},
                {"read,write", 0, "3", caller_text},
                {"discard, compare_and_write", 0, "20", caller_text},
                {"31", 0, "31", caller_text},
                {"32", -EINVAL, "0", caller_text},
                {"write-same", -EINVAL, "0", caller_text},
            });
}

// The granularity check never rewrites; a parse failure keeps the parser's
// message, and success leaves an empty error text.
TEST(vkq_validators, DiscardGranularityIsPowerOfTwo)
{
  constexpr const char* not_power = "value must be a power of two";
  run_cases(vexo::options::validate_vkq_discard_granularity_bytes,
            {
                {"4096", 0, "4096", ""},
                {"8192", 0, "8192", ""},
                {"2048", 0, "2048", ""},  // refused later by the minimum
                {"65536", 0, "65536", ""},
                {"33554432", 0, "33554432", ""},
                {"67108864", 0, "67108864", ""},  // refused later by the maximum
                {"4096B", 0, "4096B", ""},
                {"0", -EINVAL, "0", not_power},
                {"65537", -EINVAL, "65537", not_power},
                {"64K", -EINVAL, "64K", not_power},
                {"1M", -EINVAL, "1M", not_power},
                {"", -EINVAL, "", "strict_sistrtoll: value not specified"},
                {"4k", -EINVAL, "4k", "strict_si_cast: unit prefix not recognized"},
                {"-4096", -EINVAL, "-4096", "strict_sistrtoll: value should not be negative"},
                {"20E", -EINVAL, "20E", "strict_sistrtoll: value out of range"},
                {"1.5K", -EINVAL, "1.5K", "Expected option value to be integer, got '1.5'"},
            });
}

}  // namespace test_vkq_validators_cc
