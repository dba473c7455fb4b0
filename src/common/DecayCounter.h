// A floating-point counter that fades exponentially with time.
//
// Every read or update first decays the stored value for the time elapsed
// on the coarse monotonic clock since the last one, then adds the update. A
// value that falls below 0.01 becomes exactly 0.
//
// Stored form: envelope v5 compat 4 (14 bytes in all); body the value
// decayed to the moment of encoding as a little-endian IEEE-754 double.
// Neither the time of the last decay nor the rate is stored. Records of
// versions below 4 have no compat byte and no length; versions below 5
// carry the value as the sum of two doubles followed by one more.
#pragma once

#include <cmath>
#include <iosfwd>

#include "common/vexo_time.h"
#include "include/buffer.h"

namespace vexo {
class Formatter;
}

// How fast a DecayCounter fades: factor = ln(0.5) / half-life in seconds,
// negative for a positive half-life; 0 means no decay.
class DecayRate {
 public:
  DecayRate() = default;
  explicit DecayRate(double half_life) { set_halflife(half_life); }

  // A half-life that is not a positive finite number means no decay.
  void set_halflife(double half_life) {
    factor = (half_life > 0.0 && std::isfinite(half_life)) ? std::log(0.5) / half_life : 0.0;
  }
  // ln(0.5) / factor; 0 for a rate without decay.
  double get_halflife() const { return factor == 0.0 ? 0.0 : std::log(0.5) / factor; }

  double factor = 0.0;
};

class DecayCounter {
 public:
  using clock = vexo::coarse_mono_clock;
  using time = vexo::coarse_mono_time;

  DecayCounter() : DecayCounter(DecayRate()) {}
  explicit DecayCounter(const DecayRate& rate, double value = 0.0)
      : value(value), decayed_at(clock::now()), rate(rate) {}

  // Decays to now and adds `delta`. Even a const counter changes: a delta of
  // 0 is a plain read-to-now.
  void decay(double delta = 0.0) const { decay_to(clock::now(), delta); }
  // As decay(), with `now` as the present.
  void decay_to(time now, double delta) const;

  // The value decayed to now.
  double get() const {
    decay(0.0);
    return value;
  }
  // The value as of the last decay.
  double get_last() const { return value; }
  time get_decayed_at() const { return decayed_at; }
  const DecayRate& get_rate() const { return rate; }
  void set_rate(const DecayRate& r) { rate = r; }

  void hit(double v = 1.0) { decay(v); }
  void adjust(double delta) { decay(delta); }
  // Multiplies the stored value without decaying it.
  void scale(double f) { value *= f; }
  void reset() {
    value = 0.0;
    decayed_at = clock::now();
  }

  // "value" (decayed to now) and "halflife" (0 when the rate does not
  // decay), into the section the caller has open.
  void dump(vexo::Formatter* f) const;
  void encode(vexo::bufferlist& bl) const;
  // Sets the time of the last decay to now; the rate is kept.
  void decode(vexo::bufferlist::const_iterator& p);

  // One counter holding 3.0 and one holding 0, neither decaying. `List`
  // holds pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new DecayCounter(DecayRate(), 3.0));
    o.push_back(new DecayCounter(DecayRate(), 0.0));
  }

 private:
  mutable double value = 0.0;
  mutable time decayed_at;
  DecayRate rate;
};

// "[C 3.00e+00]": the value decayed to now, two digits after the point. The
// stream's own formatting is left untouched.
std::ostream& operator<<(std::ostream& out, const DecayCounter& d);
