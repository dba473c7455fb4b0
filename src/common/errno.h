#pragma once

#include <string>

// "(" + |err| in decimal + ") " + the system's message for |err|; either
// sign gives the same text.
std::string cpp_strerror(int err);
