/*
 * Finds the stream's length by hopping from instruction to instruction, so a parameter equal to
 * the end token is never taken for it.
 */
#include "platform/shadertokens.h"

std::size_t PLAT_ShaderTokenCount(const DWORD* tokens, std::size_t limit)
{
    std::size_t at = 1; // the version token
    while (at < limit)
    {
        if (tokens[at] == PLAT_SHADER_END)
        {
            return at + 1;
        }
        at += 1 + PLAT_ShaderLengthOf(tokens[at]);
    }
    return 0;
}
