// The music zone: its block forms, entering and leaving by the main actor, crossing sides, and the states
// that send nothing.
#include "engine/modifiers/musiczone.h"

#include "engine/ai/aiglobals.h"
#include "engine/base/fasttables.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/music_recorder.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"
#include "tools/demo/demomodifiers.h"
#include "tools/demo/demosound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace musiczone_test
{
using Words = std::vector<std::uint32_t>;

// Gives the float's bit pattern, so that box corners can go through the same word writer as counts
// and flags.
std::uint32_t F(float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// A version-3 block: flags, the messages, a unit box around the owner; the shape byte is packed with
// the first corner's bytes, so the block is built byte by byte.
std::vector<std::uint8_t> ZoneBlock(std::uint32_t flags, const Words& enter, const Words& leave, bool exitBox)
{
    std::vector<std::uint8_t> body;
    const auto word = [&body](std::uint32_t w)
    {
        // Lowest byte first: the word 0x55 becomes 55 00 00 00.
        for (int i = 0; i < 4; ++i)
        {
            body.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
        }
    };
    const auto box = [&]()
    {
        // One shape byte and six floats make 25 bytes, so whatever follows a box is no longer
        // aligned to four. The upper corner comes before the lower one.
        body.push_back(1);
        for (float f : {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f})
        {
            word(F(f));
        }
    };
    word(flags);
    // The lists are flat pairs of event and row, so the count is half the words: {0x55, 4} is one
    // message.
    word(static_cast<std::uint32_t>(enter.size() / 2));
    for (std::uint32_t w : enter)
    {
        word(w);
    }
    word(static_cast<std::uint32_t>(leave.size() / 2));
    for (std::uint32_t w : leave)
    {
        word(w);
    }
    box();
    if (exitBox)
    {
        box();
    }
    std::vector<std::uint8_t> block(8 + body.size());
    // The stored size leaves out these 8 header bytes. One enter message, no leave message and one
    // box give a body of 4 + 4 + 8 + 4 + 25 = 45 bytes and a block of 53.
    const std::uint32_t header[2] = {static_cast<std::uint32_t>(body.size()), 3};
    std::memcpy(block.data(), header, 8);
    std::copy(body.begin(), body.end(), block.begin() + 8);
    return block;
}

// Drives one zone by hand: Load builds it from a block, At moves the actor, Step runs a single
// apply, and the tests read the result from the zone's flags and the recorder's journal. The zone
// is never linked into the owner's list, so the fixture must destroy it itself.
class MusicZone : public ::testing::Test
{
protected:
    MusicRecorderScope music_;
    void SetUp() override
    {
        MATH_Init();
        MDF_RegisterModifierTypes();
        SNDG_SoundOn = 1;
        SNDG_EditorIdMode = 1; // editor ids are kept as the events
        music_.Journal().clear();
        m_owner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        m_actor = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        AI_GlobalObjects[0] = m_actor;
        // Every test starts with the actor at x = 10, well outside the unit box.
        Away();
    }

    void TearDown() override
    {
        // The global is cleared before the actor it points to is removed, and the zone goes before
        // the owner it was created on.
        AI_GlobalObjects[0] = nullptr;
        if (m_zone)
        {
            MDF_DestroyModifier(m_zone);
        }
        OBJ_GameObject_Remove(m_actor, 0);
        OBJ_GameObject_Remove(m_owner, 0);
        SNDG_SoundOn = 0;
        SNDG_EditorIdMode = 0;
        // Checked last, once the zone and both objects have been given back.
        EXPECT_TRUE(m_balance.AtStart());
    }

    std::uint32_t Load(const std::vector<std::uint8_t>& block)
    {
        // Overwrites m_zone without destroying the old one; a test that loads twice must destroy
        // the first zone itself.
        m_zone = MDF_CreateModifier(m_owner, MDF_TYPE_MUSIC_ZONE, nullptr);
        LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(block.size()));
        const std::uint32_t length = m_zone->type->load(m_zone, &cursor);
        EXPECT_FALSE(cursor.overrun);
        return length;
    }

    // Writes x and y of the translation row only; z stays as the object was created.
    void At(float x, float y)
    {
        m_actor->matrices[0].m[3][0] = x;
        m_actor->matrices[0].m[3][1] = y;
    }
    void Away() { At(10.0f, 0.0f); }

    std::uint32_t Flags() const { return static_cast<const MDF_MusicZoneData*>(m_zone->data)->flags; }
    std::vector<std::string>& Journal() { return music_.Journal(); }
    void Step() { m_zone->type->apply(m_zone, m_owner); }

    AllocBalance m_balance;
    OBJ_GameObject* m_owner = nullptr;
    OBJ_GameObject* m_actor = nullptr;
    MDF_Modifier* m_zone = nullptr;
};

TEST_F(MusicZone, AVersionTwoBlockIsEightBytesAndNeverFires)
{
    // The header alone: a body size of 0 and version 2.
    const Words block = {0, 2};
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), block.data(), 8);
    EXPECT_EQ(Load(bytes), 8u);
    // The actor stands at the middle of the box, where a version-3 zone would enter, and still
    // nothing may be sent.
    At(0.0f, 0.0f);
    Step();
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Flags(), 0u);
}

