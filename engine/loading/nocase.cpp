/*
 * Orders names by unsigned byte value after folding 'A' to 'Z', so "B.tga" and "b.tga" are one map
 * key.
 */
#include "engine/loading/nocase.h"

#include <algorithm>

namespace
{
unsigned char Fold(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte + 32 : byte;
}
} // namespace

bool LOA_NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Fold(x) < Fold(y); });
}
