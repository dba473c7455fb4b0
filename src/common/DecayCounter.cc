#include "common/DecayCounter.h"

#include <ostream>

#include <fmt/format.h>

#include "common/Formatter.h"
#include "include/encoding.h"

void DecayCounter::decay_to(time now, double delta) const {
  const double elapsed = static_cast<double>((now - decayed_at).count()) / 1e9;
  value = value * std::exp(elapsed * rate.factor) + delta;
  decayed_at = now;
  // Written so that a NaN (from a corrupt record) reads as 0 as well.
  if (!(value >= 0.01)) {
    value = 0.0;
  }
}

void DecayCounter::dump(vexo::Formatter* f) const {
  decay(0.0);
  f->dump_float("value", value);
  f->dump_float("halflife", rate.get_halflife());
}

void DecayCounter::encode(vexo::bufferlist& bl) const {
  decay(0.0);
  auto env = vexo::encode_start(5, 4, bl);
  vexo::encode(value, bl);
  vexo::encode_finish(env, bl);
}

void DecayCounter::decode(vexo::bufferlist::const_iterator& p) {
  auto env = vexo::decode_start_legacy(5, 4, 4, p);
  double ignored = 0.0;
  if (env.struct_v < 2) {
    vexo::decode(ignored, p);
  }
  if (env.struct_v < 3) {
    vexo::decode(ignored, p);
  }
  double v = 0.0;
  vexo::decode(v, p);
  if (env.struct_v < 5) {
    double k = 0.0;
    vexo::decode(k, p);
    v += k;
    vexo::decode(ignored, p);
  }
  vexo::decode_finish(env, p);
  value = v;
  decayed_at = clock::now();
}

std::ostream& operator<<(std::ostream& out, const DecayCounter& d) {
  return out << fmt::format("[C {:.2e}]", d.get());
}
