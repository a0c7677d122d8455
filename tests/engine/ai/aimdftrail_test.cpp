// The natives of the bone trails (over an object and its skeleton's bone objects, by trail key; material
// sharing and its references) and of the sprite fields (by key: flag bits, floats, colours, mode, counts).
#include "engine/ai/natives/aimdfsprite.h"
#include "engine/ai/natives/aimdftrail.h"

#include "engine/display/gobjtypes.h"
#include "engine/loading/loadrequest.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/spritefield.h"
#include "engine/modifiers/trailmdf.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace aimdftrail_test
{
// Hangs bone trails on an owner object and on two objects standing in for its bones. The owner's
// skeleton is swapped for a hand-built table of three slots whose middle slot stays null, so a
// walk over the bones has to pass an empty entry. Tests add trails with Trail, call the natives by
// key and read the outcome through Data.
class MdfTrailNatives : public ModifierFixture
{
protected:
    void SetUp() override
    {
        ModifierFixture::SetUp();
        InitDisplayTypes();
        m_owner = Object(OBJ_ID_ANIMATED);
        m_bones[0] = Object();
        m_bones[2] = Object();
        m_table.count = 3;
        m_table.objects = m_bones;
        m_skeleton.table = &m_table;
        m_saved = m_owner->base->animation->skeleton;
        m_owner->base->animation->skeleton = &m_skeleton;
    }

    void TearDown() override
    {
        // The original skeleton goes back before the owner is removed, because the animation must
        // not keep pointing at m_skeleton, which dies with the fixture.
        m_owner->base->animation->skeleton = m_saved;
        for (OBJ_GameObject* object : m_objects)
        {
            // Dropping the chain and clearing its head first leaves no modifiers for the removal
            // to find. Bodies that already destroyed a chain set the head to null, so nothing is
            // destroyed twice.
            MDF_DestroyChain(object->extended->modifiers);
            object->extended->modifiers = nullptr;
            OBJ_GameObject_Remove(object, 0);
        }
        // m_object comes from ModifierFixture and is not in m_objects, so only its chain is
        // dropped here.
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        // The material keys' requests are never served here.
        LOA_EmptyRequestRing();
        ModifierFixture::TearDown();
    }

    // The modifier chain hangs off the extended data, so that flag is set on each object made
    // here. Recording the object in m_objects hands its removal to TearDown.
    OBJ_GameObject* Object(std::uint32_t flags = 0)
    {
        m_objects.push_back(OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | flags));
        return m_objects.back();
    }

    // Serialises a block and loads it onto the object, so the trail is built by the loader. Bone
    // index 1 appears twice, at entries 0 and 2, which lets a test see a native reach more than
    // the first match.
    MDF_Modifier* Trail(OBJ_GameObject* object, std::int32_t key, std::uint32_t materialKey = 0xFFFFFFFF)
    {
        tvm_tools::TrailBlock b;
        b.trailKey = key;
        b.materialKey = materialKey;
        b.bones = {{1, 1.0f}, {2, 1.0f}, {1, 1.0f}};
        MDF_Modifier* m = LoadOneOn(object, MDF_TYPE_TRAIL, tvm_tools::WriteTrailBlock(b));
        EXPECT_NE(m, nullptr);
        return m;
    }

    static MDF_TrailData* Data(MDF_Modifier* m) { return static_cast<MDF_TrailData*>(m->data); }

    OBJ_GameObject* m_owner = nullptr;
    OBJ_GameObject* m_bones[3] = {};
    LST_ObjectTable m_table{};
    LST_TableRef m_skeleton{};
    LST_TableRef* m_saved = nullptr;
    std::vector<OBJ_GameObject*> m_objects;
};

// Key -1 reaches all three trails, key 2 the owner's and the first bone's, and key 5 none.
TEST_F(MdfTrailNatives, SwitchesReachTheObjectAndItsBonesByKey)
{
    struct Row
    {
        std::int32_t key;
        // Disabled afterwards: the owner's trail of key 2, the first bone's of key 2 and of key 3.
        bool disabled[3];
    };
    for (const Row& row : {Row{-1, {true, true, true}}, Row{2, {true, true, false}}, Row{5, {false, false, false}}})
    {
        SCOPED_TRACE(row.key);
        MDF_Modifier* trails[3] = {Trail(m_owner, 2), Trail(m_bones[0], 2), Trail(m_bones[2], 3)};
        // The two switches run in opposite senses: enable 0 goes with active 1, and a reached
        // trail ends with the disabled flag and both bits of 0x30 set.
        AI_Mdf_EnableType9(m_owner, row.key, 0);
        AI_Mdf_SetType9Active(m_owner, row.key, 1);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ((trails[i]->flags & MDF_FLAG_DISABLED) != 0, row.disabled[i]) << i;
            EXPECT_EQ(Data(trails[i])->flags & 0x30, row.disabled[i] ? 0x30u : 0u) << i;
        }
        AI_Mdf_EnableType9(m_owner, row.key, 1);
        AI_Mdf_SetType9Active(m_owner, row.key, 0);
        for (MDF_Modifier* m : trails)
        {
            EXPECT_EQ(m->flags & MDF_FLAG_DISABLED, 0u);
            EXPECT_EQ(Data(m)->flags & 0x30, 0u);
        }
        // Each row loads fresh trails, so the old ones must go first or they would pile up on the
        // same objects.
        for (OBJ_GameObject* object : {m_owner, m_bones[0], m_bones[2]})
        {
            MDF_DestroyChain(object->extended->modifiers);
            object->extended->modifiers = nullptr;
        }
    }
}

