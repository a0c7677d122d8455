/*
 * Turns input bytes into one sprite field block, loads it through the modifier loader onto an
 * object made for the run, and then builds and draws the field again and again. The reader hands
 * out bytes strictly in sequence, so the seed writer has to emit points, skin records, settings
 * and script steps in the order the target consumes them. The run borrows the global clock's frame
 * time and puts it back before teardown. How far the input got, from no field to a scripted one,
 * decides the outcome.
 */
#include "fuzz/modifiers/spritefield_target.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/visual.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/spritefield.h"
#include "engine/world/gameobject.h"
#include "fuzz/modifiers/fuzzwords.h"
#include "tools/archive/effectblocks.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kBuilds = 30;
constexpr std::uint32_t kMaxPoints = 4096;
// Stays below 32767 because the number of records is stored in the block as a signed 16-bit value.
constexpr std::uint32_t kMaxSkin = 1024;
constexpr std::uint32_t kModes = 6;
constexpr std::size_t kSkinBytes = 20;

// The list of one record: type, flags, the block, the terminator.
std::vector<std::uint8_t> ListOf(const std::vector<std::uint8_t>& block)
{
    std::vector<std::uint8_t> list;
    FUZZ_PutWord(list, MDF_TYPE_SPRITE_FIELD);
    FUZZ_PutWord(list, 0);
    list.insert(list.end(), block.begin(), block.end());
    FUZZ_PutWord(list, 0xFFFFFFFF);
    return list;
}

// The flag bits a script may set, as the field's flag native does.
constexpr std::uint32_t kScriptFlags = 0xFFF;
} // namespace

FUZZ_Outcome FUZZ_SpriteField(const std::uint8_t* data, std::size_t size)
{
    MATH_Init();
    // A missing table entry means nothing in this process has registered the types yet, so later
    // runs skip the registration.
    if (!MDF_GetTypeEntry(MDF_TYPE_SPRITE_FIELD))
    {
        MDF_RegisterModifierTypes();
        DISP_InitTypeTable();
        DISP_RegisterTypes();
    }
    FUZZ_WordReader in{data, data + size};
    // A braced list is evaluated left to right, so Left() already excludes the count word. A count
    // of 1000 with 30 bytes after it gives min(1000, 2, 4096) = 2 points.
    const std::uint32_t points = std::min<std::uint64_t>({in.Word(), in.Left() / 12, kMaxPoints});
    std::vector<MATH_Vector> positions(points);
    for (MATH_Vector& p : positions)
    {
        p = {in.Float(), in.Float(), in.Float()};
    }
    tvm_tools::SpriteFieldBlock block;
    const std::uint32_t skins = std::min<std::uint64_t>({in.Word(), in.Left() / kSkinBytes, kMaxSkin});
    for (std::uint32_t i = 0; i < skins; ++i)
    {
        tvm_tools::SpriteFieldBlock::Skin skin;
        for (float& f : skin.position)
        {
            f = in.Float();
        }
        // These copies bypass the reader's own calls, so the cursor is advanced by hand. The skin
        // count was cut to whole 20-byte records, which keeps both copies inside the input.
        std::memcpy(skin.bones, in.at, 4);
        std::memcpy(skin.weights, in.at + 4, 4);
        in.at += 8;
        block.skin.push_back(skin);
    }
    block.skinnedCount = static_cast<std::int16_t>(skins);
    block.mode = in.Word() % kModes;
    block.flags = in.Word() & 0xFFFF;
    block.countA = static_cast<std::int32_t>(in.Word());
    block.countB = static_cast<std::int32_t>(in.Word());
    for (float& f : block.params)
    {
        // Once fewer than four bytes remain, the remaining parameters keep the defaults of the
        // block.
        f = in.Left() >= 4 ? in.Float() : f;
    }
    // Points are taken in pairs and an odd last one is left out: 5 points store (0, 1) and (2, 3).
    // Writing the test as i + 1 < points also holds for zero points, where points - 1 would wrap
    // round.
    for (std::uint32_t i = 0; i + 1 < points && block.mode == MDF_SF_LIST; i += 2)
    {
        const MATH_Vector& b = positions[i];
        const MATH_Vector& d = positions[i + 1];
        block.stored.push_back({{b.x, b.y, b.z}, {d.x, d.y, d.z}});
    }

    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    DISP_Geometry* geometry = DISP_Geometry_Create(points, 0, 0, 0);
    std::copy(positions.begin(), positions.end(), geometry->positions);
    // The geometry is only lent to the visual; this function frees it at the end.
    object->base->visual->graphicObject = &geometry->header;
    const std::vector<std::uint8_t> list = ListOf(tvm_tools::WriteSpriteFieldBlock(block));
    const LOA_Cursor cursor = LOA_MakeCursor(list.data(), static_cast<std::uint32_t>(list.size()));
    MDF_LoadModifierList(&object->extended->modifiers, &cursor, 1, object);

    const float frameTime = TIM_Clock.frameTime;
    TIM_Clock.frameTime = 1.0f / 60.0f;
    // Null when the load produced no modifier; the loop below then does not run and the result is
    // Refused.
    MDF_Modifier* field = object->extended->modifiers;
    bool scripted = false;
    for (int build = 0; build < kBuilds && field; ++build)
    {
        auto* d = static_cast<MDF_SpriteFieldData*>(field->data);
        // Build 0 uses the values as loaded. A step is taken only when all four of its words are
        // there, and after the last whole step the remaining builds repeat its values.
        if (build > 0 && in.Left() >= 16)
        {
            scripted = true;
            // What the field's natives can change: any mode and counts, the low flag bits.
            d->mode = in.Word();
            // Only the low 12 bits come from the script and the higher ones keep their loaded
            // state: 0x5003 with the word 0xFFFF0010 becomes 0x5010.
            d->flags = (d->flags & ~kScriptFlags) | (in.Word() & kScriptFlags);
            d->countA = static_cast<std::int32_t>(in.Word());
            d->countB = static_cast<std::int32_t>(in.Word());
        }
        field->type->unapply(field, &geometry->header);
        MDF_SpriteField_DrawAll();
    }
    TIM_Clock.frameTime = frameTime;

    // The chain goes first, while its owner and geometry still exist. Clearing the pointer
    // afterwards keeps the object's removal from reaching freed modifiers.
    MDF_DestroyChain(object->extended->modifiers);
    object->extended->modifiers = nullptr;
    // Detached before the removal, so that the geometry is released just once, by the two calls
    // that follow it.
    object->base->visual->graphicObject = nullptr;
    OBJ_GameObject_Remove(object, 0);
    DISP_Geometry_FreeContents(geometry);
    DISP_FreeGraphicObject(&geometry->header);
    return !field ? FUZZ_Outcome::Refused : scripted ? FUZZ_Outcome::Ran : FUZZ_Outcome::Read;
}

