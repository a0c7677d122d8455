/*
 * Runs a byte string as a series of calls on the effect system and supplies seed scripts for it.
 * FUZZ_EffectScript builds a display context, a world and two owner objects; Run then decodes one
 * call after another through Reader, hands the operands to the effect functions, and checks the
 * world's three effect lists after each call. The owners array is shared state: a call can replace
 * an entry, and later calls and the final cleanup use the new one. Bytes and SeedWriter write the
 * format that Run reads, so a change to a code or an operand layout must be made on both sides.
 */
#include "fuzz/effects/effect_script.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/display.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/sort.h"
#include "engine/gfx/compound.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectscript.h"
#include "engine/gfx/minimap.h"
#include "engine/gfx/particleemitter.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/modifiers/renderoptionlocks.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "fuzz/display/noopdriver.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

namespace
{
// Call codes, one byte each, followed by their operands.
enum Call : std::uint8_t
{
    // Ids are stored low byte first. The first seed script opens with kCreate, 1, 25, 0xFF, 0x03,
    // 0, 0, which is list 1, kind 25, id 0x03FF or 1023, bit 16 clear, and no owner.
    kCreate,       // list byte, kind byte, id (2 bytes), id bit 16 byte, owner byte (0 none)
    // The four value bytes are present only when the selector is 6 or more. In the first seed
    // script 0xA8, 0x61, 9, 0, 0, 0, 0x3F is number 25000, then selector 9, then the bits
    // 0x3F000000, which are 0.5; a selector of 3 would mean 0 and end the call there.
    kSetFloat,     // id (2), number (2), value selector byte, value (4)
    kSetInt,       // id (2), number (2), value (4)
    // As with kSetFloat, four value bytes follow a selector of 6 or more. The single number fills
    // all three components, with the middle one negated.
    kSetVector,    // id (2), number (2), value selector byte
    kSetObject,    // id (2), number (2), owner byte
    kGet,          // id (2), number (2)
    kFlag,         // id (2), bit byte, on byte
    kLifetime,     // id (2), value selector byte
    kDelete,       // id (2)
    kRemoveScreen, //
    kForgetOwner,  // owner byte
    kDestroyAll,   // reason byte
    kRender,       // mode byte, frame-time byte
    kMaterial,     // id (2)
    // Each of the six values takes one byte or five, depending on its selector, so this call is
    // between 16 and 40 bytes long with its code.
    kAddComponent, // owner byte, id (2), index byte (signed), creator byte, flags (4), six values
    // The flags and all six values are read whatever the operation is, even by operations that use
    // none of them, so the operation byte never changes where the next call starts.
    kComponent,    // id (2), index byte (signed), operation byte, flags (4), six values
    kMinimap,      // id (2), owner byte, mode byte, value (4)
    kExplosion,    // size selector byte (+4), duration selector byte (+4), owner byte (0 none)
    // Must stay last, since Run reduces each code byte modulo this count. With 18 calls a byte of
    // 20 becomes 2, kSetInt. Adding a call changes what bytes of 18 and above mean in stored
    // inputs, and inserting one in the middle also renumbers the codes behind it.
    kCallCount,
};

// Slot 0 starts as an object with visual data and slot 1 as one without. Most calls take an owner
// byte modulo 2 and get an object in every case; kCreate and kExplosion take it modulo 3, where 0
// means no owner and 1 and 2 mean slots 0 and 1.
constexpr int kOwners = 2;

// Reads operands from the input without ever passing its end. Past the end it supplies zeros and
// remembers that it did, so callers need no checks between operands and Run asks once, after the
// last call. It only points at the bytes, which must outlive it.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    // Asked between calls. Input that ends exactly behind a call makes this false while RanOut is
    // false too, and that is what lets Run tell a complete script from one cut inside a call.
    bool More() const { return m_at < m_size; }
    // Whether a call asked for more bytes than were left.
    bool RanOut() const { return m_ranOut; }
    std::uint8_t Byte()
    {
        // Tested before the position moves, and or-ed in so that later reads cannot clear it. With
        // three bytes of input the fourth read returns 0, sets the flag and leaves the position at
        // 3.
        m_ranOut |= m_at >= m_size;
        return m_at < m_size ? m_data[m_at++] : 0;
    }
    std::int32_t Word16()
    {
        // The low byte is read in a statement of its own because C++ does not fix which operand of
        // | is evaluated first. 0xFF then 0x03 gives 1023. The result lies between 0 and 65535, so
        // an id or number read this way is never negative.
        const std::int32_t low = Byte();
        return low | Byte() << 8;
    }
    std::int32_t Word32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
        {
            // Widened to unsigned before the shift, so that a high byte moved into bit 31 does not
            // overflow a signed int. Four bytes of 0xFF give 0xFFFFFFFF, which is returned as -1.
            value |= std::uint32_t{Byte()} << (8 * i);
        }
        return static_cast<std::int32_t>(value);
    }
    float Float()
    {
        // Values that four arbitrary bytes would seldom spell, each within reach of a single
        // selector byte. The order is part of the input format: the seed scripts use 0 for NaN, 1
        // for positive infinity and 3 for zero.
        static const float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         0.0f,
                                         -1.0f,
                                         1e30f};
        const std::uint8_t selector = Byte();
        // The quotient is 6, the number of table entries. SeedWriter::PutFloat has the same limit
        // written as a plain 6, so a longer table needs both places changed. The handwritten
        // scripts use 9 to announce a literal value, which must stay above the table as well.
        if (selector < sizeof kSpecial / sizeof kSpecial[0])
        {
            return kSpecial[selector];
        }
        const std::int32_t bits = Word32();
        float value;
        // Takes the bits over unchanged, so any float can come out, including further NaN patterns
        // and denormals. The bytes 0, 0, 128, 63 form 0x3F800000, which is 1.0.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    // Index of the next unread byte. Byte advances it only while it is below m_size, so it stops
    // at m_size and never goes beyond.
    std::size_t m_at = 0;
    bool m_ranOut = false;
};

// Six script numbers after the flags word.
struct Values
{
    std::uint32_t flags;
    float v[6];
};

// Reads the flags first and then the six values in array order, 10 to 34 bytes in all. When the
// input ends early the missing flag bytes and selectors read as 0, and selector 0 is NaN, so a cut
// call hands NaN on rather than zero.
Values ReadValues(Reader& in)
{
    Values values{static_cast<std::uint32_t>(in.Word32()), {}};
    for (float& v : values.v)
    {
        v = in.Float();
    }
    return values;
}

