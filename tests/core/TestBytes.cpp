#include "TestBytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::vector<std::uint8_t> ToBytes(std::string_view literal)
{
    return {literal.begin(), literal.end()};
}

std::vector<std::uint8_t> ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(SORIKAI_CORE_FIXTURE_DIR) + "/" + name, std::ios::binary);
    if (!file)
        throw std::runtime_error("missing fixture " + name);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

ContainerReader ReaderOf(const std::vector<std::uint8_t>& bytes)
{
    return [&bytes](std::uint64_t offset, std::span<std::uint8_t> into) {
        if (offset > bytes.size() || into.size() > bytes.size() - offset)
            return false;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
        return true;
    };
}