TEST_F(MusicZone, EntersAndLeavesThroughItsOwnZoneWithoutLeaveMessages)
{
    const std::vector<std::uint8_t> block = ZoneBlock(0, {0x55, 4}, {}, false);
    EXPECT_EQ(Load(block), block.size());
    Step();
    EXPECT_EQ(Flags() & MDF_MZ_INSIDE, 0u);
    At(0.5f, 0.5f);
    Step();
    EXPECT_EQ(Flags() & MDF_MZ_INSIDE, MDF_MZ_INSIDE);
    // A journal line holds the row, the event and the mode; the zone has no negative mode flag, so
    // the mode is 1.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"4 0x55 1"}));
    // An empty leave list answers 1: the zone goes outside.
    Away();
    Step();
    EXPECT_EQ(Flags() & MDF_MZ_INSIDE, 0u);
    // Still the one enter line: going outside sent nothing.
    EXPECT_EQ(Journal().size(), 1u);
}

TEST_F(MusicZone, FrozenOrSilentZonesKeepTheirState)
{
    Load(ZoneBlock(0, {0x55, 4}, {0x66, 5}, true));
    At(0.0f, 0.0f);
    // The actor is already inside, so the frozen step and the silent step would each enter if
    // their state were ignored. Only the third step may, and the journal's single enter line shows
    // that neither skipped one was made up for.
    m_zone->flags |= MDF_FLAG_FROZEN;
    Step();
    m_zone->flags &= ~MDF_FLAG_FROZEN;
    SNDG_SoundOn = 0;
    Step();
    SNDG_SoundOn = 1;
    EXPECT_EQ(Flags() & MDF_MZ_INSIDE, 0u);
    Step();
    EXPECT_EQ(Flags() & MDF_MZ_INSIDE, MDF_MZ_INSIDE);
    // Called directly while the actor is still inside, so leaving here does not depend on the
    // position.
    MDF_MusicZone_Leave(m_zone);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"4 0x55 1", "5 0x66 1"}));
    EXPECT_EQ(Flags() & MDF_MZ_INSIDE, 0u);
}

TEST_F(MusicZone, CrossingSidesSendByRowOne)
{
    Load(ZoneBlock(MDF_MZ_CROSSING | MDF_MZ_NEGATIVE_MODE, {0x55, 4}, {0x66, 5}, false));
    struct Row
    {
        float y;
        std::uint32_t sides;
    };
    // The second row stays on the same side, and the last, at y = 5, is outside the box and clears
    // both side bits.
    const Row rows[] = {
        {0.5f, MDF_MZ_POSITIVE_SIDE}, {0.6f, MDF_MZ_POSITIVE_SIDE}, {-0.5f, MDF_MZ_NEGATIVE_SIDE}, {5.0f, 0}};
    for (const Row& row : rows)
    {
        At(0.0f, row.y);
        Step();
        EXPECT_EQ(Flags() & (MDF_MZ_POSITIVE_SIDE | MDF_MZ_NEGATIVE_SIDE), row.sides) << row.y;
    }
    // Four steps send just two messages, and both carry -1 because the negative mode flag is set.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"4 0x55 -1", "5 0x66 -1"}));
}