// Reads every operand before it chooses a creator, so the length of the call does not depend on
// which creator runs. The bytes 0, 20, 0, 0, 0, 1, 16, 0, 0 and six times 3 mean owner slot 0, id
// 20, index 0, creator 0, flags 0x1001 and six zeros.
void AddComponent(Reader& in, OBJ_GameObject** owners)
{
    OBJ_GameObject* me = owners[in.Byte() % kOwners];
    const std::int32_t id = in.Word16();
    // The cast makes the index signed, from -128 to 127: a byte of 255 becomes -1 and 64 stays 64.
    // It is passed on without a range check, so the component functions themselves have to deal
    // with such indices.
    const std::int32_t index = static_cast<std::int8_t>(in.Byte());
    // Eight creators: 0 to 2 make the three object components, and 3 to 7 share the default branch
    // as the five quad classes.
    const int creator = in.Byte() % 8;
    const Values a = ReadValues(in);
    switch (creator)
    {
    case 0:
        GFX_AddObjectComponent(me, id, index, a.flags);
        break;
    case 1:
        GFX_AddObjectLevelComponent(me, id, index, a.flags);
        break;
    case 2:
        GFX_AddObjectBlendComponent(me, id, index, a.flags, a.v[0], a.v[1]);
        break;
    default:
        // Subtracting 3 maps creators 3 to 7 onto quad classes 0 to 4. This is the only creator
        // that uses all six values; the object creators take two of them or none.
        GFX_AddQuadComponent(static_cast<GFX_QuadClass>(creator - 3), me, id, index, a.flags, a.v[0], a.v[1], a.v[2],
                             a.v[3], a.v[4], a.v[5]);
        break;
    }
}

// Changes or reads one component, which is named by effect id and index alone: the first argument
// is null in every call here. Nothing checks that the id exists or that its effect holds
// components, so ids that were never created or were already deleted reach these functions too.
void CallComponent(Reader& in)
{
    const std::int32_t id = in.Word16();
    const std::int32_t index = static_cast<std::int8_t>(in.Byte());
    // Eleven operations for ten branches: 0 to 8 have a case of their own, while 9 and 10 both go
    // to the default.
    const int operation = in.Byte() % 11;
    const Values a = ReadValues(in);
    switch (operation)
    {
    case 0:
        // The results are dropped; the four getters are called for the lookups and reads they do
        // with an arbitrary id and index.
        GFX_GetComponentFlags(nullptr, id, index);
        GFX_GetComponentLevel(nullptr, id, index);
        GFX_GetComponentValue2(nullptr, id, index);
        GFX_GetComponentParam(nullptr, id, index);
        break;
    case 1:
        // The last argument is either all of the flags or 0, chosen by the first value. Flags of 5
        // with a value of -1 give 1 * 5 = 5, and with a value of 0 they give 0. NaN compares
        // unequal to 0, so it counts as set.
        GFX_SetComponentFlags(nullptr, id, index, a.flags, static_cast<std::uint32_t>(a.v[0] != 0.0f) * a.flags);
        break;
    case 2:
        GFX_SetComponentLevel(nullptr, id, index, a.v[0]);
        break;
    case 3:
        GFX_SetComponentValue2(nullptr, id, index, a.v[0]);
        break;
    case 4:
        GFX_SetComponentBytes(nullptr, id, index, a.v[0], a.v[1], a.v[2]);
        break;
    case 5:
        GFX_RestartComponent(nullptr, id, index);
        break;
    case 6:
        GFX_SetComponentParam(nullptr, id, index, a.v[0]);
        break;
    case 7:
        GFX_SetComponentParams4(nullptr, id, index, a.v);
        break;
    case 8:
        GFX_SetComponentParams6(nullptr, id, index, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5]);
        break;
    default:
        // Hands over a null component, so this branch covers an index whose component is taken
        // away while the effect goes on being drawn and changed by later calls.
        GFX_SetComponent(nullptr, id, index, nullptr);
        break;
    }
}

// Every list agrees with its in-use bitmap after every call; a disagreement ends the run as a fault.
void CheckLists(WOR_World* world)
{
    // The index serves twice, as the position in the world's array and as the list number passed
    // to the check, so both must keep the same order.
    for (int which = 0; which < 3; ++which)
    {
        if (!GFX_CheckEffectList(&world->effectLists[which], which))
        {
            // Abort rather than a logged message or an assert: it ends the process in every build,
            // so the input that caused the disagreement is kept as a crash.
            std::abort();
        }
    }
}

