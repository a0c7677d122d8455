// The object flag words: which of set and clear wins, masks, sign extension and decoding.
#include "engine/ai/natives/aiobjflags.h"

#include "engine/collision/colset.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <functional>

namespace aiobjflags_test
{
// Runs the natives that change, test and read an object's flag words and compares the words and
// results with worked values. New makes an object and keeps it for TearDown; Call makes it the
// running object and then runs a native by its number with plain ints. Some tests call the engine
// functions directly instead, which lets them pass null or an object without the needed part. The
// last tests also cover the distance code, the bounding radius and the allocations behind the
// attached flag.
class ObjFlagTest : public AiTest
{
protected:
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        AiTest::TearDown();
    }

    // The fixture keeps ownership: TearDown removes the object, so a test must not free it itself.
    OBJ_GameObject* New(std::uint32_t identity)
    {
        m_objects.push_back(OBJ_GameObject_Create(identity));
        return m_objects.back();
    }

    // Pushes the ints (first first) and runs the native on the object as the running object.
    std::int32_t Call(OBJ_GameObject* object, std::uint32_t id, std::initializer_list<std::int32_t> ints)
    {
        // The natives receive only the ints, so the object has to reach them through these two
        // globals. They stay set after the call.
        AI_CurObject = AI_CallObject = object;
        return CallWithInts(id, ints);
    }

    std::vector<OBJ_GameObject*> m_objects;
};

// Set and clear overlap in the rows that decide which wins. For the visual flags, 0 with set 0x11
// and clear 0x10 ends as 0x01; had set won, it would be 0x11. For the control flags, 0x10000 with
// 0x20000 in both ends as 0x30000.
TEST_F(ObjFlagTest, PrecedenceTable)
{
    struct Case
    {
        const char* name;
        std::uint32_t id;
        // Reads back the one word the native works on, widened to 32 bits so that byte, 16-bit and
        // 32-bit fields compare alike.
        std::function<std::uint32_t(const OBJ_GameObject*)> word;
        std::uint32_t start;
        std::int32_t set;
        std::int32_t clear;
        std::uint32_t expected;
    };
    const auto second = [](const OBJ_GameObject* o) { return o->secondFlags; };
    const auto extendedFlags = [](const OBJ_GameObject* o) -> std::uint32_t { return o->extended->extendedFlags; };
    const auto extendedBits = [](const OBJ_GameObject* o) -> std::uint32_t { return o->extended->extendedBits; };
    const auto misc = [](const OBJ_GameObject* o) -> std::uint32_t { return o->byteB; };
    const auto misc2 = [](const OBJ_GameObject* o) -> std::uint32_t { return o->stateBits; };
    const auto visual = [](const OBJ_GameObject* o) { return o->base->visual->flags; };
    const Case cases[] = {
        {"control flags: set wins", 8115, second, 0x10000, 0x20000, 0x20000, 0x30000},
        {"control flags: lower half not taken", 8115, second, 0x10000, 0x0101, 0, 0x10000},
        {"user byte: only 0xFF00 of set", 8131, second, 0, 0x0101, 0, 0x0100},
        {"user byte: only 0xFF00 of clear", 8131, second, 0x0300, 0, 0x0201, 0x0100},
        {"extended flags: set wins", 8167, extendedFlags, 0x0004, 0x0001, 0x0005, 0x0001},
        {"extended bits: set wins", 8133, extendedBits, 0x0004, 0x0002, 0x0006, 0x0002},
        {"misc byte: set wins", 8138, misc, 0x01, 0x80, 0x81, 0x80},
        {"second misc byte: set wins", 8140, misc2, 0x01, 0x02, 0x03, 0x02},
        {"visual flags: clear wins", 8177, visual, 0x0, 0x11, 0x10, 0x01},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* object = New(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | OBJ_ID_VISUAL);
        // Only the rows that test this word seed it; in the others the object keeps the second
        // flags it was created with.
        if (c.id == 8115 || c.id == 8131)
        {
            object->secondFlags = c.start;
        }
        // The remaining words are all seeded whatever the row tests. The casts cut starts too wide
        // for a field, such as 0x10000 to 0, which is harmless because those rows read
        // secondFlags.
        object->extended->extendedFlags = static_cast<std::uint16_t>(c.start);
        object->extended->extendedBits = static_cast<std::uint16_t>(c.start);
        object->byteB = static_cast<std::uint8_t>(c.start);
        object->stateBits = static_cast<std::uint8_t>(c.start);
        object->base->visual->flags = c.start;
        Call(object, c.id, {c.set, c.clear});
        EXPECT_EQ(c.word(object), c.expected);
    }
}

