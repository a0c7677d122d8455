/*
 * Turns a combo index into a section and an offset, then reads or writes that element of the
 * section's run. Both accessors go through the same lookup, so they accept exactly the same
 * indices. When the lookup fails, it has already made the report, and the accessors have only the
 * fallback left to do.
 */
#include "scripts/player/talvan_comboactions.h"

#include "scripts/kit/vars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
struct Section
{
    std::int64_t first;
    Run<std::int32_t> run;
};
constexpr Section kSections[] = {
    {0, mai_ComboActions},
    {kComboTimePowerFirst, mai_ComboActionsTimePower},
    {kComboCarryFirst, mai_ComboActionsCarry},
};

// The section holding the index, or null (then the index is reported).
const Section* SectionOf(std::int64_t index)
{
    for (const Section& s : kSections)
    {
        if (index >= s.first && index < s.first + s.run.count)
        {
            return &s;
        }
    }
    // The size reported is the end of the last section, so an index falling between two sections
    // would be reported although it is below that size.
    ReportIndexOutOfRange(index, static_cast<std::uint32_t>(kComboCarryFirst + mai_ComboActionsCarry.count));
    return nullptr;
}
} // namespace

std::int32_t ComboAction(const AI_Instance* instance, std::int64_t index)
{
    const Section* s = SectionOf(index);
    // An index of 90 that lies in the section starting at 84 reads element 6 of that section's
    // run.
    return s ? GetAt(instance, s->run, index - s->first) : kNoAction;
}

void SetComboAction(AI_Instance* instance, std::int64_t index, std::int32_t action)
{
    if (const Section* s = SectionOf(index))
    {
        SetAt(instance, s->run, index - s->first, action);
    }
}

} // namespace scripts::Talvan