// Ran when every call was read whole, Stopped when the input ran out inside a call or the calls went past
// their limit.
FUZZ_Outcome Run(Reader& in, WOR_World* world, OBJ_GameObject** owners)
{
    // Indexed by the second operand of kRender: no time passing, one frame at 60 per second, a
    // slow frame, and a whole second. A zero step and a one-second step are both extremes for
    // anything that divides by the time or adds it up.
    static const float kFrameTimes[] = {0.0f, 1.0f / 60, 0.066f, 1.0f};
    // The limit bounds the work of one input, since a call can be as short as one byte and a long
    // input could hold a great many. Exactly 4096 complete calls still count as Ran, because no
    // bytes are left over.
    for (int steps = 0; in.More() && steps < 4096; ++steps)
    {
        // Every byte value becomes a valid call, so changed bytes in an input still lead to effect
        // functions and are never rejected here.
        const std::uint8_t call = in.Byte() % kCallCount;
        switch (call)
        {
        case kCreate:
        {
            const std::uint8_t which = in.Byte() % 3;
            // Signed and not limited to the known kinds: a byte of 200 arrives as -56. Refusing a
            // kind that does not exist is left to the create functions.
            const int kind = static_cast<std::int8_t>(in.Byte());
            // Seventeen bits, so ids run from 0 to 131071: a low word of 5 with an odd third byte
            // makes 65541. The id is read for every list to keep the call's length fixed, but only
            // the fixed list uses it.
            const std::int32_t id = in.Word16() | (in.Byte() & 1) << 16;
            const int whichOwner = in.Byte() % (kOwners + 1);
            // Owner bytes are one higher than slots here: 1 is owners[0], 2 is owners[1], and 0
            // stands for an effect without an owner.
            OBJ_GameObject* owner = whichOwner ? owners[whichOwner - 1] : nullptr;
            GFX_EffectList* list = &world->effectLists[which];
            if (which == GFX_LIST_FIXED)
            {
                GFX_CreateEffectWithId(list, kind, id, owner);
            }
            else if (which == GFX_LIST_HIGH)
            {
                GFX_CreateEffectHighId(list, kind, owner);
            }
            else
            {
                GFX_CreateEffect(list, kind, owner);
            }
            break;
        }
        case kSetFloat:
        {
            const std::int32_t id = in.Word16();
            const std::int32_t number = in.Word16();
            // The id and number are read into locals first because the order in which arguments
            // are evaluated is not fixed. One read may stay inside the call, since no other
            // argument touches the reader. The cases below follow the same rule.
            GFX_SetEffectFloat(nullptr, id, number, in.Float());
            break;
        }
        case kSetInt:
        {
            const std::int32_t id = in.Word16();
            const std::int32_t number = in.Word16();
            GFX_SetEffectInt(nullptr, id, number, in.Word32());
            break;
        }
        case kSetVector:
        {
            const std::int32_t id = in.Word16();
            const std::int32_t number = in.Word16();
            const float f = in.Float();
            // One number gives components of both signs, so 4 becomes (4, -4, 4). Positive
            // infinity yields opposite infinities, whose sum is NaN, and NaN fills the whole
            // vector.
            GFX_SetEffectVector(nullptr, id, number, MATH_Vector{f, -f, f});
            break;
        }
        case kSetObject:
        {
            const std::int32_t id = in.Word16();
            const std::int32_t number = in.Word16();
            GFX_SetEffectObject(nullptr, id, number, owners[in.Byte() % kOwners]);
            break;
        }
        case kGet:
        {
            const std::int32_t id = in.Word16();
            const std::int32_t number = in.Word16();
            // The same number goes to all three getters, so a number that belongs to one type of
            // parameter is also asked for as the other two. The results are dropped.
            GFX_GetEffectFloat(nullptr, id, number);
            GFX_GetEffectInt(nullptr, id, number);
            GFX_GetEffectVector(nullptr, id, number);
            break;
        }
        case kFlag:
        {
            const std::int32_t id = in.Word16();
            // Signed, so bit numbers outside a flag word can be tried: 0xE0, used by one of the
            // seeds, is -32. Shifting by such a count would be undefined, so the callee has to
            // refuse it first.
            const std::int32_t bit = static_cast<std::int8_t>(in.Byte());
            // Only the lowest bit of the on byte counts, so 2 clears the flag just as 0 does.
            GFX_SetEffectFlagById(nullptr, id, bit, in.Byte() & 1);
            break;
        }
        case kLifetime:
        {
            const std::int32_t id = in.Word16();
            GFX_SetEffectLifetime(nullptr, id, in.Float());
            break;
        }
        case kDelete:
            GFX_DeleteEffectById(nullptr, in.Word16());
            break;
        case kRemoveScreen:
            GFX_RemoveScreenEffects();
            break;
        case kForgetOwner:
        {
            // The object is removed for real; a new one takes its place.
            OBJ_GameObject*& owner = owners[in.Byte() % kOwners];
            // A reference to the slot and not a copy of the pointer: the new object has to appear
            // in the array, or later calls and the final cleanup would use the removed one. The
            // replacement has visual data whichever slot it fills, so slot 1 changes its nature
            // after its first removal.
            OBJ_GameObject_Remove(owner, 0);
            owner = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
            break;
        }
        case kDestroyAll:
        {
            // An odd byte gives reason 20 and an even one gives 0. One reason byte covers the
            // call, and all three lists are emptied with it.
            const std::uint32_t reason = (in.Byte() & 1) ? 20 : 0;
            for (GFX_EffectList& list : world->effectLists)
            {
                GFX_DestroyAllEffects(&list, reason);
            }
            break;
        }
        case kRender:
        {
            const int mode = in.Byte() % 3;
            // Written to the global clock before the pass, since the render function is not passed
            // a time. The value stays until the next kRender, so calls in between see it as well;
            // FUZZ_EffectScript puts the caller's value back at the end.
            TIM_Clock.frameTime = kFrameTimes[in.Byte() % 4];
            // Mode and list go together: 0 draws the automatic list, 1 the fixed list and 2 the
            // high list. An effect is therefore drawn only by the mode of the list it was created
            // in.
            const int which = mode == 0 ? GFX_LIST_AUTOMATIC : mode == 1 ? GFX_LIST_FIXED : GFX_LIST_HIGH;
            GFX_RenderEffects(&world->effectLists[which], mode);
            break;
        }
        case kMaterial:
            // Always slot 0, so no owner byte is read. The object there has visual data from the
            // start and also after any replacement.
            GFX_SetEffectMaterialFromObject(nullptr, in.Word16(), owners[0], 0);
            break;
        case kAddComponent:
            AddComponent(in, owners);
            break;
        case kComponent:
            CallComponent(in);
            break;
        case kMinimap:
        {
            const std::int32_t id = in.Word16();
            OBJ_GameObject* object = owners[in.Byte() % kOwners];
            // The modulo and the subtraction give -1, 0 or 1. The minimap seed writes 3, 2, 1 and
            // 0 here, which become -1, 1, 0 and -1.
            const std::int32_t mode = in.Byte() % 3 - 1;
            // Here the list has to be passed, unlike the other calls by id that pass null, so it
            // is looked up first. The lookup gets any id from 0 to 65535, whether or not an effect
            // has it.
            GFX_SetMinimapObject(GFX_ListForId(world, id), id, object, mode, in.Word32());
            break;
        }
        case kExplosion:
        {
            // Size and duration are read in separate statements to fix their order, and nothing
            // limits them: NaN, infinities and negative values go straight to the explosion.
            const float size = in.Float();
            const float duration = in.Float();
            const int whichOwner = in.Byte() % (kOwners + 1);
            // The explosion is always placed at the origin, so the input varies only its size,
            // duration and owner.
            MATH_Vector at{0.0f, 0.0f, 0.0f};
            GFX_CreateExplosion(size, duration, &at, whichOwner ? owners[whichOwner - 1] : nullptr, nullptr);
            break;
        }
        // Cannot be reached while every code below kCallCount has a case. A code added to the enum
        // without one would end up here, do nothing and leave its operands to be read as calls.
        default:
            break;
        }
        // Inside the loop, so that a broken list stops the run at the call that broke it and not
        // many calls later.
        CheckLists(world);
    }
    // A call that ran out of input was still made, with zeros for the missing operands; Stopped
    // reports it afterwards. Bytes left over mean that the loop ended at its limit.
    return in.RanOut() || in.More() ? FUZZ_Outcome::Stopped : FUZZ_Outcome::Ran;
}