TEST_F(MusicZone, ReinitEnablesAndACopyOutlivesItsTemplate)
{
    Load(ZoneBlock(0, {0x55, 4}, {0x66, 5}, true));
    m_zone->flags |= MDF_FLAG_DISABLED;
    m_zone->type->reinit(m_zone);
    // An exact comparison: the disabled bit must be gone and no other bit may be left beside the
    // frame flag.
    EXPECT_EQ(m_zone->flags, MDF_FLAG_FRAME);
    MDF_Modifier* copy = MDF_CreateModifier(m_owner, MDF_TYPE_MUSIC_ZONE, m_zone->data);
    // The template goes first, so a leave list or zone still shared with it would no longer be
    // there for the reads below. The copy takes its place in m_zone so that TearDown destroys it.
    MDF_DestroyModifier(m_zone);
    m_zone = copy;
    const auto* data = static_cast<const MDF_MusicZoneData*>(copy->data);
    ASSERT_EQ(data->leaveCount, 1u);
    EXPECT_EQ(data->leave[0].event, 0x66u);
    // Starts at 9 so that the expected 0, midway between the corners at 1 and -1, can only come
    // from the call.
    MATH_Vector centre{9.0f, 9.0f, 9.0f};
    MDF_MusicZone_GetCentre(&data->zone, &centre);
    EXPECT_EQ(centre.x, 0.0f);
}

TEST_F(MusicZone, MessageCountsBeyondTheBlockFailIt)
{
    std::vector<std::uint8_t> block = ZoneBlock(0, {0x55, 4}, {}, false);
    const std::uint32_t huge = 0x20000000;
    // Byte 12 is the enter count, after the 8-byte header and the flags. At 8 bytes a message,
    // 0x20000000 of them make 2 to the power 32, which wraps to 0 in 32 bits, so a size check done
    // in 32 bits would let it pass.
    std::memcpy(block.data() + 12, &huge, 4);
    // Does not use Load, which expects that the cursor was not overrun. The zone is still kept in
    // m_zone, so TearDown also checks that a failed load leaves nothing allocated.
    m_zone = MDF_CreateModifier(m_owner, MDF_TYPE_MUSIC_ZONE, nullptr);
    LOA_Cursor cursor = LOA_MakeCursor(block.data(), static_cast<std::uint32_t>(block.size()));
    m_zone->type->load(m_zone, &cursor);
    EXPECT_TRUE(cursor.overrun);
}

// The engine's music manager, not the recorder: the stop rows the demo's zone sends are answered 1, so
// the zone goes in and out; row 0 names no message, is answered 0, and the zone stays out.
TEST_F(MusicZone, TheMusicManagerAnswersTheDemoZonesRows)
{
    MusicManager manager;
    MUS_SetManager(&manager);
    struct Row
    {
        std::uint32_t event;
        std::int32_t enter, leave;
        bool enters;
    };
    const Row rows[] = {{tvm_tools::kDemoNoiseEvent, tvm_tools::kDemoZoneEnterRow, tvm_tools::kDemoZoneLeaveRow, true},
                        {tvm_tools::kDemoNoiseEvent, 0, 0, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.enter);
        Load(ZoneBlock(0, {row.event, static_cast<std::uint32_t>(row.enter)},
                       {row.event, static_cast<std::uint32_t>(row.leave)}, true));
        At(0.0f, 0.0f);
        Step();
        EXPECT_EQ((Flags() & MDF_MZ_INSIDE) != 0, row.enters);
        Away();
        Step();
        EXPECT_EQ(Flags() & MDF_MZ_INSIDE, 0u);
        // Each row loads a zone of its own, so this one is destroyed here and the pointer cleared
        // for TearDown.
        MDF_DestroyModifier(m_zone);
        m_zone = nullptr;
    }
    // The manager is a local, so the global pointer is dropped before it goes out of scope.
    MUS_SetManager(nullptr);
}

} // namespace musiczone_test
