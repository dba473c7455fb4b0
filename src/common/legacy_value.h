// The member types of the legacy options of ConfigValues, and the pointer
// to such a member that md_config_t::legacy_values keeps per option name.
//
// Members are written only by the configuration state, with the
// configuration lock held, and read by any thread without that lock. The
// representation makes every such read well defined:
//
// - Numbers and bools (LegacyNumber) are accessed only as atomics (always
//   lock-free, through std::atomic_ref), loaded and stored with relaxed
//   order. A reader sees the old or the new value whole, never a mix, and
//   the compiler may not tear, cache or invent the access, as it may for a
//   plain field written by another thread (a data race). Relaxed order
//   suffices because each member is an independent setting: nothing is
//   published through it, and no reader may expect two members to change
//   together. On the machines we build for such a load is one plain move,
//   so hot paths pay nothing over a plain field.
//
// - Texts, addresses, address vectors and UUIDs (LegacySnapshot) own heap
//   memory or are too wide for a lock-free atomic, so a plain field
//   rewritten under a reader would be a torn read, and for a text a read
//   of freed memory. Each value is an immutable object behind an
//   atomic<shared_ptr<const T>>. A write builds a new object and swaps the
//   pointer in one atomic store; it never touches the object a reader may
//   hold. A reader loads the pointer (taking a reference on the object)
//   and keeps a complete, unchanging value for as long as it holds the
//   pointer; the old object is freed when its last holder lets go. The
//   cost is one reference count round trip per read (the library guards
//   the pointer itself with a spin held for a few instructions, never
//   across an allocation or a copy of T) and one allocation per write
//   (writes are rare: start-up and configuration changes).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "include/msgr_types.h"
#include "include/uuid.h"

class ConfigValues;

namespace vexo::common {

// Trivially constructible, so that a record of hundreds of them is zeroed
// as one block (value-initialise the record); a default-initialised one
// holds an indeterminate value.
template <typename T>
class LegacyNumber {
  static_assert(std::atomic_ref<T>::is_always_lock_free, "a reader must never wait for a writer");

 public:
  LegacyNumber() noexcept = default;
  LegacyNumber(const LegacyNumber&) = delete;
  LegacyNumber& operator=(const LegacyNumber&) = delete;

  T get() const noexcept { return std::atomic_ref<T>(v).load(std::memory_order_relaxed); }
  operator T() const noexcept { return get(); }

  // REQUIRES: the configuration lock (only the configuration state writes).
  void store(T value) noexcept { std::atomic_ref<T>(v).store(value, std::memory_order_relaxed); }

 private:
  // Accessed only through std::atomic_ref.
  alignas(std::atomic_ref<T>::required_alignment) mutable T v;
};

template <typename T>
class LegacySnapshot {
 public:
  // Out of line (instantiated once, below) so that a record of hundreds
  // of members stays cheap to compile.
  LegacySnapshot() noexcept;
  LegacySnapshot(const LegacySnapshot&) = delete;
  LegacySnapshot& operator=(const LegacySnapshot&) = delete;
  ~LegacySnapshot();

  // The current value as an immutable object, never null; it stays valid
  // and unchanged for as long as the returned pointer is held, whatever
  // writers do meanwhile. Before the first write it is the value T{}.
  std::shared_ptr<const T> load() const {
    auto current = p.load(std::memory_order_acquire);
    return current ? current : empty();
  }
  // A copy of the current value. Do not bind a reference to *load() of a
  // temporary pointer: keep the pointer or take the copy.
  T get() const { return *load(); }
  operator T() const { return get(); }

  // REQUIRES: the configuration lock (only the configuration state writes).
  void store(T value) {
    p.store(std::make_shared<const T>(std::move(value)), std::memory_order_release);
  }

 private:
  // Shared by every member of the type that was never written; never
  // destroyed, so a read during static destruction stays valid.
  static const std::shared_ptr<const T>& empty() {
    static const auto* const value = new std::shared_ptr<const T>(std::make_shared<const T>());
    return *value;
  }

  std::atomic<std::shared_ptr<const T>> p;
};

extern template class LegacySnapshot<std::string>;
extern template class LegacySnapshot<entity_addr_t>;
extern template class LegacySnapshot<entity_addrvec_t>;
extern template class LegacySnapshot<uuid_d>;

}  // namespace vexo::common

// Which member of ConfigValues mirrors a legacy option, and so of which
// kind. The alternatives' order is fixed: signed, unsigned, text, double,
// bool, address, address vector, UUID.
using legacy_member_ptr =
    std::variant<vexo::common::LegacyNumber<int64_t> ConfigValues::*,
                 vexo::common::LegacyNumber<uint64_t> ConfigValues::*,
                 vexo::common::LegacySnapshot<std::string> ConfigValues::*,
                 vexo::common::LegacyNumber<double> ConfigValues::*,
                 vexo::common::LegacyNumber<bool> ConfigValues::*,
                 vexo::common::LegacySnapshot<entity_addr_t> ConfigValues::*,
                 vexo::common::LegacySnapshot<entity_addrvec_t> ConfigValues::*,
                 vexo::common::LegacySnapshot<uuid_d> ConfigValues::*>;