// Takes ints so that call codes and plain numbers can stand in one list, and keeps the low eight
// bits of each.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (const int v : values)
    {
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

// Builds a call sequence on effects of the fixed list, where ids do not depend on earlier runs.
class SeedWriter
{
public:
    // Always writes list 1 and a zero byte for bit 16, so ids have to fit in 16 bits. The owner is
    // the raw byte of kCreate: the default of 1 means owners[0], and 0 means none. Create(13, 1)
    // writes kCreate, 1, 13, 1, 0, 0, 1.
    SeedWriter& Create(int kind, int id, int owner = 1)
    {
        return Put({kCreate, 1, kind, id & 0xFF, id >> 8, 0, owner});
    }
    // Writes the number and the value low byte first, as Word16 and Word32 read them: 13100 is
    // 0x332C and becomes 0x2C, 0x33. In the scripts built with this class, numbers are the
    // effect's kind times 1000 plus an offset, from 100 for ints, from 0 for floats and from 200
    // for vectors, so 13100 belongs to kind 13.
    SeedWriter& Int(int id, int number, std::int32_t value)
    {
        Put({kSetInt, id & 0xFF, id >> 8, number & 0xFF, number >> 8});
        for (int i = 0; i < 4; ++i)
        {
            // Converted to unsigned before the shift so that negative values keep their bits: -7
            // is 0xFFFFFFF9 and is written as F9 FF FF FF.
            m_bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        }
        return *this;
    }
    // Selector 0-5 picks NaN, +inf, -inf, 0, -1 or 1e30; other values are given as they are.
    SeedWriter& Float(int id, int number, float value, int selector = 0xFF)
    {
        // With a selector of 0 to 5 the value argument is ignored and no value bytes are written:
        // Float(1, 13003, 0, 3) ends with the single byte 3, which the reader turns into 0.
        Put({kSetFloat, id & 0xFF, id >> 8, number & 0xFF, number >> 8});
        PutFloat(value, selector);
        return *this;
    }
    // Takes one float because the call holds just one; Run spreads it, so Vector(10, 12206, 4.0f)
    // sets (4, -4, 4). The selector is always 0xFF, so special values cannot be asked for by
    // selector here.
    SeedWriter& Vector(int id, int number, float value)
    {
        Put({kSetVector, id & 0xFF, id >> 8, number & 0xFF, number >> 8});
        PutFloat(value, 0xFF);
        return *this;
    }
    // Switches on flag bit 0 of the effect. In the scripts this comes after the counts and values
    // that an effect starts with, and before the first Render.
    SeedWriter& Active(int id) { return Put({kFlag, id & 0xFF, id >> 8, 0, 1}); }
    // Renders in mode 1, which draws the fixed list, the one that Create fills. The frame time is
    // an index into kFrameTimes and not a duration: Render(2, 3) is two frames of one second each.
    SeedWriter& Render(int frames, int frameTime = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            Put({kRender, 1, frameTime});
        }
        return *this;
    }
    // The owner byte closes the explosion call, so it has to follow both floats. Two render calls
    // come right after it in mode 0, for the automatic list, with frame-time indices 1 and 3: a
    // sixtieth of a second, then a full one.
    SeedWriter& Explosion(float size, float duration, int owner)
    {
        Put({kExplosion});
        PutFloat(size, 0xFF);
        PutFloat(duration, 0xFF);
        return Put({owner, kRender, 0, 1, kRender, 0, 3});
    }
    // Counts slots from 0, while Create and Explosion count owners from 1. Forget(0) therefore
    // removes the object that Create's default owner of 1 refers to.
    SeedWriter& Forget(int owner) { return Put({kForgetOwner, owner}); }
    // Moves the bytes out, so it has to be the last call on a writer.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    // All the methods above write through here, and it returns the writer so that calls can be
    // chained. Each value is cut to its low eight bits, which is why callers split ids and numbers
    // themselves.
    SeedWriter& Put(std::initializer_list<int> values)
    {
        for (const int v : values)
        {
            m_bytes.push_back(static_cast<std::uint8_t>(v));
        }
        return *this;
    }
    // The counterpart of Reader::Float. With selector 0xFF, 1.0f is written as FF 00 00 80 3F,
    // five bytes; with a selector below 6 only that one byte is written.
    void PutFloat(float value, int selector)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(selector));
        // Has to equal the number of entries in Reader::Float's table. If the two differ, one side
        // expects four value bytes that the other does not, and every call behind them is read
        // from the wrong place.
        if (selector >= 6)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            for (int i = 0; i < 4; ++i)
            {
                m_bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
            }
        }
    }

    std::vector<std::uint8_t> m_bytes;
};
} // namespace

FUZZ_Outcome FUZZ_EffectScript(const std::uint8_t* data, std::size_t size)
{
    // Leaves before anything is set up, so an empty input has nothing to restore.
    if (size == 0)
    {
        return FUZZ_Outcome::Refused;
    }
    // These tables and hooks belong to the process and not to a run, so they are set up by the
    // first script and kept. The order counts: the type table has to exist before types are
    // registered in it.
    static bool started = false;
    if (!started)
    {
        MATH_Init();
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        DISP_InitScreenCamera();
        DISP_Sort_Init();
        GFX_InstallDisplayHooks();
        started = true;
    }
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    // The driver's slots get functions that do nothing before the first render call, so drawing
    // goes through the engine's own code without a graphics device.
    FUZZ_NoOpDriver(context);
    // A focal length of 1 and a view of 64 by 64 give the render passes a camera with nonzero
    // dimensions, the same for every input.
    context->camera.focalX = context->camera.focalY = 1.0f;
    context->camera.viewWidth = 64;
    context->camera.viewHeight = 64;
    DISP_CurrentContext = context;
    WOR_World* world = WOR_World_New();
    WOR_World_Init(world, 16, false);
    // The current world is a global that may already be in use, so it is remembered and put back
    // at the end. The new world becomes current before the owners are created, so their creation
    // already sees it.
    WOR_World* const previous = WOR_CurrentWorld;
    WOR_CurrentWorld = world;
    // Saved because kRender overwrites the global clock's frame time.
    const float frameTime = TIM_Clock.frameTime;
    // One owner with visual data and one without, so that effects meet both kinds of object,
    // including calls that look for a visual on an object that has none.
    OBJ_GameObject* owners[kOwners] = {OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL),
                                       OBJ_GameObject_Create(OBJ_ID_BASE_DATA)};
    Reader in(data, size);
    const FUZZ_Outcome outcome = Run(in, world, owners);
    // Goes over the array as the script left it, so it removes the replacements made by
    // kForgetOwner and not the objects created above. The effects still alive in the world lose
    // their owners here, a case the scripts also try on purpose.
    for (OBJ_GameObject* owner : owners)
    {
        OBJ_GameObject_Remove(owner, 0);
    }
    // Destroyed while it is still the current world, and only then is the previous one put back,
    // so teardown code that looks at the global finds the world it is taking down.
    WOR_World_Destroy(world);
    WOR_CurrentWorld = previous;
    // Freed after the world, whose effects may still have been using it, and before the display
    // context goes.
    GFX_FreeSharedGeometry();
    DISP_DestroyDisplayContext(context);
    // Cleared so that the global does not keep pointing at the destroyed context. Unlike the
    // world, an earlier context is not put back; each run creates its own.
    DISP_CurrentContext = nullptr;
    MDF_LockRenderOptionBlend(-1, 0);
    // Without this the last kRender of one script would decide the starting frame time of the
    // next, and the same bytes could behave differently from run to run.
    TIM_Clock.frameTime = frameTime;
    return outcome;
}

