// The checkpoint record of the interface object, the restore at each world load, the area code and the
// two packed counters.
#include "engine/ai/aiinstrec.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/gfx/effectscript.h"
#include "platform/addr32.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Global
{
namespace
{
constexpr std::int32_t kNone = -1;
// Six bits a counter, four flags, and the low nine bits of each flag set come back from the record.
constexpr std::uint32_t kCounterBits = 0x3F;
constexpr std::uint32_t kFlagBits = 0xF;
constexpr std::uint32_t kKeptFlags = 0x1FF;
// Layout of record word 0: units in bits 2 to 7, hundreds in bits 8 to 13, the four flags in bits
// 14 to 17 and flag set B from bit 18 up. Saving and restoring share these shifts, so changing one
// makes records already written read back wrongly.
constexpr int kUnitsShift = 2;
constexpr int kHundredsShift = 8;
constexpr int kFlagsShift = 14;
constexpr int kSetBShift = 18;
constexpr std::int32_t kPostPass = 21;

constexpr const char* kEventVideoNames[kEventVideos] = {
    "event00.vid", "event01.vid", "event02.vid", "event03.vid", "event04.vid", "event05.vid", "event06.vid",
    "event07.vid", "event08.vid", "event09.vid", "event10.vid", "event11.vid", "event12.vid",
};

// Units, Hundreds and Packed belong together: 1234 splits into 34 and 12, and Packed(12, 34) gives
// 1234 again.
std::int32_t Units(std::int32_t counters)
{
    return AI_Math_ModInt(counters, 100);
}

std::int32_t Hundreds(std::int32_t counters)
{
    // The difference of a number and its remainder is a multiple of 100: no overflow in the quotient.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(counters) - Units(counters)) / 100);
}

// The product is formed in 64 bits, so a large hundreds value does not overflow before the result
// is narrowed.
std::int32_t Packed(std::int32_t hundreds, std::int32_t units)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(hundreds) * 100 + units);
}

// The area group of a code; none (-1) above 30.
std::int32_t GroupOf(std::int32_t code, std::int32_t bits)
{
    // Only codes 13 to 16 depend on the bits: bit 3 decides for 13 and 14, bit 2 for 15 and 16.
    const bool bit2 = (bits & 4) != 0;
    const bool bit3 = (bits & 8) != 0;
    // The tests climb, each one relying on those before it to have taken the lower codes, so their
    // order matters. Every code below 3, negative ones too, lands in group 1.
    if (code < 3)
    {
        return 1;
    }
    if (code <= 8)
    {
        return 3;
    }
    if (code <= 10)
    {
        return 9;
    }
    if (code <= 12)
    {
        return code;
    }
    if (code <= 14)
    {
        // With bit 3 set both codes give 40; with it clear, 13 gives 12 and 14 gives 14.
        return bit3 ? 40 : (code == 13 ? 12 : 14);
    }
    if (code <= 16)
    {
        return bit2 ? 14 : 12;
    }
    if (code <= 18)
    {
        return 17;
    }
    if (code <= 21)
    {
        return 19;
    }
    if (code <= 24)
    {
        return code;
    }
    if (code <= 28)
    {
        return 25;
    }
    return code <= 30 ? code : kNone;
}
} // namespace

void fn_SaveCheckpoint(ObjRef global)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t record = Get(self, mi_CheckpointRecord);
    if (!self || record == kNone)
    {
        return;
    }
    // The record calls below name no record, so finding or attaching this one has to come first.
    if (!AI_InstRec_Find(record))
    {
        AI_InstRec_AttachExtended(record);
    }
    AI_Instance* universe = camera::GameState();
    // With counters of 1234 and no flags set, units give 34 << 2 = 136 and hundreds give 12 << 8 =
    // 3072, so word 0 becomes 3208.
    const std::int32_t counters = Get(self, mi_Counters);
    // Counters outside 0 to 63 keep their value modulo 64: the record has six bits for each.
    const std::uint32_t word0 = (static_cast<std::uint32_t>(Units(counters)) & kCounterBits) << kUnitsShift |
                                (static_cast<std::uint32_t>(Hundreds(counters)) & kCounterBits) << kHundredsShift |
                                (static_cast<std::uint32_t>(Get(self, mi_CheckpointBits)) & kFlagBits) << kFlagsShift |
                                static_cast<std::uint32_t>(Get(self, mi_CheckpointBits2)) << kSetBShift;
    AI_InstRec_SetValue(Get(universe, Universe::kCheckpointWorld));
    AI_InstRec_SetWord(0, static_cast<std::int32_t>(word0));
    // Flag set A is written whole; it is cut to its low nine bits only when it is restored.
    AI_InstRec_SetWord(1, Get(self, mi_CheckpointWord1));
    const std::int32_t area = AI_Game_GetProgressStage();
    // Title index and stage share one word as index + 2 x stage: index 1 at stage 7 is kept as 15.
    // fn_RestoreCheckpoint takes them apart again, which works for an index of 0 or 1.
    Set(universe, Universe::kTitleAreaWord, WrappingSum(AI_Gui_GetTitleTextIndex(), WrappingSum(area, area)));
}

