#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "common/version.h"
#include "common/vexo_releases.h"
#include "include/vexo_ver.h"

namespace test_releases {

constexpr const char* all_names[] = {
    "vurmelto", "quessan",    "zorbimanti", "kavrilto", "tuvossa",  "oblanta", "peldo",
    "wistra",   "sobrevanti", "tormi",      "fessil",   "ostravel", "drovo",   "zellomir",
    "ruvanta",  "helmoor",    "gavrel",     "yolm",     "brann",    "mirozel", "cavotine",
};

std::string printed(vexo_release_t r) {
  std::ostringstream out;
  out << r;
  return out.str();
}

// Sets (or, given null, removes) an environment variable for the scope and
// restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace test_releases

TEST(releases, NamesRoundTripThroughNumbers) {
  for (int r = 1; r <= 21; ++r) {
    SCOPED_TRACE(r);
    const char* name = test_releases::all_names[r - 1];
    EXPECT_STREQ(name, vexo_release_name(r));
    EXPECT_EQ(r, static_cast<int>(vexo_release_from_name(name)));
    EXPECT_EQ(name, test_releases::printed(static_cast<vexo_release_t>(r)));
  }
  EXPECT_EQ(vexo_release_t::cavotine, vexo_release());
}

TEST(releases, NamesOutsideTheTable) {
  const struct {
    int number;
    const char* name;
  } cases[] = {
      {0, "unknown"},         {22, "unknown"},     {255, "unknown"},
      {INT32_MAX, "unknown"}, {-1, "unspecified"}, {INT32_MIN, "unspecified"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_STREQ(c.name, vexo_release_name(c.number));
  }
  // The printer reads the byte as 0 to 255: never "unspecified".
  for (int byte : {0, 22, 0x80, 255}) {
    SCOPED_TRACE(byte);
    EXPECT_EQ("unknown", test_releases::printed(static_cast<vexo_release_t>(byte)));
  }
}

TEST(releases, FromNameIsExact) {
  for (std::string_view text :
       {std::string_view{}, std::string_view{"unknown"}, std::string_view{"Tormi"},
        std::string_view{"tormi "}, std::string_view{" tormi"}, std::string_view{"torm"},
        std::string_view{"tormi\0", 6}, std::string_view{"unspecified"}}) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(vexo_release_t::unknown, vexo_release_from_name(text));
  }
  // The text is taken by length, not up to a NUL.
  EXPECT_EQ(vexo_release_t::tormi, vexo_release_from_name(std::string_view("tormix", 5)));
}

TEST(releases, FeatureMasks) {
  const struct {
    int release;
    std::uint64_t mask;
  } cases[] = {
      {INT32_MIN, 0x40000},
      {-1, 0x40000},
      {0, 0x40000},
      {1, 0x40000},
      {3, 0x40000},
      {4, 0x42040000},
      {5, 0x42040000},
      {6, 0x20842040000},
      {7, 0x20842040000},
      {8, 0x1020842040000},
      {9, 0x1020842040000},
      {10, 0x401020842040000},
      {11, 0xc01020842040000},
      {12, 0xe01020842240000},
      {17, 0xe01020842240000},
      {18, 0xe010208d2240000},
      {19, 0xe010248d2240000},
      {21, 0xe010248d2240000},
      {22, 0xe010248d2240000},
      {INT32_MAX, 0xe010248d2240000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    EXPECT_EQ(c.mask, vexo_release_features(c.release));
  }
  // Each release requires at least what the one before it requires.
  for (int r = 1; r <= 21; ++r) {
    const std::uint64_t before = vexo_release_features(r - 1);
    EXPECT_EQ(before, vexo_release_features(r) & before) << r;
  }
}

TEST(releases, FromFeatures) {
  EXPECT_EQ(19, vexo_release_from_features(~0ull));
  EXPECT_EQ(12, vexo_release_from_features(0xe01020842240000));
  EXPECT_EQ(1, vexo_release_from_features(0x40000));
  EXPECT_EQ(0, vexo_release_from_features(0));
  // Every bit except bit 18 is not enough for any release.
  EXPECT_EQ(0, vexo_release_from_features(~(1ull << 18)));
  // Extra unknown bits do not raise the answer.
  EXPECT_EQ(10, vexo_release_from_features(0x401020842040000 | (1ull << 1)));

  // Each release's own mask gives the oldest release sharing that mask.
  for (int r = 1; r <= 21; ++r) {
    SCOPED_TRACE(r);
    const int found = vexo_release_from_features(vexo_release_features(r));
    EXPECT_LE(found, r);
    EXPECT_EQ(vexo_release_features(r), vexo_release_features(found));
    if (found > 1) {
      EXPECT_NE(vexo_release_features(found - 1), vexo_release_features(found));
    }
  }
}

TEST(releases, Ordering) {
  using R = vexo_release_t;
  EXPECT_TRUE(R::tormi < R::fessil);
  EXPECT_FALSE(R::fessil < R::tormi);
  EXPECT_TRUE(R::unknown < R::vurmelto);
  // Bytes that read as negative numbers are older than every release.
  EXPECT_TRUE(static_cast<R>(0x80) < R::unknown);
  EXPECT_TRUE(static_cast<R>(0xff) < R::vurmelto);
  EXPECT_FALSE(R::cavotine < static_cast<R>(0x80));
  EXPECT_TRUE(R::cavotine > static_cast<R>(0x80));
  EXPECT_TRUE(R::brann <= R::brann);
  EXPECT_TRUE(R::cavotine >= R::brann);
}

TEST(releases, CanUpgradeFromEveryByte) {
  for (int byte = 0; byte <= 255; ++byte) {
    SCOPED_TRACE(byte);
    std::ostringstream err;
    const bool ok = can_upgrade_from(static_cast<vexo_release_t>(byte), "require_osd_release", err);
    const bool expected = byte == 0 || (byte >= 19 && byte <= 125);
    EXPECT_EQ(expected, ok);
    if (ok) {
      EXPECT_EQ("", err.str());
    } else {
      EXPECT_EQ(0u, err.str().rfind("recorded require_osd_release ", 0)) << err.str();
    }
  }
}

TEST(releases, CanUpgradeFromRefusalTexts) {
  const struct {
    int from;
    const char* text;
  } cases[] = {
      {10,
       "recorded require_osd_release 10 (tormi) is more than two releases older than "
       "installed 21 (cavotine); you can only upgrade 2 releases at a time\n"
       "you should first upgrade to 11 (fessil) or 12 (ostravel)\n"},
      {18,
       "recorded require_osd_release 18 (yolm) is more than two releases older than "
       "installed 21 (cavotine); you can only upgrade 2 releases at a time\n"
       "you should first upgrade to 19 (brann) or 20 (mirozel)\n"},
      // The cutoff 255 used to make the list wrap around forever; the list
      // stops after the two releases that follow.
      {253,
       "recorded require_osd_release 253 (unknown) is more than two releases older than "
       "installed 21 (cavotine); you can only upgrade 2 releases at a time\n"
       "you should first upgrade to 254 (unknown) or 255 (unknown) or "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    std::ostringstream err;
    EXPECT_FALSE(can_upgrade_from(static_cast<vexo_release_t>(c.from), "require_osd_release", err));
    EXPECT_EQ(c.text, err.str());
  }
}

TEST(releases, VersionTexts) {
  EXPECT_STREQ("cavotine", vexo_release_to_str());
  EXPECT_STREQ(VEXO_RELEASE_TYPE, vexo_release_type());
  const std::string revision = git_version_to_str();
  EXPECT_EQ(40u, revision.size());
  EXPECT_TRUE(std::all_of(revision.begin(), revision.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  })) << revision;
  const std::string number = VEXO_GIT_NICE_VER;
  EXPECT_EQ("21.", number.substr(0, 3));
  EXPECT_TRUE(std::all_of(number.begin(), number.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.';
  })) << number;

  const std::string expected = std::string("vexo version ") + VEXO_GIT_NICE_VER + " (" +
                               git_version_to_str() + ") cavotine (" + vexo_release_type() + " - " +
                               VEXO_BUILD_KIND + ")";
  EXPECT_EQ(expected, pretty_version_to_str());
}

TEST(releases, VersionOverrideFromEnvironment) {
  {
    test_releases::ScopedEnv env("vexo_debug_version_for_testing", "0.0.1-test");
    EXPECT_STREQ("0.0.1-test", vexo_version_to_str());
    // The banner always shows the build's own number.
    EXPECT_EQ(0u, pretty_version_to_str().rfind(
                      std::string("vexo version ") + VEXO_GIT_NICE_VER + " (", 0));
  }
  test_releases::ScopedEnv unset("vexo_debug_version_for_testing", nullptr);
  EXPECT_STREQ(VEXO_GIT_NICE_VER, vexo_version_to_str());
}
