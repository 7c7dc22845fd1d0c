#include "TestBytes.h"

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