TEST_F(MdfTrailNatives, SegmentLengthsByBoneIndex)
{
    MDF_Modifier* m = Trail(m_owner, 0);
    // The index is matched against the bone index, not the entry's position: with bones 1, 2, 1
    // the value lands in entries 0 and 2 and leaves entry 1 at 1.0.
    AI_Mdf_SetType9EntryValue(m_owner, 0, 1, 0.5f);
    EXPECT_EQ(Data(m)->bones[0].segmentLength, 0.5f);
    EXPECT_EQ(Data(m)->bones[1].segmentLength, 1.0f);
    EXPECT_EQ(Data(m)->bones[2].segmentLength, 0.5f);
    // An index of -1 writes the value into all the entries.
    AI_Mdf_SetType9EntryValue(m_owner, 0, -1, 2.0f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Data(m)->bones[i].segmentLength, 2.0f);
    }
    // No trail has key 4, so the length from the previous call stays.
    AI_Mdf_SetType9EntryValue(m_owner, 4, -1, 3.0f);
    EXPECT_EQ(Data(m)->bones[0].segmentLength, 2.0f);
}

// The object's trail takes the other's material with a reference of its own; when it held one of another
// material, that one is released. Destroyed, both come back to where the loader left them.
TEST_F(MdfTrailNatives, SharingAMaterialBalancesItsReferences)
{
    DISP_GraphicObject* theirs = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    DISP_GraphicObject* mine = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    // One retain each gives this test its own reference, a count of 1, which keeps both materials
    // alive until the releases at the end.
    DISP_RetainGraphicObject(theirs);
    DISP_RetainGraphicObject(mine);
    OBJ_GameObject* other = Object();
    MDF_Modifier* own = Trail(m_owner, 0, 0x1234);
    // Both materials are put straight into the loaded data without a retain, so the counts checked
    // below move only through the sharing and the destruction.
    Data(own)->material = mine;
    Data(Trail(other, 0, 0x5678))->material = theirs;
    EXPECT_EQ(AI_Mdf_GetType9MaterialKey(m_owner), 0x1234);
    AI_Mdf_ShareType9Resource(m_owner, other);
    EXPECT_EQ(Data(own)->material, theirs);
    EXPECT_EQ(theirs->referenceCount, 2);
    // The trail now points at the other material, while mine still has the one reference this test
    // holds.
    EXPECT_EQ(mine->referenceCount, 1);
    // Twice: the reference taken the first time is given back.
    AI_Mdf_ShareType9Resource(m_owner, other);
    EXPECT_EQ(theirs->referenceCount, 2);
    // Destroying the trail gives back the reference it took by sharing, so the count falls from 2
    // to 1.
    MDF_DestroyChain(m_owner->extended->modifiers);
    m_owner->extended->modifiers = nullptr;
    EXPECT_EQ(theirs->referenceCount, 1);
    DISP_ReleaseGraphicObject(theirs);
    DISP_ReleaseGraphicObject(mine);
}

TEST_F(MdfTrailNatives, WithoutKeyZeroTrailsNothingIsShared)
{
    DISP_GraphicObject* theirs = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    DISP_RetainGraphicObject(theirs);
    OBJ_GameObject* other = Object();
    // The owner's trail has key 1 while sharing looks for key 0 on both sides, so the other
    // object's material finds no taker. A null object on either side is also ignored, and the key
    // query answers 0 when there is no such trail.
    MDF_Modifier* own = Trail(m_owner, 1);
    Data(Trail(other, 0))->material = theirs;
    AI_Mdf_ShareType9Resource(m_owner, other);
    AI_Mdf_ShareType9Resource(m_owner, nullptr);
    AI_Mdf_ShareType9Resource(nullptr, other);
    EXPECT_EQ(Data(own)->material, nullptr);
    EXPECT_EQ(theirs->referenceCount, 1);
    EXPECT_EQ(AI_Mdf_GetType9MaterialKey(m_owner), 0);
    EXPECT_EQ(AI_Mdf_GetType9MaterialKey(nullptr), 0);
    DISP_ReleaseGraphicObject(theirs);
}