// Six modes with three flag sets give 18 scripted seeds, and one more without a script. The words
// must follow the reading order of FUZZ_SpriteField exactly, since a single extra word would shift
// everything after it.
std::vector<FUZZ_Seed> FUZZ_SpriteFieldSeeds()
{
    std::vector<FUZZ_Seed> seeds;
    for (std::uint32_t mode = 0; mode < kModes; ++mode)
    {
        for (const std::uint32_t flags : {0u, MDF_SF_BASE_QUADS | MDF_SF_EDGE_FADE | MDF_SF_SIZE_MOVES,
                                          MDF_SF_BASE_QUADS | MDF_SF_ONE_BASE | MDF_SF_OPACITY_MOVES})
        {
            std::vector<std::uint8_t> seed;
            const std::string name = "mode " + std::to_string(mode) + " flags " + std::to_string(flags);
            // A unit square with its tips one unit above it, and a few more points.
            const float square[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
            FUZZ_PutWord(seed, 8);
            for (const auto& p : square)
            {
                for (float f : p)
                {
                    FUZZ_PutFloat(seed, f);
                }
            }
            FUZZ_PutWord(seed, mode == MDF_SF_SKINNED ? 2u : 0u);
            for (std::uint32_t i = 0; mode == MDF_SF_SKINNED && i < 2; ++i)
            {
                for (float f : square[i])
                {
                    FUZZ_PutFloat(seed, f);
                }
                // Repeats the record's index in all four bone bytes: 0x00000000 for the first and
                // 0x01010101 for the second.
                FUZZ_PutWord(seed, i * 0x01010101u);
                // In little-endian order the first weight byte is 255 and the other three are 0,
                // so the first bone carries the whole weight.
                FUZZ_PutWord(seed, 0x000000FFu);
            }
            FUZZ_PutWord(seed, mode);
            FUZZ_PutWord(seed, flags);
            FUZZ_PutWord(seed, 3);
            FUZZ_PutWord(seed, 4);
            const float params[MDF_SFP_COUNT] = {1, 0.2f, 0.5f, 0.1f, 0.05f, 0.5f, 0.1f, 1, 0.2f, 1, 1, 0.3f, 0.5f};
            for (float f : params)
            {
                FUZZ_PutFloat(seed, f);
            }
            // The buffer is copied here before the script is appended, so this seed ends after the
            // parameters and no step can be read from it.
            if (mode == 0 && flags == 0)
            {
                seeds.push_back({name + " without a script", seed, FUZZ_Outcome::Read});
            }
            // The script: every mode in turn with counts that grow, fall and turn negative.
            for (std::uint32_t step = 0; step < 12; ++step)
            {
                // Twelve steps over six modes visit each mode twice, starting from the seed's own.
                FUZZ_PutWord(seed, (mode + step) % kModes);
                FUZZ_PutWord(seed, step & 1 ? flags ^ MDF_SF_BASE_QUADS : flags);
                // Count A climbs by three, 2, 5, 8 and so on up to 35, except at step 7, where the
                // word reads as -1.
                FUZZ_PutWord(seed, step == 7 ? 0xFFFFFFFFu : 2 + step * 3);
                // Count B cycles 5, 4, 3, 2, 1, except at step 9, where it is the largest signed
                // 32-bit value.
                FUZZ_PutWord(seed, step == 9 ? 0x7FFFFFFFu : 5 - step % 5);
            }
            seeds.push_back({name, seed, FUZZ_Outcome::Ran});
        }
    }
    return seeds;
}