TEST_F(ObjFlagTest, TogglesTestsAndReadings)
{
    OBJ_GameObject* object = New(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA);
    object->secondFlags = 0x1234;
    EXPECT_EQ(Call(object, 8136, {0x80}), 0x1234) << "a toggle outside the user byte changes nothing";
    // 0x1234 has bit 0x0100 clear, so the toggle gives 0x1334, and the test on the next line finds
    // the bit set.
    EXPECT_EQ(Call(object, 8136, {0x0100}), 0x1334);
    EXPECT_EQ(Call(object, 8135, {0x0100}), 1);
    // Bit 0x0004 is set in 0x1334, so the 0 can only come from the mask.
    EXPECT_EQ(Call(object, 8135, {0x0004}), 0) << "tested against the user byte only";
    object->extended->extendedBits = 0x00F0;
    // A toggle of 16 bits without a mask: 0x00F0 with 0x0011 flips one bit off and one on, giving
    // 0x00E1.
    EXPECT_EQ(Call(object, 8145, {0x0011}), 0x00E1);
    EXPECT_EQ(Call(object, 8145, {0x0011}), 0x00F0) << "twice restores";
    EXPECT_EQ(Call(object, 8137, {0x0100}), 0);
    EXPECT_EQ(Call(object, 8137, {0x0010}), 1);
    object->stateBits = 0xF0;
    // The byte is read as signed: 0xF0 is 240, and 240 - 256 is -16.
    EXPECT_EQ(Call(object, 8162, {}), -16);
    Call(object, 8141, {0xFF});
    EXPECT_EQ(object->stateBits, 0xFC) << "only 0x04 and 0x08";
    // The engine's merge marker and pass parities are not in the scripts' byte.
    object->passBits = OBJ_STATE_MERGED | 0xE0;
    Call(object, 8140, {0, 0xFF});
    EXPECT_EQ(object->stateBits, 0);
    EXPECT_EQ(object->passBits, OBJ_STATE_MERGED | 0xE0);
    // Zeroed again so that the marker is gone before TearDown removes the object.
    object->passBits = 0;
    EXPECT_EQ(AI_Obj_ChangeMiscFlags(nullptr, 1, 0), -1);
    object->byteB = 0;
    // This result is not sign-extended, unlike the reading above: 0x80 comes back as 128, not
    // -128.
    EXPECT_EQ(AI_Obj_ChangeMiscFlags(object, 0x80, 0), 128);
}

// An object without extended data behaves as if its words were 0: a zero mask passes, any other
// mask fails, and a change is dropped without a fault.
TEST_F(ObjFlagTest, ExtendedFlagsMaskZeroAndMissingParts)
{
    OBJ_GameObject* bare = New(0);
    OBJ_GameObject* full = New(OBJ_ID_EXTENDED_DATA);
    full->extended->extendedFlags = 0x0003;
    EXPECT_EQ(AI_Obj_TestExtendedFlags(bare, 0), 1);
    EXPECT_EQ(AI_Obj_TestExtendedFlags(bare, 1), 0);
    EXPECT_EQ(AI_Obj_TestExtendedFlags(full, 0), 1);
    EXPECT_EQ(AI_Obj_TestExtendedFlags(full, 3), 1);
    // 3 and 5 share only bit 0x01; bit 0x04 is missing, so one common bit is not enough.
    EXPECT_EQ(AI_Obj_TestExtendedFlags(full, 5), 0) << "every bit of the mask";
    AI_Obj_ChangeExtendedBits(bare, 1, 0);
    EXPECT_EQ(AI_Obj_TestExtendedBits(bare, 1), 0);
    EXPECT_EQ(Call(bare, 8134, {}), 0);
}

