/*
 * Splits the two packed integers of a hurt message into separate variables of the actor. A
 * constant table gives the word, lowest bit and width of each field, and one loop walks it in step
 * with the caller's array of destinations.
 */
#include "scripts/enemies/common/common_hurtfields.h"

#include "engine/ai/natives/ailist.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
struct Field
{
    bool second;
    std::int32_t shift;
    std::int32_t width;
};
// Position ties a row to its destination, so the order must match HurtFieldVars, and row 3 must
// stay the one kHurtDirectionField points at. A first word of 0x1800 gives (0x1800 >> 11) & 7 = 3
// there.
constexpr std::array<Field, 10> kFields{{{false, 0, 4},
                                         {false, 4, 4},
                                         {false, 8, 3},
                                         {false, 11, 3},
                                         {false, 14, 2},
                                         {false, 19, 2},
                                         {true, 0, 4},
                                         {true, 16, 3},
                                         {true, 19, 2},
                                         {true, 21, 2}}};
} // namespace

void Hurt_StoreFields(AI_Instance* self, const HurtFieldVars& into, const AI_Message& message)
{
    for (std::size_t i = 0; i < kFields.size(); ++i)
    {
        if (into[i])
        {
            const Field& f = kFields[i];
            Set(self, *into[i], AI_List_GetBitField(f.second ? message.i2 : message.i1, f.shift, f.width));
        }
    }
}

} // namespace scripts::common