// Without an instance, a record key or a stored record, the saved state is left alone and only the
// area code is applied again.
void fn_RestoreCheckpoint(ObjRef global)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t record = Get(self, mi_CheckpointRecord);
    if (self && record != kNone && AI_InstRec_Find(record))
    {
        AI_Instance* universe = camera::GameState();
        const std::int32_t world = AI_InstRec_GetValue();
        // The value counts only when the record marks it as set and it is not -1; otherwise the
        // universe keeps its checkpoint world.
        if (AI_InstRec_TestFlags(AI_kRecValueSet) && world != kNone)
        {
            Set(universe, Universe::kCheckpointWorld, world);
            const std::int32_t index = AI_Wor_FindKeyIndex(world);
            // A world key with no index is still kept in the universe, but the current index stays
            // as it was.
            if (index >= 0)
            {
                AI_Wor_SetCurrentIndex(static_cast<std::uint32_t>(index));
            }
        }
        const auto word0 = static_cast<std::uint32_t>(AI_InstRec_GetWord(0));
        const auto word1 = static_cast<std::uint32_t>(AI_InstRec_GetWord(1));
        // Each call replaces one half of the packed counters and keeps the other. From a word 0 of
        // 3208 they read back 34 and 12.
        fn_SetCount(global, 0, static_cast<std::int32_t>(word0 >> kUnitsShift & kCounterBits));
        fn_SetCount(global, 1, static_cast<std::int32_t>(word0 >> kHundredsShift & kCounterBits));
        // Has to be stored before fn_SetAreaCode runs at the end, because the group of codes 13 to
        // 16 is chosen from these bits.
        Set(self, mi_CheckpointBits, static_cast<std::int32_t>(word0 >> kFlagsShift & kFlagBits));
        Set(self, mi_CheckpointBits2, static_cast<std::int32_t>(word0 >> kSetBShift & kKeptFlags));
        Set(self, mi_CheckpointWord1, static_cast<std::int32_t>(word1 & kKeptFlags));
        const std::int32_t titleArea = Get(universe, Universe::kTitleAreaWord);
        AI_Gui_SetTitleTextIndex(titleArea & 1);
        AI_Game_SetProgressStage(0);
        AI_Game_SetMapLocation(1);
        // The division drops the title bit: 15 gives stage 7. The call after this block reads this
        // stage back.
        AI_Game_SetProgressStage(titleArea / 2);
    }
    fn_SetAreaCode(global, AI_Game_GetProgressStage());
}

void fn_SetAreaCode(ObjRef global, std::int32_t code)
{
    Procedure frame(global, kModel);
    AI_Game_SetProgressStage(code);
    const std::int32_t group = GroupOf(code, Get(frame.instance(), mi_CheckpointBits));
    // A code above 30 has no group: the stage has already changed, but the map location stays.
    if (group != kNone)
    {
        AI_Game_SetMapLocation(group);
    }
}

// Marks the interface object as present in the universe, restores the checkpoint, sets the post
// effects and fills the table of video names that fn_ShowEventScreen reads.
int bhv_Restore()
{
    AI_Instance* self = AI_CurInstance;
    Set(camera::GameState(), Universe::kGlobalPresent, 1);
    fn_RestoreCheckpoint(RefOf(AI_CurObject));
    AI_Disp_SetPostFxBlock(0.0f);
    GFX_SetPostEffect(kPostPass, 1, 5, 128.0f);
    GFX_SetPostEffect(kPostPass, 1, 7, 4.0f);
    GFX_SetPostEffect(kPostPass, 1, 0, 1.0f);
    GFX_SetPostEffect(17, 0, 0, 0.0f);
    GFX_SetPostEffect(4, 0, 0, 0.0f);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kEventVideos); ++i)
    {
        // The block holds the names as 32-bit addresses; they stay valid because the strings are
        // literals that live as long as the program.
        SetAt(self, mas_EventVideos, i, ADDR32_FromPtr(kEventVideoNames[i]));
    }
    return kGoOn;
}

void fni_GetCount(ObjRef global, std::int32_t* out, std::int32_t which)
{
    Procedure frame(global, kModel);
    const std::int32_t counters = Get(frame.instance(), mi_Counters);
    *out = which == 0 ? Units(counters) : Hundreds(counters);
}

void fn_SetCount(ObjRef global, std::int32_t which, std::int32_t value)
{
    Procedure frame(global, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t counters = Get(self, mi_Counters);
    // The value is not limited to two digits: units of 134 beside 12 hundreds pack to 1334, which
    // then reads as 13 and 34.
    Set(self, mi_Counters, which == 0 ? Packed(Hundreds(counters), value) : Packed(value, Units(counters)));
}

void fni_GetDifficulty(ObjRef, std::int32_t* out)
{
    *out = Get(camera::GameState(), Universe::kDifficulty);
}

} // namespace scripts::Global
