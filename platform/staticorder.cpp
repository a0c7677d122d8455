#include "platform/staticorder.h"

namespace
{
// Twice the steps there are: one entry as each is built, one as it is destroyed.
constexpr int kCapacity = 2 * 43;
// Constant-initialised: in place before the first mark.
constinit std::int32_t g_journal[kCapacity] = {};
constinit int g_count = 0;

void Note(std::int32_t entry)
{
    if (g_count < kCapacity)
    {
        g_journal[g_count++] = entry;
    }
}
} // namespace

PLAT_StaticMark::PLAT_StaticMark(PLAT_StaticStep step) : m_step(step)
{
    Note(step);
}

PLAT_StaticMark::~PLAT_StaticMark()
{
    Note(-m_step);
}

std::span<const std::int32_t> PLAT_StaticJournal()
{
    return {g_journal, static_cast<std::size_t>(g_count)};
}
