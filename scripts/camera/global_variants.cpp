// The world variants that entering a world sets, as the world loader reads them.
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_weapons.h"

#include <array>

namespace scripts::Global
{
namespace
{
// Choices that depend on the checkpoint flags or on the player.
constexpr std::int32_t kBit2Gives2 = -1;     // 2 with flag bit 2, else 1
constexpr std::int32_t kBit3Gives4 = -2;     // 4 with flag bit 3, else 1
constexpr std::int32_t kBits23Give6 = -3;    // 6 with flag bits 2 and 3, else 5
constexpr std::int32_t kFewCountGives2 = -4; // 2 while the player's count of kind 0 is below 5, else 3

struct Setting
{
    std::int32_t id;
    // A positive value is handed to AI_Game_SetVariant as it stands. A negative one is one of the
    // four codes above, which Resolve turns into a value when the world is entered.
    std::int32_t choice;
};

struct WorldRow
{
    std::int32_t world;
    // Settings left out of a row are filled with zeros, and the first zero id ends the list. A row
    // that uses all six needs no end mark, because the loop stops with the array.
    std::array<Setting, 6> settings; // up to the first id 0
};

// Rows are searched from the top and the first match wins, so a second row for the same world
// would have no effect. In each row that has them, 0x660 and 0x661 carry the same choice, and so
// do 0x7100 and 0x7101; a change to one of a pair belongs in the other too.
constexpr WorldRow kRows[] = {
    {0x2B08277A, {{{0x100, 1}, {0x200, 1}}}},
    {0x2B082848, {{{0x100, 1}, {0x200, 1}, {0x400, 1}}}},
    {0x3300C43D, {{{0x400, 3}, {0x200, 2}, {0x4000, 1}}}},
    {0x0813ACCE, {{{0x870, 3}, {0x350, 1}, {0x450, 4}}}},
    {0x0812FF32, {{{0x200, 1}, {0x400, 1}, {0x450, 1}}}},
    {0x3300C45B, {{{0x700, 1}, {0x400, 2}, {0x450, 2}}}},
    {0x3300C454, {{{0x450, 3}, {0x400, 3}, {0x200, 2}}}},
    {0x081302DE, {{{0x400, 1}, {0x450, 1}, {0x550, 1}}}},
    {0x3300C8A9, {{{0x400, 2}, {0x450, 2}, {0x550, 3}}}},
    {0x3300C8BF, {{{0x550, 7}, {0x450, 3}, {0x400, 3}}}},
    {0x3300C8C3, {{{0x350, 1}, {0x450, 4}, {0x6150, 1}}}},
    {0x04000EE3, {{{0x450, 1}, {0x550, 1}, {0x660, 1}, {0x661, 1}}}},
    {0x3300C409, {{{0x660, 1}, {0x661, 1}, {0x550, 2}, {0x750, 1}}}},
    {0x3300C406, {{{0x450, 2}, {0x550, 3}, {0x660, 2}, {0x661, 2}}}},
    {0x3300C40D, {{{0x660, 2}, {0x661, 2}, {0x550, 4}, {0x1050, 1}, {0x2050, 1}}}},
    {0x3300C41A, {{{0x2050, kBit2Gives2}, {0x1050, kBit3Gives4}, {0x550, 5}}}},
    {0x3300C413, {{{0x1050, 4}, {0x2050, 2}, {0x550, 6}, {0x660, 3}, {0x661, 3}}}},
    {0x3300C410, {{{0x660, 3}, {0x661, 3}, {0x550, 7}, {0x450, 3}}}},
    {0x3300C420, {{{0x2050, 3}, {0x550, 8}, {0x660, 4}, {0x661, 4}}}},
    {0x3300C417, {{{0x1050, 5}, {0x550, 9}, {0x1050, 6}}}},
    {0x3300C41D, {{{0x2050, 4}, {0x550, 16}, {0x660, 5}, {0x661, 5}}}},
    {0x3C0117D0, {{{0x660, 1}, {0x661, 1}, {0x550, 2}}}},
    {0x3300C9FB, {{{0x660, 2}, {0x661, 2}, {0x550, 4}}}},
    {0x3300C9FE, {{{0x660, 3}, {0x661, 3}, {0x550, 7}}}},
    {0x3300CA01, {{{0x550, 8}, {0x660, 4}, {0x661, 4}, {0x7100, 1}, {0x7101, 1}}}},
    {0x3300CA04, {{{0x550, 16}, {0x660, 5}, {0x661, 5}, {0x7100, kFewCountGives2}, {0x7101, kFewCountGives2}}}},
    {0x3B0012D2, {{{0x870, 1}, {0x700, 1}, {0x400, 2}}}},
    {0x3300C8A2, {{{0x1000, 3}, {0x700, 2}, {0x870, 2}}}},
    {0x3B001283, {{{0x550, 2}, {0x750, 1}, {0x870, 1}}}},
    {0x11003240, {{{0x750, 1}, {0x870, 1}, {0x700, 1}}}},
    {0x3300C888, {{{0x700, 2}, {0x870, 2}, {0x350, 1}}}},
    {0x081394E5, {{{0x1050, 2}, {0x1000, 1}, {0x1100, 1}}}},
    {0x3300C954, {{{0x1200, 1}, {0x1000, 2}, {0x1050, 3}}}},
    {0x3300C958, {{{0x1050, 6}, {0x1000, 3}, {0x700, 2}}}},
    {0x08137E60, {{{0x550, 4}, {0x1050, 1}, {0x1150, 1}}}},
    {0x3300C82D, {{{0x1150, 1}, {0x1050, 2}, {0x1000, 1}}}},
    {0x3300C834, {{{0x1000, 2}, {0x1050, 3}, {0x1250, 1}}}},
    {0x3300C838, {{{0x1250, 1}, {0x1050, 4}, {0x550, kBits23Give6}}}},
    {0x3300C83C, {{{0x1250, 2}, {0x1050, 5}, {0x550, 9}}}},
    {0x3300C82A, {{{0x550, 9}, {0x1050, 6}, {0x1000, 3}}}},
    {0x3C00D7EC, {{{0x1000, 1}, {0x1100, 1}, {0x1200, 1}}}},
    {0x3C00C66D, {{{0x1150, 1}, {0x1050, 2}}}},
    {0x29002CE7, {{{0x1100, 1}, {0x1200, 1}, {0x1000, 2}}}},
    {0x29002BDB, {{{0x1250, 1}, {0x1050, 4}}}},
    {0x3300C90D, {{{0x7150, 1}, {0x1250, 2}, {0x1050, 5}}}},
    {0x29002AB9, {{{0x550, 4}, {0x2050, 1}, {0x2180, 1}}}},
    {0x3300C8D2, {{{0x2350, 1}, {0x2050, 2}, {0x550, kBits23Give6}}}},
    {0x3300C8CA, {{{0x4250, 1}, {0x2050, 3}, {0x550, 8}}}},
    {0x3300C8CE, {{{0x2180, 2}, {0x2050, 4}, {0x550, 16}}}},
    {0x04000B53, {{{0x2180, 1}, {0x2100, 1}, {0x2300, 1}}}},
    {0x04000B57, {{{0x2050, 1}, {0x2180, 1}, {0x2100, 1}}}},
    {0x3300C426, {{{0x6050, 1}, {0x2180, 2}, {0x2050, 4}}}},
    {0x04009022, {{{0x2100, 1}, {0x2300, 1}, {0x2350, 1}}}},
    {0x29005EC3, {{{0x2300, 1}, {0x2350, 1}, {0x2050, 2}}}},
    {0x08130597, {{{0x200, 2}, {0x4000, 1}, {0x4100, 1}}}},
    {0x08133C44, {{{0x4000, 1}, {0x4100, 1}, {0x4150, 1}}}},
    {0x08135260, {{{0x4100, 1}, {0x4150, 1}, {0x4250, 1}}}},
    {0x3300CABD, {{{0x6150, 1}, {0x4150, 2}, {0x4250, 2}}}},
    {0x04001F7A, {{{0x4150, 1}, {0x4250, 1}, {0x2050, 3}}}},
    {0x3300C8EF, {{{0x4150, 2}, {0x4250, 2}, {0x6050, 1}}}},
    {0x230000DF, {{{0x4250, 2}, {0x6050, 1}, {0x2180, 2}}}},
    {0x44000A4F, {{{0x450, 4}, {0x6150, 1}, {0x4150, 2}}}},
    {0x3B0056B8, {{{0x660, 4}, {0x661, 4}, {0x7100, 1}, {0x7101, 1}, {0x7150, 1}}}},
    {0x3300C99E, {{{0x660, 5}, {0x661, 5}, {0x7100, 2}, {0x7101, 2}}}},
    {0x3B0141B6, {{{0x660, 5}, {0x661, 5}, {0x7100, 3}, {0x7101, 3}}}},
    {0x3B005649, {{{0x7100, 1}, {0x7101, 1}, {0x7150, 1}, {0x1250, 2}}}},
};

// For world 0x3300C41A with flag value 4, only bit 2 is set: kBit2Gives2 becomes 2, kBit3Gives4
// becomes 1, and the plain choice 5 is returned unchanged.
std::int32_t Resolve(std::int32_t choice, std::int32_t bits)
{
    // Bits are counted from 0, so bit 2 is the mask 4 and bit 3 the mask 8.
    const bool bit2 = (bits & 4) != 0;
    const bool bit3 = (bits & 8) != 0;
    switch (choice)
    {
    case kBit2Gives2:
        return bit2 ? 2 : 1;
    case kBit3Gives4:
        return bit3 ? 4 : 1;
    case kBits23Give6:
        // Both bits are needed: a flag value of 12 gives 6, while 4 or 8 alone gives 5.
        return bit2 && bit3 ? 6 : 5;
    case kFewCountGives2:
    {
        // The player is asked only for this choice, and once per setting that uses it, so 0x7100
        // and 0x7101 in one row each make their own call. A count of 4 gives 2 and a count of 5
        // gives 3.
        std::int32_t count = 0;
        Talvan::fn_GetWeaponStatA(kMainActor, &count, 0);
        return count < 5 ? 2 : 3;
    }
    default:
        // Anything that isn't one of the four codes passes through, so a new negative code needs
        // its own case or it would reach the game as a variant number.
        return choice;
    }
}
} // namespace

// Looks up the row of the entered world and applies its settings in the order they are listed. A
// world without a row sets nothing, so this call leaves the variants as they were.
void fn_SetWorldVariants(ObjRef global, std::int32_t entryWorld)
{
    Procedure frame(global, kModel);
    // Read once before the search, so every setting of the row is resolved against the same flags.
    const std::int32_t bits = Get(frame.instance(), mi_CheckpointBits);
    for (const WorldRow& row : kRows)
    {
        if (row.world != entryWorld)
        {
            continue;
        }
        for (const Setting& setting : row.settings)
        {
            if (setting.id == 0)
            {
                break;
            }
            AI_Game_SetVariant(setting.id, Resolve(setting.choice, bits));
        }
        // Leaves after the one matching row, even if that row held fewer than six settings.
        return;
    }
}

} // namespace scripts::Global
