#include "common/legacy_value.h"

namespace vexo::common {

template <typename T>
LegacySnapshot<T>::LegacySnapshot() noexcept = default;

template <typename T>
LegacySnapshot<T>::~LegacySnapshot() = default;

template class LegacySnapshot<std::string>;
template class LegacySnapshot<entity_addr_t>;
template class LegacySnapshot<entity_addrvec_t>;
template class LegacySnapshot<uuid_d>;

}  // namespace vexo::common
