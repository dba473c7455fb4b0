#include "include/inodeno.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, inodeno_t ino) {
  return out << "0x" << std::hex << ino.val << std::dec;
}
