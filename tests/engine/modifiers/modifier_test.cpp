// The modifier list: loading records from a stream (keep rule, refused ids, truncation), copying, finding
// and the per-type blocks of the inert, two-bone, force-source and sector modifiers.
#include "engine/modifiers/forcesourcemdf.h"
#include "engine/modifiers/inertmdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/sectormdf.h"
#include "engine/modifiers/twoboneik.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/world/engglobals.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"
#include "engine/world/rooms.h"
#include "tests/support/alloc_balance.h"
#include "tools/archive/modifierblocks.h"
#include "tools/archive/simblocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace modifier_test
{
using Words = std::vector<std::uint32_t>;

// Stands where the next record's type would be and ends the list. The loader's returned length
// does not count it.
constexpr std::uint32_t kEnd = 0xFFFFFFFF;

// Copies the bits instead of converting the value: 1.0f gives 0x3F800000, not 1.
std::uint32_t FloatWord(float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// Record framing: type, stored flags, the mask when flagged, then the block.
Words Record(std::uint32_t type, std::uint32_t flags, const Words& block, std::uint32_t mask = 0)
{
    Words out{type, flags};
    // The mask word sits between the flags and the block, so a flagged record is one word longer.
    // Without the flag the mask argument is ignored.
    if (flags & MDF_FLAG_HAS_MASK)
    {
        out.push_back(mask);
    }
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

// Four words: the loader skips the first two, the third lands in storedWord and the fourth in
// reachFactor. With type and flags in front, such a record takes 24 bytes.
Words IkBlock(float reach)
{
    return {0, 0, 7, FloatWord(reach)};
}

tvm_tools::StrandBlockDesc SmallStrand()
{
    tvm_tools::StrandBlockDesc d;
    d.points = {{1, 0, 0.0f, 0.0f, 0}, {2, 1, 0.0f, 0.0f, 2}, {2, 2, 0.0f, 0.0f, 1}};
    d.links = {{0, 1, 1.0f}};
    // The inner braces make one plane with default values; a single pair would leave the list of
    // planes empty.
    d.planes = {{}};
    return d;
}

tvm_tools::RopeBlockDesc SmallRope()
{
    tvm_tools::RopeBlockDesc d;
    d.segments = {{1, 0}, {0, 1}, {8, 0}};
    return d;
}

// The long form of the inert block, chosen by its tag: 10 words and then 64 zero words, 40 + 256 =
// 296 bytes. The 3 after the tag is what arrives in state. A block with another tag ends after the
// tag word.
Words InertBlock()
{
    Words out{MDF_INERT_TAG, 3, 2, FloatWord(1.0f), FloatWord(2.0f), 4, 5, 6, FloatWord(3.0f), 8};
    out.resize(out.size() + 64, 0);
    return out;
}

// A 68-byte matrix record of the identity.
Words IdentityRecord()
{
    Words out;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            out.push_back(FloatWord(r == c ? 1.0f : 0.0f));
        }
    }
    // The 17th word brings the 16 floats, 64 bytes, up to the record's 68.
    out.push_back(0);
    return out;
}

Words Join(std::initializer_list<Words> parts)
{
    Words out;
    for (const Words& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Holds one object whose modifier list the tests fill from word lists. The tests reach into the
// list head directly, so one that destroys the chain itself must also clear the head before the
// object is removed.
class ModifierList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MATH_Init();
        MDF_RegisterModifierTypes();
        m_object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
    }

    void TearDown() override
    {
        OBJ_GameObject_Remove(m_object, 0);
        // Checked after the removal, since the object and the modifiers still on its list count as
        // allocated until then.
        EXPECT_TRUE(m_balance.AtStart());
    }

    // Loads with follow on, so reading goes on to the end word, and appends to whatever the list
    // already holds. Gives the bytes read without the end word, or -1 for a refused list. A
    // smaller byte count cuts the list short; the default is larger than any list, so the minimum
    // picks the full size.
    std::int64_t Load(const Words& words, std::size_t bytes = ~std::size_t{0})
    {
        const std::size_t size = std::min(bytes, words.size() * 4);
        LOA_Cursor cursor = LOA_MakeCursor(words.data(), static_cast<std::uint32_t>(size));
        return MDF_LoadModifierList(&m_object->extended->modifiers, &cursor, 1, m_object);
    }

    // A chain of two unit bones from the root through the middle to the fixture's object, full reach.
    MDF_IKData UnitChain(OBJ_GameObject* root, OBJ_GameObject* middle) const
    {
        // Filled by hand and not through MDF_IK_Bind, so the bone lengths stay 1 wherever a test
        // puts the joints. The joints are only pointed to; the test that created them removes
        // them.
        MDF_IKData data{};
        data.reachFactor = 1.0f;
        data.root = root;
        data.middle = middle;
        data.end = m_object;
        data.firstLength = data.secondLength = 1.0f;
        return data;
    }

    // Also checks the back link and the owner of each node on the way, so a comparison of types
    // tests the linking as well.
    std::vector<std::uint32_t> Types() const
    {
        std::vector<std::uint32_t> out;
        const MDF_Modifier* previous = nullptr;
        for (const MDF_Modifier* m = m_object->extended->modifiers; m; m = m->next)
        {
            EXPECT_EQ(m->previous, previous);
            EXPECT_EQ(m->owner, m_object);
            out.push_back(m->type->id);
            previous = m;
        }
        return out;
    }

    AllocBalance m_balance;
    OBJ_GameObject* m_object = nullptr;
};

TEST_F(ModifierList, LoadTable)
{
    struct Row
    {
        const char* name;
        Words list;
        std::vector<std::uint32_t> types;
    };
    // A masked record is kept when bit 1 of the mask is set. 29 is binary 11101, where bit 1 is
    // clear, so that record is dropped; 2 is binary 10, so that one stays.
    const Row rows[] = {
        {"one record", Join({Record(25, 0, IkBlock(1.0f)), {kEnd}}), {25}},
        {"dropped between kept",
         Join({Record(25, 0, IkBlock(1.0f)),
               Record(16, MDF_FLAG_HAS_MASK, InertBlock(), 29),
               Record(27, 0, {1}),
               {kEnd}}),
         {25, 27}},
        {"mask with bit 1 kept", Join({Record(16, MDF_FLAG_HAS_MASK, {0}, 2), {kEnd}}), {16}},
        {"empty", {kEnd}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A dropped record still counts, because its block has to be read to reach the next one.
        // For the first row this is 7 words, 28 bytes, less the end word: 24. The empty list gives
        // 0.
        EXPECT_EQ(Load(row.list), static_cast<std::int64_t>(row.list.size() * 4 - 4));
        EXPECT_EQ(Types(), row.types);
        MDF_DestroyChain(m_object->extended->modifiers);
        // The loader appends to the list it finds, so a head left pointing at the destroyed chain
        // would be followed by the next row's load.
        m_object->extended->modifiers = nullptr;
    }
}

TEST_F(ModifierList, StoredFlagsOnlyGiveTheDisabledBit)
{
    // Three bits are stored, but display and update are ignored. MDF_FLAG_FRAME is not among the
    // stored bits, so it must come from creating the modifier.
    Load(Join({Record(16, MDF_FLAG_DISABLED | MDF_FLAG_DISPLAY | MDF_FLAG_UPDATE, {0}), {kEnd}}));
    ASSERT_EQ(Types(), (std::vector<std::uint32_t>{16}));
    EXPECT_EQ(m_object->extended->modifiers->flags, MDF_FLAG_FRAME | MDF_FLAG_DISABLED);
    // Reinit still reaches a disabled modifier (and the inert type enables it again).
    MDF_ReinitAll(m_object);
    EXPECT_EQ(m_object->extended->modifiers->flags, MDF_FLAG_FRAME);
}

TEST_F(ModifierList, UnregisteredIdsRefuseTheWholeList)
{
    // Gaps between the registered ids, the first id past the highest one, and the value just below
    // the end word, which must not be mistaken for it.
    for (std::uint32_t id : {0u, 4u, 11u, 31u, 48u, 0xFFFFFFFEu})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(MDF_CreateModifier(m_object, id, nullptr), nullptr);
        // The good record in front has been read by the time the bad id is met, so the refusal
        // must also destroy what was already loaded.
        EXPECT_EQ(Load(Join({Record(25, 0, IkBlock(1.0f)), Record(id, 0, {0}), {kEnd}})), -1);
        EXPECT_EQ(m_object->extended->modifiers, nullptr);
        EXPECT_EQ(MDF_FindModifier(m_object, id, 1, 0), nullptr);
    }
    // Type 4 is one of the unregistered ids, so the lookup for its data finds no modifier.
    EXPECT_EQ(MDF_GetType4Data(m_object), nullptr);
}

TEST_F(ModifierList, EveryTruncationFailsAndLeavesNothing)
{
    // The records take 6, 76, 3 and 7 words, and the end word makes 93, or 372 bytes. The loop
    // tries the cuts from 0 to 371, inside words and inside the end word too; the whole list then
    // gives 368.
    const Words list = Join({Record(25, 0, IkBlock(0.9f)),
                             Record(16, 0, InertBlock()),
                             Record(27, 0, {1}),
                             Record(36, 0, {1, 1, 5, 6, 0}),
                             {kEnd}});
    for (std::size_t bytes = 0; bytes < list.size() * 4; ++bytes)
    {
        // Stops at the first wrong cut, because a list left behind would be appended to by the
        // loads that follow.
        ASSERT_EQ(Load(list, bytes), -1) << bytes;
        ASSERT_EQ(m_object->extended->modifiers, nullptr) << bytes;
    }
    EXPECT_EQ(Load(list), static_cast<std::int64_t>(list.size() * 4 - 4));
    EXPECT_EQ(Types(), (std::vector<std::uint32_t>{25, 16, 27, 36}));
}

// A list refused after a record queued a load request (a sector's object list) takes the request back:
// served later, it would write into the freed record.
TEST_F(ModifierList, ARefusedListTakesBackItsRecordsRequests)
{
    // With this last word in the block, loading the record queues one request, which raises the
    // request mark by one.
    const Words sector = Record(36, 0, {2, 0, 0, 0, 0, 0x0E000042});
    // Three ways to fail once the sector has been read: an unregistered type, a two-bone block cut
    // after two of its four words, and a list that stops without its end word.
    const Words lists[] = {
        Join({sector, Record(4, 0, {0}), {kEnd}}),
        Join({sector, Record(25, 0, {0, 0})}),
        Join({Record(16, 0, {0}), sector}),
    };
    for (const Words& list : lists)
    {
        const std::uint64_t before = LOA_MarkRequests();
        EXPECT_EQ(Load(list), -1);
        // The mark must be back at its earlier value and not merely lower than its peak, so
        // requests queued before the load are left alone.
        EXPECT_EQ(LOA_MarkRequests(), before);
        EXPECT_EQ(m_object->extended->modifiers, nullptr);
    }
    // Loaded, the list keeps its request; without a slot it keeps nothing.
    const std::uint64_t before = LOA_MarkRequests();
    const Words list = Join({sector, {kEnd}});
    LOA_Cursor cursor = LOA_MakeCursor(list.data(), static_cast<std::uint32_t>(list.size() * 4));
    // The record is still read in full and its 8 words counted, 32 bytes, although nothing is
    // linked.
    EXPECT_EQ(MDF_LoadModifierList(nullptr, &cursor, 1, m_object), static_cast<std::int64_t>(sector.size() * 4));
    EXPECT_EQ(LOA_MarkRequests(), before);
    EXPECT_EQ(Load(list), static_cast<std::int64_t>(sector.size() * 4));
    EXPECT_EQ(LOA_MarkRequests(), before + 1);
    // The request that was kept points into a record that goes away with the object in TearDown,
    // so the ring is emptied before that.
    LOA_EmptyRequestRing();
}

// Without follow one record is read and linked, and no terminator is needed after it.
TEST_F(ModifierList, WithoutFollowOneRecordIsLinked)
{
    const Words list = Join({Record(25, 0, IkBlock(0.5f)), Record(16, 0, {0})});
    // Puts a record in the list first, so that the next load shows appending and not just filling
    // an empty head.
    Load(Join({Record(16, 0, {0}), {kEnd}}));
    LOA_Cursor cursor = LOA_MakeCursor(list.data(), static_cast<std::uint32_t>(list.size() * 4));
    // 24 bytes are two framing words and four block words. The type 16 record behind them stays
    // unread, which is why the list ends in 25 and has no second 16.
    EXPECT_EQ(MDF_LoadModifierList(&m_object->extended->modifiers, &cursor, 0, m_object), 24);
    EXPECT_EQ(Types(), (std::vector<std::uint32_t>{16, 25}));
}

// The hand-written framing fixture: a two-bone record, a record dropped by its mask (29) and an inert
// record, in both byte orders. The writer reproduces it and the loader reads it.
TEST_F(ModifierList, FramingFixtureInBothByteOrders)
{
    const std::vector<std::uint8_t> little = {
        0x19, 0,    0,    0,   0, 0, 0, 0,                                           // type 25, flags 0
        0,    0,    0,    0,   0, 0, 0, 0,    7,    0,    0, 0, 0,    0, 0x80, 0x3F, // skipped, skipped, 7, 1.0
        0x10, 0,    0,    0,   0, 0, 0, 0x20, 0x1D, 0,    0, 0, 0x55, 0, 0,    0,    // type 16, mask 29, tag 0x55
        0x10, 0,    0,    0,   0, 0, 0, 0,    0x01, 0x01, 0, 0,                      // type 16, tag 0x101
        0xFF, 0xFF, 0xFF, 0xFF};
    // The same words with the four bytes of each reversed: 19 00 00 00 becomes 00 00 00 19, and
    // 1.0 becomes 3F 80 00 00.
    const std::vector<std::uint8_t> big = {0,    0,    0, 0x19, 0, 0, 0,    0,    0,    0,    0,    0,    0,    0,
                                           0,    0,    0, 0,    0, 7, 0x3F, 0x80, 0,    0,    0,    0,    0,    0x10,
                                           0x20, 0,    0, 0,    0, 0, 0,    0x1D, 0,    0,    0,    0x55, 0,    0,
                                           0,    0x10, 0, 0,    0, 0, 0,    0,    0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
    for (const bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped);
        const std::vector<std::uint8_t>& fixture = swapped ? big : little;
        const tvm_tools::ModifierForm form{swapped, false};
        // The entries give type, flags, mask and block. The mask is written only for the flagged
        // one, so the zeros in the other two leave no bytes behind.
        const std::vector<std::uint8_t> written =
            tvm_tools::WriteModifierList({{25, 0, 0, tvm_tools::WriteIkBlock({7, 1.0f}, form)},
                                          {16, MDF_FLAG_HAS_MASK, 29, tvm_tools::WriteInertBlock({0x55}, form)},
                                          {16, 0, 0, tvm_tools::WriteInertBlock({0x101}, form)}},
                                         form);
        EXPECT_EQ(written, fixture);
        LOA_ByteSwap = swapped;
        LOA_Cursor cursor = LOA_MakeCursor(fixture.data(), static_cast<std::uint32_t>(fixture.size()));
        // The fixture is 56 bytes, so 52 are expected without the end word, the record that mask
        // 29 drops included.
        EXPECT_EQ(MDF_LoadModifierList(&m_object->extended->modifiers, &cursor, 1, m_object),
                  static_cast<std::int64_t>(fixture.size() - 4));
        // Cleared before the next ASSERT: a failing ASSERT leaves the test at once, and the flag
        // is global, so later tests would read their lists swapped.
        LOA_ByteSwap = 0;
        ASSERT_EQ(Types(), (std::vector<std::uint32_t>{25, 16}));
        const auto* ik = static_cast<const MDF_IKData*>(m_object->extended->modifiers->data);
        EXPECT_EQ(ik->storedWord, 7u);
        EXPECT_EQ(ik->reachFactor, 1.0f);
        // The stored 0x101 is not the long form's tag, so the data keep their defaults, whose tag
        // is 0x100. The record with tag 0x55 was dropped, so this one comes right after the
        // two-bone record.
        EXPECT_EQ(static_cast<const MDF_InertData*>(m_object->extended->modifiers->next->data)->tag, 0x100u);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

TEST_F(ModifierList, CopyReplacesTheTargetListAndFindFollowsTheTypeRules)
{
    // The two type 25 records differ in reach, 0.5 and 0.75, so a search by position can show
    // which of them it found.
    Load(Join(
        {Record(16, 0, {0}), Record(25, 0, IkBlock(0.5f)), Record(25, 0, IkBlock(0.75f)), Record(27, 0, {1}), {kEnd}}));
    OBJ_GameObject* copy = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
    {
        // Gives the target a modifier of its own to be replaced. If the copy dropped it without
        // destroying it, the balance check in TearDown would fail.
        MDF_Modifier* old = MDF_CreateModifier(copy, 16, nullptr);
        copy->extended->modifiers = old;
    }
    MDF_CopyModifierList(copy, m_object->extended->modifiers);
    std::vector<std::uint32_t> types;
    for (const MDF_Modifier* m = copy->extended->modifiers; m; m = m->next)
    {
        types.push_back(m->type->id);
        EXPECT_EQ(m->owner, copy);
    }
    EXPECT_EQ(types, (std::vector<std::uint32_t>{16, 25, 25, 27}));
    // With 1 as the third argument the last one is a zero-based position among the modifiers of
    // that type: 1 gives the second, with reach 0.75, and 2 is past the end.
    const MDF_Modifier* second = MDF_FindModifier(copy, 25, 1, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(static_cast<const MDF_IKData*>(second->data)->reachFactor, 0.75f);
    EXPECT_EQ(MDF_FindModifier(copy, 25, 1, 2), nullptr);
    // Key mode: 27 gives the first whatever n is, 25 never.
    EXPECT_EQ(MDF_FindModifier(copy, 27, 0, 99), MDF_FindModifier(copy, 27, 1, 0));
    EXPECT_EQ(MDF_FindModifier(copy, 25, 0, 0), nullptr);
    // A null source only empties the head (its callers pass it for empty lists).
    MDF_Modifier* copies = copy->extended->modifiers;
    MDF_CopyModifierList(copy, nullptr);
    EXPECT_EQ(copy->extended->modifiers, nullptr);
    // Copying from null cleared the head without destroying anything, so the saved chain has to be
    // destroyed here to keep the allocator balanced.
    MDF_DestroyChain(copies);
    OBJ_GameObject_Remove(copy, 0);
}

TEST_F(ModifierList, InertBlockFormsAndCopies)
{
    struct Row
    {
        const char* name;
        Words block;
        std::uint32_t consumed;
        std::uint32_t state;
    };
    const Row rows[] = {
        {"tag 0x100", InertBlock(), 40 + 256, 3},
        {"other tag keeps the defaults", {0x101}, 4, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Framing plus block: 8 + 296 = 304 bytes for the long form, 8 + 4 = 12 for the short one.
        ASSERT_EQ(Load(Join({Record(16, 0, row.block), {kEnd}})), 8 + row.consumed);
        const auto* data = static_cast<const MDF_InertData*>(m_object->extended->modifiers->data);
        EXPECT_EQ(data->state, row.state);
        // A copy made while the byte-swap flag is set equals its template, with the state reset.
        LOA_ByteSwap = 1;
        // The template is already in native byte order, so a copy that honoured the flag would
        // scramble its numbers. The flag is cleared straight afterwards, before any check.
        MDF_Modifier* copy = MDF_CreateModifier(m_object, 16, data);
        LOA_ByteSwap = 0;
        const auto* copied = static_cast<const MDF_InertData*>(copy->data);
        EXPECT_EQ(copied->integer, data->integer);
        EXPECT_EQ(copied->floats[0], data->floats[0]);
        EXPECT_EQ(copied->state, 0u);
        // MDF_CreateModifier does not link the copy into the owner's list, so destroying the chain
        // would miss it.
        MDF_DestroyModifier(copy);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

TEST_F(ModifierList, IkSolvesTheWorkedExample)
{
    OBJ_GameObject* root = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    OBJ_GameObject* middle = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
    MDF_IKData data = UnitChain(root, middle);
    // The root stays at the origin, with the middle at 1 and the end at 1.5 along x, so the two
    // unit bones are longer together than the distance and must bend.
    middle->matrices[0].m[3][0] = 1.0f;
    m_object->matrices[0].m[3][0] = 1.5f;
    MDF_IK_Solve(&data);
    // With equal bones the middle sits above the halfway point: x = 1.5 / 2 = 0.75 and y = sqrt(1
    // - 0.75 * 0.75) = sqrt(0.4375), about 0.661.
    EXPECT_NEAR(middle->matrices[0].m[3][0], 0.75f, 1e-6f);
    // The expected height goes through the engine's own fast root, so the tolerance need not cover
    // that function's error.
    EXPECT_NEAR(middle->matrices[0].m[3][1], MATH_FastSqrt(0.4375f), 1e-6f);
    EXPECT_NEAR(middle->matrices[0].m[3][2], 0.0f, 1e-6f);
    // The turned rows and the moved middle show in the flags that matrix products go by.
    EXPECT_TRUE(root->matrices[0].flags & MATH_MF_ROTATION);
    EXPECT_TRUE(middle->matrices[0].flags & MATH_MF_ROTATION);
    EXPECT_TRUE(middle->matrices[0].flags & MATH_MF_TRANSLATION);
    // Reach 0.9 pulls an end 3 away to 1.8 along the same line; reach 0 does nothing at all.
    m_object->matrices[0].m[3][0] = 3.0f;
    // The furthest the end may lie is the reach times both bone lengths: 0.9 * (1 + 1) = 1.8.
    data.reachFactor = 0.9f;
    MDF_IK_Solve(&data);
    EXPECT_NEAR(m_object->matrices[0].m[3][0], 1.8f, 1e-5f);
    // The solve before moved the end to 1.8, so it is put back at 3 to make any further pull
    // visible.
    m_object->matrices[0].m[3][0] = 3.0f;
    data.reachFactor = 0.0f;
    MDF_IK_Solve(&data);
    EXPECT_EQ(m_object->matrices[0].m[3][0], 3.0f);
    // The end on the root leaves every matrix as it was.
    data.reachFactor = 1.0f;
    // Root and end now coincide, so the line between them has no direction to bend from.
    m_object->matrices[0].m[3][0] = 0.0f;
    const MATH_Matrix before = middle->matrices[0];
    MDF_IK_Solve(&data);
    // Comparing the bytes covers the rotation rows and the flags as well as the position.
    EXPECT_EQ(std::memcmp(&before, &middle->matrices[0], sizeof before), 0);
    OBJ_GameObject_Remove(middle, 0);
    OBJ_GameObject_Remove(root, 0);
}

// After a solve, a root with hierarchy data (an attached one) takes the translation of its initial matrix,
// or of its current one when it has no initial matrix, as its local translation (under a father too); a
// free-standing root has none to write.
TEST_F(ModifierList, IkRootLocalTakesTheCurrentOrInitialTranslation)
{
    struct Row
    {
        const char* name;
        std::uint32_t rootFlags;
        float initialX;   // the initial matrix's translation, when the root has one
        bool underFather; // attached under a father one unit along x
        float expectedLocalX;
    };
    // The local translation takes the world value even under a father: the local 0.25 and the
    // father's 1 put the root at 1.25 in the world, and 1.25 is what is written. In the third row
    // the initial matrix's 4 wins over the current 0.25.
    const Row rows[] = {
        {"attached, no father: the world translation", OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED, 0.0f, false, 0.25f},
        {"attached under a father: the world translation", OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED, 0.0f, true, 1.25f},
        {"attached with an initial matrix: its translation", OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED | OBJ_ID_INITIAL_MATRIX,
         4.0f, false, 4.0f},
        {"free-standing: no hierarchy data", OBJ_ID_BASE_DATA, 0.0f, false, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        OBJ_GameObject* root = OBJ_GameObject_Create(row.rootFlags);
        OBJ_GameObject* middle = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        root->matrices[0].m[3][0] = 0.25f;
        if (row.rootFlags & OBJ_ID_INITIAL_MATRIX)
        {
            // Written only for a root created with the flag, since that is what gives the object
            // an initial matrix.
            OBJ_GetInitialMatrix(root)->m[3][0] = row.initialX;
        }
        OBJ_GameObject* father = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        father->matrices[0].m[3][0] = 1.0f;
        if (row.underFather)
        {
            // The solve has to place the root from father and local first: its own matrix still
            // says 0.25, and the check below expects 1.25.
            root->base->hierarchy->father = father;
            root->base->hierarchy->local = MATH_IdentityMatrix;
            root->base->hierarchy->local.m[3][0] = 0.25f;
        }
        middle->matrices[0].m[3][0] = 1.25f;
        // The end lies 1.5 from a root at 0.25, and 0.5 from one placed at 1.25. Both are shorter
        // than the two unit bones together, so the middle must leave the line in each row.
        m_object->matrices[0].m[3][0] = 1.75f;
        MDF_IKData data = UnitChain(root, middle);
        MDF_IK_Solve(&data);
        if (row.underFather)
        {
            EXPECT_FLOAT_EQ(root->matrices[0].m[3][0], 1.25f) << "placed under its father";
        }
        // The chain was solved: the middle left the root-to-end line.
        EXPECT_NE(middle->matrices[0].m[3][1], 0.0f);
        if (row.rootFlags & OBJ_ID_ATTACHED)
        {
            ASSERT_NE(root->base->hierarchy, nullptr);
            EXPECT_EQ(root->base->hierarchy->local.m[3][0], row.expectedLocalX);
        }
        else
        {
            // The solve must not create hierarchy data for such a root, so expectedLocalX has no
            // use in this row.
            EXPECT_EQ(root->base->hierarchy, nullptr);
        }
        if (row.underFather)
        {
            // The link was set by hand, so it is cut by hand before the objects are removed.
            root->base->hierarchy->father = nullptr;
        }
        OBJ_GameObject_Remove(middle, 0);
        OBJ_GameObject_Remove(root, 0);
        OBJ_GameObject_Remove(father, 0);
    }
}

// Binding measures each bone from its joint's local matrix under its father (or its initial matrix when
// it has one), never from where the joint lies in the world.
TEST_F(ModifierList, IkBindMeasuresTheBonesUnderTheirFathers)
{
    OBJ_GameObject* root = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    OBJ_GameObject* middle = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
    OBJ_GameObject* end = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED | OBJ_ID_INITIAL_MATRIX);
    ASSERT_NE(middle->base->hierarchy, nullptr);
    ASSERT_NE(end->base->hierarchy, nullptr);
    // MDF_IK_Bind is given only the end, so it has to find the middle and the root by going up
    // these links.
    middle->base->hierarchy->father = middle->base->hierarchy->initialFather = root;
    end->base->hierarchy->father = end->base->hierarchy->initialFather = middle;
    root->matrices[0].m[3][0] = 5.0f;
    middle->matrices[0].m[3][0] = 5.0f;
    middle->matrices[0].m[3][2] = 2.0f;
    middle->base->hierarchy->local.m[3][2] = 2.0f;
    end->matrices[0].m[3][0] = 5.0f;
    end->matrices[0].m[3][2] = 5.0f;
    // The end's local matrix is not set here, so the 3 has to be read from the initial matrix.
    OBJ_GetInitialMatrix(end)->m[3][2] = 3.0f;
    MDF_IKData data{};
    MDF_IK_Bind(end, &data);
    EXPECT_EQ(data.root, root);
    EXPECT_EQ(data.middle, middle);
    EXPECT_EQ(data.end, end);
    // The lengths are those of the translations under the father, 2 and 3. The world translations
    // (5, 0, 2) and (5, 0, 5) would give about 5.39 and 7.07.
    EXPECT_FLOAT_EQ(data.firstLength, 2.0f);
    EXPECT_FLOAT_EQ(data.secondLength, 3.0f);
    OBJ_GameObject_Remove(end, 0);
    OBJ_GameObject_Remove(middle, 0);
    OBJ_GameObject_Remove(root, 0);
}

TEST_F(ModifierList, IkCopyOfABoundChainStartsUnbound)
{
    MDF_IKData bound{};
    bound.reachFactor = 0.8f;
    bound.storedWord = 5;
    bound.root = bound.middle = bound.end = m_object;
    MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_TWO_BONE_IK, &bound);
    const auto* data = static_cast<const MDF_IKData*>(copy->data);
    EXPECT_EQ(data->reachFactor, 0.8f);
    EXPECT_EQ(data->storedWord, 5u);
    EXPECT_EQ(data->end, nullptr);
    // The frame bit seen on inert and sector modifiers is absent: a two-bone modifier carries the
    // display bit instead.
    EXPECT_EQ(copy->flags, MDF_FLAG_DISPLAY);
    MDF_DestroyModifier(copy);
}

TEST_F(ModifierList, ForceSourceCopiesParametersNotUses)
{
    Load(Join({Record(27, 0, {1}), {kEnd}}));
    MDF_Modifier* original = m_object->extended->modifiers;
    ForceSource* source = MDF_GetForceSource(original);
    ASSERT_NE(source, nullptr);
    // Loading the record also marks the owner as holding a force source. The comparison is with
    // the full value, so all bits of the kind must be set.
    EXPECT_EQ(m_object->passiveFlags & MDF_LIST_KIND_FORCE_SOURCE, MDF_LIST_KIND_FORCE_SOURCE);
    source->maxStrength = 7.0f;
    // Raises the original's count, so a copy that took the count along would not start at 1.
    source->AddUse();
    MDF_Modifier* copy = MDF_CreateModifier(m_object, 27, original->data);
    ForceSource* copied = MDF_GetForceSource(copy);
    EXPECT_EQ(copied->maxStrength, 7.0f);
    EXPECT_EQ(copied->useCount, 1);
    EXPECT_EQ(copied->owner, nullptr);
    MDF_DestroyModifier(copy);
    // Gives back the use added above. What remains is the use the modifier itself holds, which
    // ends when the object is removed.
    source->Release();
}

TEST_F(ModifierList, SectorCopyNeverTakesBackTheOriginalsRegistration)
{
    // The third word of the block, 0x77, is the one that arrives in keyA.
    Load(Join({Record(36, 0, {1, 0, 0x77, 0x78, 1}), {kEnd}}));
    const auto* data = static_cast<const MDF_SectorData*>(m_object->extended->modifiers->data);
    EXPECT_EQ(data->keyA, 0x77u);
    EXPECT_EQ(data->state, 1u);
    EXPECT_EQ(m_object->extended->modifiers->flags, MDF_FLAG_FRAME);
    MDF_Modifier* copy = MDF_CreateModifier(m_object, 36, data);
    const auto* copied = static_cast<const MDF_SectorData*>(copy->data);
    // These two fields decide what a destroy takes back. With both at 0, destroying the copy
    // leaves the original's registration and objects alone.
    EXPECT_EQ(copied->registeredHere, 0);
    EXPECT_EQ(copied->ownsObjects, 0);
    MDF_DestroyModifier(copy);
}

// A block of every motion modifier type, in a form the type's Load reads in full.
std::vector<std::pair<std::uint32_t, Words>> MotionBlocks()
{
    // Each entry is a type and the words after its flags. The lengths must be exact, because the
    // tests compare the bytes read, and a spare word would be taken for the next record's type.
    // kEnd inside a block does not end the list: the loader looks for it only where a type is due.
    return {
        {1, Join({{26, 0x45, 0}, Words(12, FloatWord(1.0f)), {3}})},
        {5, {0}},
        {7, {32, 2, FloatWord(5.0f), 0, kEnd, 0, 0, 3}},
        {13, {0, 0, FloatWord(1.0f), FloatWord(1.0f), FloatWord(1.0f), 0}},
        {14, Join({{0, 25, FloatWord(1.0f), 0, 0}, Words(20, 0)})},
        {19, Join({{0, 3, 4}, Words(11, FloatWord(1.0f)), {FloatWord(5.0f)}})},
        {22, Join({{1, 8, FloatWord(1.0f), FloatWord(1.0f), 0, 0, FloatWord(-10.0f), 1},
                   Words(12, FloatWord(1.0f)),
                   Words(5, 0),
                   {FloatWord(2.0f)}})},
        {26, Join({{0}, Words(9, FloatWord(1.0f))})},
        {34, Join({{3, 5, FloatWord(225.0f), FloatWord(1.0f), FloatWord(2.0f), FloatWord(-8.0f), 1},
                   IdentityRecord(),
                   IdentityRecord(),
                   {kEnd, 0},
                   {0, 8, FloatWord(1.0f), FloatWord(1.0f), 0, 0, FloatWord(-10.0f), 1},
                   Words(12, FloatWord(1.0f)),
                   Words(5, 0)})},
        {38, {0, kEnd}},
        {42,
         {1, 0x7, FloatWord(0.5f), 0, 0, FloatWord(1.0f), FloatWord(0.5f), 0, 0, FloatWord(1.0f), FloatWord(0.5f), 0, 0,
          FloatWord(1.0f)}},
        {43, {0, kEnd}},
        {45, Join({{2, 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x100 | 0x200, kEnd, 0, 0, 0},
                   {0},
                   Words(7, FloatWord(1.0f)),
                   {1},
                   Words(11, FloatWord(1.0f)),
                   {3, FloatWord(1.0f), FloatWord(1.0f), FloatWord(0.1f), 1},
                   {2},
                   Words(4, FloatWord(1.0f)),
                   {9}})},
    };
}

// Every registered type through create, load, copy, reinit, apply and destroy, with the owner's visual and
// animation gone before the destroys (the object's removal order): the allocator comes back to its start.
TEST_F(ModifierList, EveryRegisteredTypeBalancesTheAllocator)
{
    struct Row
    {
        std::uint32_t type;
        Words block;
    };
    // Types 15, 16 and 36 appear twice with different first words, because that word changes how
    // the rest of the block is laid out or what it leads to.
    const Row rows[] = {
        {16, InertBlock()},
        {16, {0x101}},
        {25, IkBlock(0.9f)},
        {27, {1}},
        {36, {1, 2, 0, 0, 0}},
        {36, {2, 1, 3, 4, 0}},
        {15, {0, 2}},
        {15, {12, 9, 0, 0, 0}},
        {18, tvm_tools::StrandBlockWords(SmallStrand())},
        {20, tvm_tools::RopeBlockWords(SmallRope())},
        {24, tvm_tools::FloatBlockWords({.floating = 1, .particlePush = 1})},
    };
    std::vector<Row> all(std::begin(rows), std::end(rows));
    for (auto& [type, block] : MotionBlocks())
    {
        all.push_back({type, block});
    }
    for (const Row& row : all)
    {
        SCOPED_TRACE(row.type);
        // A balance for each row ties a failure to the type in the trace; the fixture's own check
        // could only report it at the end.
        AllocBalance balance;
        const Words list = Join({Record(row.type, 0, row.block), {kEnd}});
        ASSERT_EQ(Load(list), static_cast<std::int64_t>(list.size() * 4 - 4));
        MDF_Modifier* loaded = m_object->extended->modifiers;
        MDF_Modifier* copy = MDF_CreateModifier(m_object, row.type, loaded->data);
        // The copy goes through the same steps as the loaded modifier, so whatever it allocates
        // for itself on first use is counted too.
        for (MDF_Modifier* m : {loaded, copy})
        {
            // Reinit and unapply may be null in the type table, whereas apply is present for all
            // types and is called without a test.
            if (m->type->reinit)
            {
                m->type->reinit(m);
            }
            m->type->apply(m, m_object);
            if (m->type->unapply)
            {
                m->type->unapply(m, m_object);
            }
        }
        // The copy was never linked, so it is destroyed on its own and the loaded one goes with
        // the chain.
        MDF_DestroyModifier(copy);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        EXPECT_TRUE(balance.AtStart());
    }
}

// The motion modifiers' blocks in one list: cut anywhere, the list is refused whole and leaves nothing.
TEST_F(ModifierList, MotionBlocksCutAnywhereRefuseTheList)
{
    Words list;
    std::vector<std::uint32_t> types;
    for (const auto& [type, block] : MotionBlocks())
    {
        // One long list makes a late cut fail with many records already loaded, and all of them
        // have to be freed again.
        list = Join({list, Record(type, 0, block)});
        types.push_back(type);
    }
    list.push_back(kEnd);
    // Steps of two bytes cut both between words and in the middle of them, with half the loads of
    // a test at each byte.
    for (std::size_t bytes = 0; bytes < list.size() * 4; bytes += 2)
    {
        ASSERT_EQ(Load(list, bytes), -1) << bytes;
        ASSERT_EQ(m_object->extended->modifiers, nullptr) << bytes;
    }
    EXPECT_EQ(Load(list), static_cast<std::int64_t>(list.size() * 4 - 4));
    // The types were collected in the order their records were joined, so this checks the order of
    // loading as well.
    EXPECT_EQ(Types(), types);
}

// The frame time: 0 outside the main loop, the father's factor for an attached object, negative while
// the recorder plays back.
TEST_F(ModifierList, FrameTimeTable)
{
    // The loop flag is not set yet, so the result is 0 with an object or without one.
    EXPECT_EQ(MDF_GetFrameTime(nullptr), 0.0f);
    EXPECT_EQ(MDF_GetFrameTime(m_object), 0.0f);
    ENG_LoopRunning = 1;
    const float savedFrame = TIM_Clock.frameTime;
    TIM_Clock.frameTime = 0.02f;
    m_object->extended->timeFactor = 2.0f;
    // The father needs only an extended part, as that is where the time factor is kept.
    OBJ_GameObject* father = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    father->extended->timeFactor = 3.0f;
    OBJ_GameObject* child = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
    child->base->hierarchy->father = father;
    child->extended->timeFactor = 5.0f;
    OBJ_GameObject* plain = OBJ_GameObject_Create(0);
    struct Row
    {
        const char* name;
        const OBJ_GameObject* object;
        float seconds;
    };
    // The frame is 0.02 s: times the object's own 2 it gives 0.04. The child takes its father's 3
    // and gets 0.06, not 0.10 from its own 5. An object without an extended part gets the plain
    // 0.02.
    const Row rows[] = {{"own factor", m_object, 0.04f}, {"father's factor", child, 0.06f}, {"none", plain, 0.02f}};
    for (const Row& row : rows)
    {
        EXPECT_FLOAT_EQ(MDF_GetFrameTime(row.object), row.seconds) << row.name;
    }
    VCR_Recorder recorder{};
    recorder.state = VCR_STATE_REWINDING;
    // The step is in microseconds: -16666 is -0.016666 s, which takes the place of the clock's
    // 0.02 and is still multiplied by the object's factor 2, giving about -0.0333.
    recorder.rewindStep = -16666;
    VCR_Recorder* savedRecorder = std::exchange(ENG_Recorder, &recorder);
    EXPECT_FLOAT_EQ(MDF_GetFrameTime(m_object), -2.0f * 0.016666f);
    // The recorder is a local of this test, so the global must not go on pointing at it.
    ENG_Recorder = savedRecorder;
    // The loop flag and the frame time are globals that outlive the test, so both go back to what
    // later tests expect.
    ENG_LoopRunning = 0;
    TIM_Clock.frameTime = savedFrame;
    // Cut before the removals, as the father was set by hand and is itself removed last.
    child->base->hierarchy->father = nullptr;
    for (OBJ_GameObject* o : {plain, child, father})
    {
        OBJ_GameObject_Remove(o, 0);
    }
}

// A version-0 sector record (4 bytes) registers a sector of key 0 at its first frame bracket and never
// again; its destroy takes back only what it registered.
TEST_F(ModifierList, SectorRegistersOnceAtTheFirstFrame)
{
    ROOM_Manager* manager = ROOM_GetManager();
    // The manager is shared, so the checks count from what it holds now and do not assume it is
    // empty.
    const std::uint32_t rooms = manager->roomCount;
    // 8 bytes of framing and the 4-byte block.
    ASSERT_EQ(Load(Join({Record(36, 0, {0}), {kEnd}})), 12);
    MDF_Modifier* sector = m_object->extended->modifiers;
    for (int frame = 0; frame < 3; ++frame)
    {
        // Three calls stand for three frames: the first raises the count by one and the other two
        // must leave it there.
        sector->type->apply(sector, m_object);
        EXPECT_EQ(manager->roomCount, rooms + 1) << frame;
    }
    // The old count is the index of the newly added entry.
    EXPECT_EQ(manager->rooms[rooms].object, m_object);
    MDF_Modifier* copy = MDF_CreateModifier(m_object, 36, sector->data);
    MDF_DestroyModifier(copy);
    // The copy registered nothing, so its destroy leaves the count where the original put it.
    EXPECT_EQ(manager->roomCount, rooms + 1);
    MDF_DestroyChain(sector);
    // Removing the object in TearDown would otherwise meet the chain that has just been destroyed.
    m_object->extended->modifiers = nullptr;
    EXPECT_EQ(manager->roomCount, rooms);
}

// The type table: the 36 registered ids, and which of the optional operations each has (an absent one is
// null; an empty one is the shared empty operation). Marking textures is listed where the type marks its
// own: an empty marking (type 28) and an absent one do the same.
TEST_F(ModifierList, TheRegisteredTypesAreTheTypeTable)
{
    struct Row
    {
        std::uint32_t id;
        bool unapply, reinit, markTextures;
    };
    // The columns are the id, then unapply, reinit and markTextures, in the order of the struct.
    const Row rows[] = {
        {1, true, true, false},   {5, true, true, false},   {6, true, true, false},   {7, true, true, false},
        {9, true, true, true},    {13, true, true, false},  {14, true, true, false},  {15, true, true, false},
        {16, true, true, false},  {18, true, true, false},  {19, true, true, false},  {20, true, true, false},
        {21, false, true, false}, {22, true, true, false},  {23, true, true, true},   {24, true, true, false},
        {25, true, false, false}, {26, true, false, false}, {27, true, true, false},  {28, true, true, false},
        {30, true, true, false},  {32, true, false, true},  {33, true, false, false}, {34, true, true, false},
        {35, true, true, false},  {36, false, true, false}, {37, true, false, false}, {38, true, false, false},
        {39, true, false, false}, {40, true, false, false}, {41, true, false, false}, {42, true, true, false},
        {43, true, false, false}, {44, true, true, false},  {45, true, true, false},  {46, true, true, true},
        {47, true, true, false},
    };
    // Thirty-six types and the heat source, which the heat shimmer takes its sources from.
    ASSERT_EQ(std::size(rows), 37u);
    // Indexed by id, so the ids in the rows must stay below MDF_TYPE_COUNT.
    std::vector<bool> listed(MDF_TYPE_COUNT, false);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        listed[row.id] = true;
        const MDF_TypeEntry* entry = MDF_GetTypeEntry(row.id);
        // Ends the test on a missing entry, because the lines below read through the pointer.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->id, row.id);
        // These four operations are required of all types; the other three may be null and are
        // compared with the row.
        EXPECT_TRUE(entry->create && entry->destroy && entry->apply && entry->load);
        EXPECT_EQ(entry->unapply != nullptr, row.unapply);
        EXPECT_EQ(entry->reinit != nullptr, row.reinit);
        EXPECT_EQ(entry->markTextures != nullptr, row.markTextures);
    }
    // Runs two ids past the table to test the lookup's upper bound. The bound is tested first in
    // the condition, so listed is not read outside its size.
    for (std::uint32_t id = 0; id < MDF_TYPE_COUNT + 2; ++id)
    {
        if (id >= MDF_TYPE_COUNT || !listed[id])
        {
            EXPECT_EQ(MDF_GetTypeEntry(id), nullptr) << id;
        }
    }
}

} // namespace modifier_test
