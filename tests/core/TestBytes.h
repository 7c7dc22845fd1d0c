#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/NoteContainer.h"

// Bytes written as a string literal, e.g. "\xEF\xBB\xBF" "A".
std::vector<std::uint8_t> ToBytes(std::string_view literal);

// The whole contents of a file under tests/core/fixtures.
std::vector<std::uint8_t> ReadFixture(const std::string& name);

// Reads from bytes, which must outlive it, as a container is read where it lies.
ContainerReader ReaderOf(const std::vector<std::uint8_t>& bytes);
