#pragma once

#include <cstdint>
#include <functional>
#include <span>

// Fills the whole span with random bytes; false when it could not.
using RandomBytesFn = std::function<bool(std::span<std::uint8_t>)>;

// The system's cryptographically secure generator.
bool DrawSystemRandomBytes(std::span<std::uint8_t> bytes);
