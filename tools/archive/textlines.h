// The lines of a text description: numbered, comments ('#') cut, split into blank-separated tokens; and
// the checks that turn a malformed line into std::runtime_error naming it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvm_tools
{

struct Line
{
    size_t number = 0;
    std::string_view text; // without its comment
    std::vector<std::string_view> tokens;
};

// The lines that hold a token.
std::vector<Line> SplitLines(std::string_view text);
[[noreturn]] void Fail(const Line& line, const std::string& what);
void RequireTokens(const Line& line, size_t count);
// Decimal or 0x-prefixed hexadecimal, 32 bits.
uint32_t Number(const Line& line, std::string_view token);

} // namespace tvm_tools