// Each script is expected to give Ran, so it has to end exactly behind a call and stay within the
// call limit. One byte too few in a handwritten script shifts the calls behind it and usually
// shows up as Stopped.
std::vector<FUZZ_Seed> FUZZ_EffectScriptSeeds()
{
    // The byte lists follow the layouts given at the call codes, with ids, numbers and values low
    // byte first; the column layout has no meaning. Effects made in the fixed list are addressed
    // by the id they were given. The second script makes four automatic effects and then addresses
    // them as 0x0400 to 0x0403, in the order in which they were created.
    const std::vector<std::vector<std::uint8_t>> scripts = {
        // A fade at fixed id 1023, tuned and drawn through its sequence.
        Bytes({kCreate, 1, 25, 0xFF, 0x03,    0, 0, kSetFloat, 0xFF, 0x03, 0xA8,    0x61, 9,
               0,       0, 0,  0x3F, kRender, 1, 1, kRender,   1,    3,    kRender, 1,    3}),
        // Automatic effects of every built kind, NaN and infinite parameters, passes of each mode.
        Bytes({kCreate, 0,         11,      0,    0,         0,    0,    kCreate,   0,    14,      0,       0,
               0,       0,         kCreate, 0,    15,        0,    0,    0,         0,    kCreate, 0,       26,
               0,       0,         0,       0,    kFlag,     0x00, 0x04, 0,         1,    kFlag,   0x01,    0x04,
               0,       1,         kFlag,   0x02, 0x04,      0,    1,    kSetFloat, 0x00, 0x04,    0xF8,    0x2A,
               0,       kSetFloat, 0x01,    0x04, 0xB0,      0x36, 1,    kSetInt,   0x01, 0x04,    0x14,    0x37,
               0x13,    0x01,      0,       0,    kSetFloat, 0x03, 0x04, 0x90,      0x65, 2,       kRender, 0,
               1,       kRender,   0,       2,    kRender,   0,    3}),
        // Owners removed under their effects, then a reason-20 re-initialisation.
        Bytes({kCreate, 0,       25,      0, 0,       0, 1, kCreate,     1, 23,           5, 0,
               0,       1,       kCreate, 1, 17,      6, 0, 0,           2, kForgetOwner, 0, kForgetOwner,
               1,       kRender, 0,       1, kRender, 1, 1, kDestroyAll, 1, kRender,      0, 1}),
        // Post-processing effects in the automatic and high lists, a flash-flag object word, their removal.
        Bytes({kCreate,    0,       26,   0,    0,       0, 0,       kCreate,       2,           26,   0,    0, 0, 0,
               kSetObject, 0x00,    0x04, 0xBD, 0x66,    0, kSetInt, 0x00,          0x04,        0xF4, 0x65, 2, 0, 0,
               0,          kRender, 0,    1,    kRender, 2, 1,       kRemoveScreen, kDestroyAll, 0}),
        // Deletes, lifetimes, flag bits out of range and ids of every list.
        Bytes({kCreate, 0,         4,    0,    0,       0,       0,    kLifetime,   0x00,    0x04, 3,
               kFlag,   0x00,      0x04, 0xE0, 1,       kDelete, 0x00, 0x04,        kCreate, 1,    24,
               0xFF,    0xFF,      1,    0,    kDelete, 0x00,    0x08, kGet,        0xFF,    0xFF, 0xA8,
               0x5D,    kMaterial, 0x00, 0x04, kRender, 0,       0,    kDestroyAll, 0}),
        // A compound effect at fixed id 20 with a component of every creator, driven, flashed, drawn on the
        // screen, its object removed under it; indices -1 and 64 and a wrong kind.
        Bytes({kCreate,    1,
               24,         20,
               0,          0,
               0,          kSetFloat,
               20,         0,
               193,        93,
               9,          0,
               0,          128,
               63,         kAddComponent,
               0,          20,
               0,          0,
               0,          1,
               16,         0,
               0,          3,
               3,          3,
               3,          3,
               3,          kAddComponent,
               0,          20,
               0,          1,
               1,          1,
               1,          0,
               0,          3,
               3,          3,
               3,          3,
               3,          kAddComponent,
               0,          20,
               0,          2,
               2,          17,
               0,          0,
               0,          3,
               9,          0,
               0,          128,
               63,         3,
               3,          3,
               3,          kAddComponent,
               1,          20,
               0,          3,
               3,          1,
               0,          0,
               0,          9,
               205,        204,
               204,        61,
               9,          205,
               204,        76,
               62,         9,
               154,        153,
               153,        62,
               9,          205,
               204,        76,
               62,         9,
               0,          0,
               64,         64,
               9,          0,
               0,          128,
               64,         kAddComponent,
               1,          20,
               0,          4,
               4,          1,
               16,         0,
               0,          9,
               205,        204,
               204,        61,
               9,          205,
               204,        76,
               62,         9,
               154,        153,
               153,        62,
               9,          205,
               204,        76,
               62,         9,
               0,          0,
               64,         64,
               9,          0,
               0,          128,
               64,         kAddComponent,
               1,          20,
               0,          5,
               5,          1,
               0,          3,
               0,          9,
               205,        204,
               204,        61,
               9,          205,
               204,        76,
               62,         9,
               154,        153,
               153,        62,
               9,          205,
               204,        76,
               62,         9,
               0,          0,
               64,         64,
               9,          0,
               0,          128,
               64,         kAddComponent,
               1,          20,
               0,          6,
               6,          1,
               0,          1,
               0,          9,
               205,        204,
               204,        61,
               9,          205,
               204,        76,
               62,         9,
               154,        153,
               153,        62,
               9,          205,
               204,        76,
               62,         9,
               0,          0,
               64,         64,
               9,          0,
               0,          128,
               64,         kAddComponent,
               1,          20,
               0,          7,
               7,          17,
               192,        0,
               0,          9,
               205,        204,
               204,        61,
               9,          205,
               204,        76,
               62,         9,
               154,        153,
               153,        62,
               9,          205,
               204,        76,
               62,         9,
               0,          0,
               64,         64,
               9,          0,
               0,          128,
               64,         kAddComponent,
               1,          20,
               0,          255,
               3,          1,
               0,          0,
               0,          9,
               205,        204,
               204,        61,
               9,          205,
               204,        76,
               62,         9,
               154,        153,
               153,        62,
               9,          205,
               204,        76,
               62,         9,
               0,          0,
               64,         64,
               9,          0,
               0,          128,
               64,         kAddComponent,
               1,          20,
               0,          64,
               4,          1,
               0,          0,
               0,          9,
               205,        204,
               204,        61,
               9,          205,
               204,        76,
               62,         9,
               154,        153,
               153,        62,
               9,          205,
               204,        76,
               62,         9,
               0,          0,
               64,         64,
               9,          0,
               0,          128,
               64,         kComponent,
               20,         0,
               0,          2,
               0,          0,
               0,          0,
               9,          0,
               0,          0,
               63,         3,
               3,          3,
               3,          3,
               kComponent, 20,
               0,          0,
               4,          0,
               0,          0,
               0,          9,
               0,          0,
               160,        64,
               9,          0,
               0,          127,
               67,         9,
               0,          0,
               192,        64,
               3,          3,
               3,          kComponent,
               20,         0,
               0,          5,
               0,          0,
               0,          0,
               3,          3,
               3,          3,
               3,          3,
               kComponent, 20,
               0,          1,
               2,          0,
               0,          0,
               0,          9,
               0,          0,
               0,          63,
               3,          3,
               3,          3,
               3,          kComponent,
               20,         0,
               1,          4,
               0,          0,
               0,          0,
               9,          0,
               0,          160,
               64,         9,
               0,          0,
               127,        67,
               9,          0,
               0,          192,
               64,         3,
               3,          3,
               kComponent, 20,
               0,          1,
               5,          0,
               0,          0,
               0,          3,
               3,          3,
               3,          3,
               3,          kComponent,
               20,         0,
               2,          2,
               0,          0,
               0,          0,
               9,          0,
               0,          0,
               63,         3,
               3,          3,
               3,          3,
               kComponent, 20,
               0,          2,
               4,          0,
               0,          0,
               0,          9,
               0,          0,
               160,        64,
               9,          0,
               0,          127,
               67,         9,
               0,          0,
               192,        64,
               3,          3,
               3,          kComponent,
               20,         0,
               2,          5,
               0,          0,
               0,          0,
               3,          3,
               3,          3,
               3,          3,
               kComponent, 20,
               0,          3,
               2,          0,
               0,          0,
               0,          9,
               0,          0,
               0,          63,
               3,          3,
               3,          3,
               3,          kComponent,
               20,         0,
               3,          4,
               0,          0,
               0,          0,
               9,          0,
               0,          160,
               64,         9,
               0,          0,
               127,        67,
               9,          0,
               0,          192,
               64,         3,
               3,          3,
               kComponent, 20,
               0,          3,
               5,          0,
               0,          0,
               0,          3,
               3,          3,
               3,          3,
               3,          kComponent,
               20,         0,
               4,          2,
               0,          0,
               0,          0,
               9,          0,
               0,          0,
               63,         3,
               3,          3,
               3,          3,
               kComponent, 20,
               0,          4,
               4,          0,
               0,          0,
               0,          9,
               0,          0,
               160,        64,
               9,          0,
               0,          127,
               67,         9,
               0,          0,
               192,        64,
               3,          3,
               3,          kComponent,
               20,         0,
               4,          5,
               0,          0,
               0,          0,
               3,          3,
               3,          3,
               3,          3,
               kComponent, 20,
               0,          5,
               2,          0,
               0,          0,
               0,          9,
               0,          0,
               0,          63,
               3,          3,
               3,          3,
               3,          kComponent,
               20,         0,
               5,          4,
               0,          0,
               0,          0,
               9,          0,
               0,          160,
               64,         9,
               0,          0,
               127,        67,
               9,          0,
               0,          192,
               64,         3,
               3,          3,
               kComponent, 20,
               0,          5,
               5,          0,
               0,          0,
               0,          3,
               3,          3,
               3,          3,
               3,          kComponent,
               20,         0,
               6,          2,
               0,          0,
               0,          0,
               9,          0,
               0,          0,
               63,         3,
               3,          3,
               3,          3,
               kComponent, 20,
               0,          6,
               4,          0,
               0,          0,
               0,          9,
               0,          0,
               160,        64,
               9,          0,
               0,          127,
               67,         9,
               0,          0,
               192,        64,
               3,          3,
               3,          kComponent,
               20,         0,
               6,          5,
               0,          0,
               0,          0,
               3,          3,
               3,          3,
               3,          3,
               kComponent, 20,
               0,          7,
               2,          0,
               0,          0,
               0,          9,
               0,          0,
               0,          63,
               3,          3,
               3,          3,
               3,          kComponent,
               20,         0,
               7,          4,
               0,          0,
               0,          0,
               9,          0,
               0,          160,
               64,         9,
               0,          0,
               127,        67,
               9,          0,
               0,          192,
               64,         3,
               3,          3,
               kComponent, 20,
               0,          7,
               5,          0,
               0,          0,
               0,          3,
               3,          3,
               3,          3,
               3,          kComponent,
               20,         0,
               3,          3,
               0,          0,
               0,          0,
               9,          0,
               0,          0,
               191,        3,
               3,          3,
               3,          3,
               kComponent, 20,
               0,          6,
               6,          0,
               0,          0,
               0,          9,
               51,         51,
               51,         64,
               3,          3,
               3,          3,
               3,          kComponent,
               20,         0,
               7,          7,
               0,          0,
               0,          0,
               3,          3,
               9,          0,
               0,          128,
               63,         9,
               0,          0,
               128,        63,
               3,          3,
               kComponent, 20,
               0,          4,
               8,          0,
               0,          0,
               0,          9,
               205,        204,
               204,        61,
               9,          205,
               204,        204,
               61,         9,
               205,        204,
               76,         62,
               9,          205,
               204,        76,
               62,         9,
               0,          0,
               150,        67,
               0,          kComponent,
               20,         0,
               5,          2,
               0,          0,
               0,          0,
               0,          3,
               3,          3,
               3,          3,
               kRender,    1,
               1,          kFlag,
               20,         0,
               8,          1,
               kRender,    1,
               3,          kForgetOwner,
               0,          kRender,
               1,          1,
               kComponent, 20,
               0,          0,
               10,         0,
               0,          0,
               0,          3,
               3,          3,
               3,          3,
               3,          kComponent,
               20,         0,
               1,          0,
               0,          0,
               0,          0,
               3,          3,
               3,          3,
               3,          3,
               kRender,    1,
               0,          kCreate,
               1,          25,
               21,         0,
               0,          0,
               kComponent, 21,
               0,          0,
               2,          0,
               0,          0,
               0,          9,
               0,          0,
               0,          63,
               3,          3,
               3,          3,
               3,          kAddComponent,
               0,          21,
               0,          0,
               3,          1,
               0,          0,
               0,          9,
               205,        204,
               204,        61,
               9,          205,
               204,        76,
               62,         9,
               154,        153,
               153,        62,
               9,          205,
               204,        76,
               62,         9,
               0,          0,
               64,         64,
               9,          0,
               0,          128,
               64,         kDelete,
               20,         0}),
        // Screen gauges of every style owned by the visual object, its alpha outside 0..1, the owner removed.
        Bytes({kCreate,
               1,
               23,
               30,
               0,
               0,
               1,
               kSetFloat,
               30,
               0,
               216,
               89,
               9,
               0,
               0,
               128,
               62,
               kSetFloat,
               30,
               0,
               217,
               89,
               9,
               0,
               0,
               128,
               62,
               kSetFloat,
               30,
               0,
               218,
               89,
               9,
               0,
               0,
               0,
               63,
               kSetFloat,
               30,
               0,
               219,
               89,
               9,
               0,
               0,
               0,
               63,
               kSetFloat,
               30,
               0,
               220,
               89,
               0,
               kSetFloat,
               30,
               0,
               221,
               89,
               9,
               0,
               0,
               160,
               63,
               kSetInt,
               30,
               0,
               60,
               90,
               0,
               0,
               0,
               0,
               kSetInt,
               30,
               0,
               61,
               90,
               255,
               255,
               255,
               255,
               kRender,
               1,
               1,
               kSetInt,
               30,
               0,
               60,
               90,
               255,
               255,
               255,
               255,
               kSetInt,
               30,
               0,
               61,
               90,
               1,
               0,
               0,
               0,
               kRender,
               1,
               1,
               kSetInt,
               30,
               0,
               60,
               90,
               0,
               0,
               0,
               0,
               kSetInt,
               30,
               0,
               61,
               90,
               254,
               255,
               255,
               255,
               kRender,
               1,
               1,
               kSetInt,
               30,
               0,
               60,
               90,
               0,
               0,
               0,
               0,
               kSetInt,
               30,
               0,
               61,
               90,
               253,
               255,
               255,
               255,
               kRender,
               1,
               1,
               kSetInt,
               30,
               0,
               60,
               90,
               0,
               0,
               0,
               0,
               kSetInt,
               30,
               0,
               61,
               90,
               252,
               255,
               255,
               255,
               kRender,
               1,
               1,
               kSetInt,
               30,
               0,
               60,
               90,
               0,
               0,
               0,
               0,
               kSetInt,
               30,
               0,
               61,
               90,
               251,
               255,
               255,
               255,
               kRender,
               1,
               1,
               kSetInt,
               30,
               0,
               60,
               90,
               0,
               0,
               0,
               0,
               kSetInt,
               30,
               0,
               61,
               90,
               3,
               0,
               0,
               0,
               kRender,
               1,
               1,
               kSetInt,
               30,
               0,
               60,
               90,
               255,
               255,
               255,
               255,
               kSetInt,
               30,
               0,
               61,
               90,
               255,
               255,
               255,
               255,
               kRender,
               1,
               1,
               kSetFloat,
               30,
               0,
               221,
               89,
               9,
               0,
               0,
               0,
               191,
               kSetInt,
               30,
               0,
               60,
               90,
               1,
               0,
               0,
               0,
               kSetInt,
               30,
               0,
               61,
               90,
               3,
               0,
               0,
               0,
               kRender,
               1,
               1,
               kForgetOwner,
               0,
               kRender,
               1,
               1}),
        // A minimap tracking both objects in every mode, its numbers set, its objects removed under it.
        Bytes({kCreate,   1,
               16,        12,
               0,         0,
               0,         kMinimap,
               12,        0,
               0,         1,
               3,         0,
               0,         0,
               kMinimap,  12,
               0,         1,
               2,         1,
               0,         0,
               0,         kMinimap,
               12,        0,
               0,         2,
               0,         0,
               0,         0,
               kMinimap,  12,
               0,         1,
               0,         0,
               0,         0,
               0,         kMinimap,
               12,        0,
               1,         2,
               0,         0,
               0,         0,
               kSetInt,   12,
               0,         0xE7,
               0x3E,      0xF0,
               0,         0,
               0,         kSetInt,
               12,        0,
               0xE9,      0x3E,
               40,        0,
               0,         0,
               kSetFloat, 12,
               0,         0x80,
               0x3E,      3,
               kRender,   1,
               1,         kForgetOwner,
               0,         kRender,
               1,         1,
               kMinimap,  12,
               0,         1,
               0,         0,
               0,         0,
               0,         kForgetOwner,
               1,         kRender,
               1,         1,
               kDelete,   12,
               0}),
        // Glows with every sample pattern, no jump check, a NaN spacing, no fade-out time, an infinite
        // position, deleted while fading on deletion and with their owner removed.
        Bytes({kCreate, 1,         4,          5,
               0,       0,         1,          kCreate,
               1,       5,         6,          0,
               0,       2,         kFlag,      5,
               0,       0,         1,          kFlag,
               6,       0,         0,          1,
               kSetInt, 5,         0,          0x04,
               0x10,    0x3F,      0x03,       0,
               0,       kSetFloat, 5,          0,
               0xA2,    0x0F,      0,          kSetFloat,
               5,       0,         0xA1,       0x0F,
               3,       kSetInt,   6,          0,
               0x04,    0x10,      0x27,       0x01,
               0,       0,         kSetVector, 5,
               0,       0x68,      0x10,       1,
               kRender, 1,         1,          kDelete,
               5,       0,         kDelete,    6,
               0,       kRender,   1,          3,
               kRender, 1,         0,          kForgetOwner,
               0,       kRender,   1,          2}),
        // A light burst: a ray count written without a rebuild, no ring radius or follow time, forced
        // hidden, an infinite jitter rebuilt, a negative count rebuilt, frame times of 0.
        Bytes({kCreate, 1,       18,   7,    0,         0,    0, kSetInt, 7,    0, 0xB5,      0x46, 0xC8, 0,       0,
               0,       kRender, 1,    1,    kSetFloat, 7,    0, 0x5B,    0x46, 3, kSetFloat, 7,    0,    0x5C,    0x46,
               3,       kRender, 1,    0,    kSetInt,   7,    0, 0xB7,    0x46, 8, 0,         0,    0,    kSetInt, 7,
               0,       0xB8,    0x46, 1,    0,         0,    0, kRender, 1,    1, kSetFloat, 7,    0,    0x50,    0x46,
               2,       kSetInt, 7,    0,    0xB4,      0x46, 0, 0,       0,    0, kSetInt,   7,    0,    0xB5,    0x46,
               0xFC,    0xFF,    0xFF, 0xFF, kSetInt,   7,    0, 0xB4,    0x46, 0, 0,         0,    0,    kRender, 1,
               0,       kRender, 1,    3}),
        // The cell grid with counts past 8 and NaN, huge and negative vectors; the motion tracer's 8200;
        // an axis glow and an object redraw whose owner is removed.
        Bytes({kCreate,    1,       7,    8,          0,     0,       0,          kFlag, 8,
               0,          0,       1,    kSetInt,    8,     0,       0xBD,       0x1B,  20,
               0,          0,       0,    kSetInt,    8,     0,       0xBE,       0x1B,  0xFF,
               0,          0,       0,    kSetVector, 8,     0,       0x23,       0x1C,  0,
               kSetVector, 8,       0,    0x21,       0x1C,  5,       kSetVector, 8,     0,
               0x23,       0x1C,    4,    kRender,    1,     1,       kCreate,    1,     8,
               9,          0,       0,    0,          kFlag, 9,       0,          0,     1,
               kSetVector, 9,       0,    0x08,       0x20,  0,       kRender,    1,     1,
               kRender,    1,       1,    kCreate,    1,     21,      10,         0,     0,
               1,          kCreate, 1,    17,         11,    0,       0,          1,     kSetVector,
               11,         0,       0x30, 0x43,       1,     kRender, 1,          1,     kForgetOwner,
               0,          kRender, 1,    1}),
        // Particle emitters and sprays with huge, negative and zero counts and phases; explosions.
        SeedWriter()
            .Create(13, 1)
            .Int(1, 13100, 40)
            .Int(1, 13106, -1)
            .Float(1, 13003, 0, 3)
            .Float(1, 13004, 0.5f)
            .Create(13, 2)
            .Int(2, 13100, 1 << 30)
            .Int(2, 13106, 3)
            .Active(1)
            .Active(2)
            .Create(22, 3)
            .Int(3, 22100, -7)
            .Int(3, 22100, 30)
            .Float(3, 22005, 0.1f)
            .Active(3)
            .Render(4)
            .Render(2, 3)
            .Explosion(1.0f, 1.0f, 1)
            .Explosion(1.0f, 0.0f, 0)
            .Forget(0)
            .Take(),
        // Puffs, an exhaust stream and streaks: capacities changed under live items, adds past the slots.
        SeedWriter()
            .Create(6, 4)
            .Int(4, 6100, 3)
            .Int(4, 6103, 0)
            .Int(4, 6103, 0)
            .Int(4, 6100, 1)
            .Float(4, 6000, 0, 3)
            .Create(20, 5)
            .Int(5, 20100, 4)
            .Float(5, 20002, 0, 3)
            .Active(4)
            .Create(10, 6)
            .Int(6, 10102, 0)
            .Int(6, 10100, 2)
            .Int(6, 10102, 0)
            .Int(6, 10100, 100)
            .Int(6, 10102, 0)
            .Int(6, 10102, 0)
            .Vector(6, 10201, 0.0f)
            .Float(6, 10000, 1.0f)
            .Active(6)
            .Render(3)
            .Forget(0)
            .Render(3, 3)
            .Take(),
        // A spark fountain, a bolt and beams with degenerate axes, counts and timelines.
        SeedWriter()
            .Create(9, 7)
            .Int(7, 9100, 5000)
            .Int(7, 9102, 0x1B)
            .Vector(7, 9201, 0.0f)
            .Float(7, 9007, -1.0f)
            .Active(7)
            .Create(2, 8)
            .Int(8, 2100, 1000000000)
            .Float(8, 2003, 1.0f)
            .Float(8, 2004, 0.1f)
            .Float(8, 2005, 0.1f)
            .Active(8)
            .Create(1, 9)
            .Float(9, 1001, 3.0f)
            .Vector(9, 1200, 0.0f)
            .Vector(9, 1201, 0.0f)
            .Active(9)
            .Render(2)
            .Int(8, 2100, -5)
            .Int(7, 9100, -5)
            .Render(2, 3)
            .Take(),
        // A ribbon trail: counts in any order, refused later counts and indices, rows laid and broken.
        SeedWriter()
            .Create(12, 10)
            .Int(10, 12106, 3)
            .Int(10, 12101, 2)
            .Int(10, 12100, 3)
            .Int(10, 12102, 4)
            .Int(10, 12100, 5000)
            .Int(10, 12105, 1)
            .Int(10, 12107, 9)
            .Int(10, 12111, 0)
            .Int(10, 12103, 1)
            .Active(10)
            .Render(3)
            .Vector(10, 12206, 4.0f)
            .Render(2)
            .Int(10, 12103, 0)
            .Render(2, 3)
            .Take(),
    };
    std::vector<FUZZ_Seed> seeds;
    for (const std::vector<std::uint8_t>& script : scripts)
    {
        // The name uses the number of seeds stored so far, so it matches the script's position in
        // the list above: the fade is script 0. Inserting a script renames the ones behind it.
        seeds.push_back({"script " + std::to_string(seeds.size()), script, FUZZ_Outcome::Ran});
    }
    // This seed and the next one cover the two outcomes that the scripts do not. Empty input is
    // refused before any setup. The cut seed keeps six of the seven bytes of a kCreate: the
    // missing owner byte reads as 0, so the effect is still created, without an owner, and the run
    // then reports Stopped.
    seeds.push_back({"no calls", {}, FUZZ_Outcome::Refused});
    // The first script's first call, a create, without its last byte.
    seeds.push_back({"a call cut short", {scripts[0].begin(), scripts[0].begin() + 6}, FUZZ_Outcome::Stopped});
    return seeds;
}