class MdfSpriteNatives : public ModifierFixture
{
protected:
    void TearDown() override
    {
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        ModifierFixture::TearDown();
    }

    // Only the key is given, so the other fields keep the block's defaults. Repeated calls add to
    // the chain of m_object, and the returned data lives until TearDown destroys that chain.
    MDF_SpriteFieldData* Field(std::int32_t key)
    {
        MDF_Modifier* m = LoadOne(MDF_TYPE_SPRITE_FIELD, tvm_tools::WriteSpriteFieldBlock({.key = key}));
        EXPECT_NE(m, nullptr);
        return static_cast<MDF_SpriteFieldData*>(m->data);
    }
};

TEST_F(MdfSpriteNatives, FoundByKey)
{
    MDF_SpriteFieldData* a = Field(4);
    MDF_SpriteFieldData* b = Field(9);
    EXPECT_EQ(AI_Mdf_FindType23(m_object, 4), a);
    EXPECT_EQ(AI_Mdf_FindType23(m_object, 9), b);
    EXPECT_EQ(AI_Mdf_FindType23(m_object, 5), nullptr);
    EXPECT_EQ(AI_Mdf_FindType23(nullptr, 4), nullptr);
    // A setter that finds no field of the key returns null and leaves the other fields at their
    // default of 1.0.
    EXPECT_EQ(AI_Mdf_SetType23Param(m_object, 5, 0, 3.0f), nullptr);
    EXPECT_EQ(a->params[0], 1.0f);
    EXPECT_EQ(b->params[0], 1.0f);
}

TEST_F(MdfSpriteNatives, FlagBits)
{
    MDF_SpriteFieldData* d = Field(1);
    struct Row
    {
        std::int32_t bit, value;
        std::uint32_t flags;
    };
    // The rows build on each other. Only the lowest bit of the value counts: 3 sets bit 11, giving
    // 0x801, and 2 clears bit 0, leaving 0x800. Bits 12, -1 and 31 are outside the accepted range
    // and change nothing.
    for (const Row& row :
         {Row{0, 1, 0x1}, Row{11, 3, 0x801}, Row{0, 2, 0x800}, Row{12, 1, 0x800}, Row{-1, 1, 0x800}, Row{31, 1, 0x800}})
    {
        AI_Mdf_SetType23Flag(m_object, 1, row.bit, row.value);
        EXPECT_EQ(d->flags, row.flags) << row.bit;
    }
}

TEST_F(MdfSpriteNatives, FloatsAndValuesBySelector)
{
    MDF_SpriteFieldData* d = Field(1);
    for (std::int32_t selector = 0; selector < 13; ++selector)
    {
        AI_Mdf_SetType23Param(m_object, 1, selector, 10.0f + static_cast<float>(selector));
        EXPECT_EQ(d->params[selector], 10.0f + static_cast<float>(selector));
    }
    // Selectors run from 0 to 12, so 13 and -1 must write nothing; the root colour still has all
    // its bits set.
    AI_Mdf_SetType23Param(m_object, 1, 13, 99.0f);
    AI_Mdf_SetType23Param(m_object, 1, -1, 99.0f);
    EXPECT_EQ(d->rootColour, 0xFFFFFFFFu);
    // The values follow selector order: root, tip and base colour, mode, then the two counts. The
    // -7 shows that the sign survives, and 40000 that a count is not cut to a signed 16-bit value.
    const std::int32_t values[6] = {0x11223344, 0x55667788, 0x1, 2, -7, 40000};
    for (std::int32_t selector = 0; selector < 6; ++selector)
    {
        AI_Mdf_SetType23Value(m_object, 1, selector, values[selector]);
    }
    // Selector 6 is past the end; the key checked below is still 1, not 5.
    AI_Mdf_SetType23Value(m_object, 1, 6, 5);
    EXPECT_EQ(d->rootColour, 0x11223344u);
    EXPECT_EQ(d->tipColour, 0x55667788u);
    EXPECT_EQ(d->baseColour, 0x1u);
    EXPECT_EQ(d->mode, 2u);
    EXPECT_EQ(d->countA, -7);
    EXPECT_EQ(d->countB, 40000);
    EXPECT_EQ(d->key, 1);
}

} // namespace aimdftrail_test