TEST_F(ObjFlagTest, DistanceByteAndBoundingRadius)
{
    const struct
    {
        std::uint8_t code;
        // The four points pin both ends of two ranges: 127 * 8 = 1016 in the lower one, and 1024 +
        // 127 * 64 = 9152 from code 128 up.
        float distance;
    } codes[] = {{0, 0}, {127, 1016}, {128, 1024}, {255, 9152}};
    for (const auto& c : codes)
    {
        EXPECT_EQ(AI_Obj_DecodeDistanceByte(c.code), c.distance) << int{c.code};
    }

    OBJ_GameObject* box = New(OBJ_ID_EXTENDED_DATA);
    box->volume->min = {-1, -2, -3};
    box->volume->max = {1, 1, 1};
    AI_Obj_ComputeBoundingRadiusSq(box);
    EXPECT_FLOAT_EQ(AI_Obj_GetBoundingRadiusSq(box), 22.0f);
    // Computing the radius also leaves bit 0x08 of the extended flags set.
    EXPECT_NE(box->extended->extendedFlags & 0x08, 0);

    OBJ_GameObject* sphere = New(OBJ_ID_EXTENDED_DATA);
    sphere->volume->min = {5, 5, 5};
    sphere->volume->max = {3, 0, 0};
    // Written as a raw word because this bit pattern is a NaN when read as a float.
    reinterpret_cast<std::uint32_t*>(sphere->volume)[5] = 0xFFFFFFFF;
    AI_Obj_ComputeBoundingRadiusSq(sphere);
    EXPECT_FLOAT_EQ(AI_Obj_GetBoundingRadiusSq(sphere), 8.0f);
}

TEST_F(ObjFlagTest, IdentityFlagsKeepTheirRefusalsAndTheirBalance)
{
    OBJ_GameObject* object = New(OBJ_ID_BASE_DATA);
    {
        // Started after the object exists, so the count covers just what setting the attached flag
        // allocates and clearing it must give back.
        const AllocBalance balance;
        AI_Obj_ChangeIdentityFlags(object, OBJ_ID_ATTACHED, 0);
        ASSERT_NE(object->base->hierarchy, nullptr);
        AI_Obj_ChangeIdentityFlags(object, 0, OBJ_ID_ATTACHED);
        EXPECT_EQ(object->base->hierarchy, nullptr);
        EXPECT_TRUE(balance.AtStart());
    }
    OBJ_GameObject* animated = New(OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED);
    AI_Obj_ChangeIdentityFlags(animated, OBJ_ID_VISUAL, 0);
    EXPECT_EQ(animated->identityFlags & OBJ_ID_VISUAL, 0u) << "a visual beside an animation is refused";
    // The refusal leaves the animation flag as it was.
    EXPECT_EQ(AI_Obj_TestIdentityFlags(animated, OBJ_ID_ANIMATED), 1);
}

// Bit 0x02 of the first collision element's flags byte, as 2 or 0; 0 without the identity flag, the
// record, the set or an element.
TEST_F(ObjFlagTest, GeometryBitOfTheFirstCollisionElement)
{
    OBJ_GameObject* object = New(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA);
    // These records live on the stack and are only lent to the object. The test adds one link at a
    // time, so each 0 is caused by the next missing link.
    COL_Element element{};
    COL_Element* elements[1] = {&element};
    COL_CollisionSet set{};
    OBJ_CollisionRecord record{};
    element.flags = 0x03;
    EXPECT_EQ(Call(object, 8175, {}), 0) << "no collision record";
    object->extended->collision = &record;
    EXPECT_EQ(Call(object, 8175, {}), 0) << "no identity flag";
    object->identityFlags |= OBJ_ID_COLLISION_MAP;
    EXPECT_EQ(Call(object, 8175, {}), 0) << "no set";
    record.map = &set;
    EXPECT_EQ(Call(object, 8175, {}), 0) << "no element";
    set.count = 1;
    set.elements = elements;
    EXPECT_EQ(Call(object, 8175, {}), 2);
    // Bit 0x01 alone must not count: 0x03 & 0x02 is 2, but 0x01 & 0x02 is 0.
    element.flags = 0x01;
    EXPECT_EQ(Call(object, 8175, {}), 0);
    // Unhooks the stack records before TearDown removes the object, which would otherwise still
    // point at them.
    object->identityFlags &= ~OBJ_ID_COLLISION_MAP;
    object->extended->collision = nullptr;
}

} // namespace aiobjflags_test
