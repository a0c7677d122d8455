// The display-link natives: the A and B rules on visuals and animation records, the display-state copy up
// two father chains, sharing a graphic object and taking a sub-material.
#include "engine/ai/natives/aidisplaylink.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/display/visual.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/hand_materials.h"

#include <gtest/gtest.h>

#include <vector>

namespace aidisplaylink_test
{
// All test objects carry base data, because the hierarchy, the visual and the material override
// are reached through object->base.
constexpr std::uint32_t kVisualObject = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
constexpr std::uint32_t kAnimatedObject = OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED;

// Keeps every object a test makes in m_objects, in order of creation, and removes them in reverse.
// A test that removes its objects itself has to empty the list first.
class DisplayLinkTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        DISP_RegisterTypes();
    }

    void TearDown() override
    {
        // Channels before their actor: each leaves the actor's list, which the actor then frees.
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        {
            OBJ_GameObject_Remove(*it, 0);
        }
        AiTest::TearDown();
    }

    // The returned pointer stays good when m_objects grows, since the vector holds pointers and
    // not the objects. The caller borrows the object and leaves its removal to the fixture.
    OBJ_GameObject* Make(std::uint32_t identity)
    {
        m_objects.push_back(OBJ_GameObject_Create(identity));
        return m_objects.back();
    }

    // An animated object whose channel list holds a channel with a visual and one without.
    OBJ_GameObject* Actor(OBJ_GameObject** channelVisual)
    {
        // The actor has to be made before its channels, as removal runs backwards through
        // m_objects and the channels must go first.
        OBJ_GameObject* actor = Make(kAnimatedObject);
        ANI_AnimData* animation = ANI_Get(actor);
        animation->channelList = ANI_CreateChannelList();
        *channelVisual = Make(kVisualObject | OBJ_ID_CHANNEL);
        ANI_AddChannel(animation->channelList, *channelVisual);
        // This channel has no visual record, so handing a target down the list has to step over
        // it.
        ANI_AddChannel(animation->channelList, Make(OBJ_ID_BASE_DATA | OBJ_ID_CHANNEL));
        return actor;
    }

    // Dereferences the record without a test, so it is for objects made with a visual or an
    // animation record. It returns a reference so that tests can also write fields past the
    // natives, the way level data would.
    static OBJ_DisplayRecord& Record(OBJ_GameObject* object) { return *AI_Obj_DisplayRecordOf(object); }

    std::vector<OBJ_GameObject*> m_objects;
};

TEST_F(DisplayLinkTest, TheARuleOnVisualsAndAnimationRecords)
{
    OBJ_GameObject* t1 = Make(kVisualObject);
    OBJ_GameObject* t2 = Make(kVisualObject);

    // A visual whose A the level data set keeps it; one set by a script is replaced.
    OBJ_GameObject* levelSet = Make(kVisualObject);
    // Writing the field directly leaves flags at 0. A target without the script marks counts as
    // the level's, and that is what makes the next call keep t1.
    Record(levelSet).targets[0] = t1;
    AI_Obj_SetAnimTarget(levelSet, t2);
    EXPECT_EQ(Record(levelSet).targets[0], t1);
    EXPECT_EQ(Record(levelSet).flags, 0);
    OBJ_GameObject* fresh = Make(kVisualObject);
    AI_Obj_SetAnimTarget(fresh, t1);
    EXPECT_EQ(Record(fresh).targets[0], t1);
    // These marks tell a script's target from the level's. Without them the second call below
    // would be refused like the one on levelSet.
    EXPECT_EQ(Record(fresh).flags, OBJ_DISPLAY_OVERRIDE | OBJ_DISPLAY_COPIED);
    AI_Obj_SetAnimTarget(fresh, t2);
    EXPECT_EQ(Record(fresh).targets[0], t2) << "a second script call replaces A";

    // An animated record passes a target it took on to its channels' visuals.
    OBJ_GameObject* channel = nullptr;
    OBJ_GameObject* actor = Actor(&channel);
    AI_Obj_SetAnimTarget(actor, t1);
    EXPECT_EQ(Record(actor).targets[0], t1);
    EXPECT_EQ(Record(channel).targets[0], t1);
    // A target the record refuses reaches no channel.
    OBJ_GameObject* refusing = Actor(&channel);
    // Set by hand with no mark, so the record counts as level-set and refuses t2. From here on
    // channel points to this second actor's visual, whose own A is still empty and would have
    // taken t2.
    Record(refusing).targets[0] = t1;
    AI_Obj_SetAnimTarget(refusing, t2);
    EXPECT_EQ(Record(refusing).targets[0], t1);
    EXPECT_EQ(Record(channel).targets[0], nullptr);

    // A null object, and one with base data but neither record, have nothing to store into. There
    // is no value to check, so the test is that both calls return.
    AI_Obj_SetAnimTarget(nullptr, t1);
    AI_Obj_SetAnimTarget(Make(OBJ_ID_BASE_DATA), t1);
}

// B is targets[1]. A visual treats it like A and keeps the level's value, while an animation
// record overwrites it and then offers the new B to its channels, where each visual decides by its
// own rule.
TEST_F(DisplayLinkTest, TheBRuleReplacesAnAnimatedRecordsBAlways)
{
    OBJ_GameObject* t1 = Make(kVisualObject);
    OBJ_GameObject* t2 = Make(kVisualObject);
    OBJ_GameObject* visual = Make(kVisualObject);
    Record(visual).targets[1] = t1;
    AI_Obj_SetAnimTarget2(visual, t2);
    EXPECT_EQ(Record(visual).targets[1], t1) << "a visual keeps the level's B";

    OBJ_GameObject* channel = nullptr;
    OBJ_GameObject* actor = Actor(&channel);
    Record(actor).targets[1] = t1;
    Record(channel).targets[1] = t1;
    AI_Obj_SetAnimTarget2(actor, t2);
    EXPECT_EQ(Record(actor).targets[1], t2) << "an animated record takes B whatever it held";
    EXPECT_EQ(Record(actor).flags & OBJ_DISPLAY_B_BY_SCRIPT, OBJ_DISPLAY_B_BY_SCRIPT);
    EXPECT_EQ(Record(channel).targets[1], t1) << "the channel's visual follows the visual rule";
    // With its level-set B taken away, the channel's visual is free to accept what the actor hands
    // down. The actor itself goes from t2 to t1 in the same call.
    Record(channel).targets[1] = nullptr;
    AI_Obj_SetAnimTarget2(actor, t1);
    EXPECT_EQ(Record(channel).targets[1], t1);
}

TEST_F(DisplayLinkTest, AnObjectDrivenByAnAnimatedFatherIsLeftAlone)
{
    OBJ_GameObject* target = Make(kVisualObject);
    OBJ_GameObject* channel = nullptr;
    OBJ_GameObject* animatedFather = Actor(&channel);
    OBJ_GameObject* middle = Make(kVisualObject);
    OBJ_GameObject* rider = Actor(&channel);
    // The chain is rider, middle, animatedFather. The middle object has no animation record, so
    // the walk must climb past a plain father to find the animated one two steps up.
    AI_Obj_AttachToFather(middle, animatedFather);
    AI_Obj_AttachToFather(rider, middle);
    ASSERT_TRUE(AI_Obj_DrivenByAnimatedFather(rider));
    AI_Obj_SetAnimTarget(rider, target);
    AI_Obj_SetAnimTarget2(rider, target);
    // Both setters are refused, even the B setter, which otherwise overwrites an animation record.
    // The father check therefore comes before either rule.
    EXPECT_EQ(Record(rider).targets[0], nullptr);
    EXPECT_EQ(Record(rider).targets[1], nullptr);

    // The walk stops at the first father that is not attached: above it nothing counts.
    OBJ_GameObject* free = Make(kVisualObject);
    OBJ_GameObject* second = Actor(&channel);
    AI_Obj_AttachToFather(second, free);
    EXPECT_FALSE(AI_Obj_DrivenByAnimatedFather(second));

    // A father cycle (made by hand: attaching refuses it) ends the walk.
    OBJ_GameObject* a = Actor(&channel);
    OBJ_GameObject* b = Make(kVisualObject);
    AI_Obj_AttachToFather(a, b);
    // Attaching b first gives it a hierarchy record and makes it count as attached, so the walk
    // from a goes on through b and meets the self-link set next.
    AI_Obj_AttachToFather(b, Make(kVisualObject));
    b->base->hierarchy->father = b;
    EXPECT_FALSE(AI_Obj_DrivenByAnimatedFather(a));
    // Undoes the hand-made link before TearDown removes the objects, so that removal does not meet
    // a father that is its own child.
    b->base->hierarchy->father = nullptr;
}

TEST_F(DisplayLinkTest, TheDisplayStateIsCopiedUpBothFatherChains)
{
    OBJ_GameObject* source = Make(kVisualObject);
    OBJ_GameObject* sourceFather = Make(kVisualObject);
    OBJ_GameObject* copy = Make(kVisualObject);
    OBJ_GameObject* copyFather = Make(kVisualObject);
    AI_Obj_AttachToFather(source, sourceFather);
    AI_Obj_AttachToFather(copy, copyFather);
    // The braces fill first, values, flags and targets in that order, so values[2] is 6 here and
    // first[0] is 7 in the father's record.
    Record(source) = {{1, 2, 3}, {4, 5, 6}, 0x4F, {}};
    Record(sourceFather) = {{7, 8, 9}, {10, 11, 12}, 0x01, {}};
    // Bit 0x20 is not part of 0x4F, so finding it after the copy shows that the source's flags are
    // merged into the copy's own: 0x20 | 0x4F is 0x6F, plus the copied mark.
    Record(copy).flags = 0x20;

    AI_Obj_CopyAnimStateFrom(copy, source);
    EXPECT_EQ(Record(copy).flags, 0x20 | 0x4F | OBJ_DISPLAY_COPIED);
    EXPECT_EQ(Record(copy).values[2], 6u);
    EXPECT_EQ(Record(copyFather).first[0], 7u) << "both pairs attached: the fathers are copied too";
    EXPECT_EQ(Record(copyFather).flags, 0x01 | OBJ_DISPLAY_COPIED);

    // A visual whose A the level data set stops the copy.
    OBJ_GameObject* kept = Make(kVisualObject);
    // The non-null A with flags 0 again stands for level data. The copy must then leave the whole
    // record alone, so values[0] stays 0 instead of becoming 4.
    Record(kept).targets[0] = source;
    AI_Obj_CopyAnimStateFrom(kept, source);
    EXPECT_EQ(Record(kept).values[0], 0u);

    // A father cycle on both sides (made by hand: attaching refuses it) ends the loop.
    AI_Obj_AttachToFather(sourceFather, Make(kVisualObject));
    AI_Obj_AttachToFather(copyFather, Make(kVisualObject));
    // Both sides now loop in step, source to sourceFather and back, copy to copyFather and back.
    // Neither chain runs out, so the copy has to notice the cycle itself; returning from the call
    // is the check.
    sourceFather->base->hierarchy->father = source;
    copyFather->base->hierarchy->father = copy;
    AI_Obj_CopyAnimStateFrom(copy, source);
    sourceFather->base->hierarchy->father = nullptr;
    copyFather->base->hierarchy->father = nullptr;
}

TEST_F(DisplayLinkTest, SettersAndGettersThroughTheNatives)
{
    OBJ_GameObject* object = Make(kVisualObject);
    OBJ_GameObject* target = Make(kVisualObject);
    // Setting the value must drop this bit and add the override bit. The exact comparison after
    // the call checks both halves at once.
    Record(object).flags = OBJ_DISPLAY_CLEARED_BY_OVERRIDE;
    CallOn(object, 8192, {0x1234});
    EXPECT_EQ(Record(object).values[1], 0x1234u);
    EXPECT_EQ(Record(object).flags, OBJ_DISPLAY_OVERRIDE);
    AI_Obj_SetAnimTarget(object, target);
    // An object may be its own B; the setter makes no exception for it.
    AI_Obj_SetAnimTarget2(object, object);
    // Script values are signed 32-bit integers, so a pointer comes back as its 32-bit address and
    // is cast to unsigned before the comparison.
    EXPECT_EQ(static_cast<std::uint32_t>(CallOn(object, 8187, {})), ADDR32_FromPtr(target));
    EXPECT_EQ(static_cast<std::uint32_t>(CallOn(object, 8194, {})), ADDR32_FromPtr(object));
    EXPECT_EQ(static_cast<std::uint32_t>(AI_Obj_GetDisplayValueA(object)), ADDR32_FromPtr(target));
    EXPECT_EQ(CallOn(Make(OBJ_ID_BASE_DATA), 8187, {}), 0) << "neither record: null";
    EXPECT_EQ(AI_Obj_GetDisplayValueB(nullptr), 0);
}

TEST_F(DisplayLinkTest, SharingAGraphicObjectKeepsExactCounts)
{
    // Records the allocation state before anything is made. The objects therefore have to be
    // removed within the test, since TearDown would come too late for the comparison.
    AllocBalance balance;
    {
        OBJ_GameObject* a = Make(kVisualObject);
        OBJ_GameObject* b = Make(kVisualObject);
        DISP_GraphicObject* shape = DISP_NewGraphicObject(DISP_TYPE_PLAIN);
        // Stands for the reference b holds, because the pointers are put into b by hand below.
        // Sharing with a then takes each count from 1 to 2, and emptying a brings it back to 1.
        DISP_RetainGraphicObject(shape);
        DISP_GraphicObject* material = &TEST_NewMaterial(nullptr, 0)->header;
        DISP_RetainGraphicObject(material);
        b->base->visual->graphicObject = shape;
        b->base->visual->material = material;

        AI_Obj_ShareGraphicObject(a, b);
        EXPECT_EQ(a->base->visual->graphicObject, shape);
        EXPECT_EQ(a->base->visual->material, material) << "an object without material takes the other's";
        EXPECT_EQ(shape->referenceCount, 2);
        EXPECT_EQ(material->referenceCount, 2);

        // The old and the new object are the same here, so whatever is released must be matched by
        // what is retained, and b must still hold its shape afterwards.
        AI_Obj_ShareGraphicObject(b, b);
        EXPECT_EQ(shape->referenceCount, 2) << "sharing with itself changes no count";
        EXPECT_EQ(b->base->visual->graphicObject, shape);

        AI_Obj_ShareGraphicObject(a, nullptr);
        EXPECT_EQ(a->base->visual->graphicObject, nullptr);
        EXPECT_EQ(a->base->visual->material, nullptr);
        EXPECT_EQ(shape->referenceCount, 1);
        EXPECT_EQ(material->referenceCount, 1);
        AI_Obj_ShareGraphicObject(a, Make(OBJ_ID_BASE_DATA));
        EXPECT_EQ(a->base->visual->graphicObject, nullptr) << "another object without a visual: nothing";
    }
    // At this point b holds the last reference to the shape and the material, so removing it must
    // free both for the balance to come out even.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
    {
        OBJ_GameObject_Remove(*it, 0);
    }
    // TearDown walks the same list and would otherwise remove these objects a second time.
    m_objects.clear();
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(DisplayLinkTest, ASubMaterialOfTheOthersMaterial)
{
    MAT_Material* subs[3] = {TEST_NewMaterial(nullptr, 0), TEST_NewMaterial(nullptr, 0), TEST_NewMaterial(nullptr, 0)};
    MAT_MaterialList* list = TEST_NewMaterialList({&subs[0]->header, &subs[1]->header, &subs[2]->header});
    OBJ_GameObject* object = Make(kVisualObject);
    OBJ_GameObject* other = Make(kVisualObject);
    other->base->visual->material = &list->header;
    struct Row
    {
        std::int32_t n;
        void* expected;
    };
    // The list has three entries: 1 picks the second, 5 lies past the end and is cut to the last
    // index 2, and -1 clears the override.
    const Row rows[] = {{1, &subs[1]->header}, {5, &subs[2]->header}, {-1, nullptr}};
    for (const Row& row : rows)
    {
        // Put back before each row, so that a result cannot be left over from the row before and
        // the -1 row has something to clear.
        object->base->materialOverride = &subs[0]->header;
        AI_Obj_SetVisualSubMaterial(object, other, row.n);
        EXPECT_EQ(object->base->materialOverride, row.expected) << row.n;
    }
    object->base->materialOverride = &subs[0]->header;
    AI_Obj_SetVisualSubMaterial(object, other, -2);
    EXPECT_EQ(object->base->materialOverride, &subs[0]->header) << "below -1: no change";
    MAT_ListSetCount(list, 0);
    AI_Obj_SetVisualSubMaterial(object, other, 4);
    EXPECT_EQ(object->base->materialOverride, &subs[0]->header) << "an empty list: no change";
    other->base->visual->material = &subs[2]->header;
    AI_Obj_SetVisualSubMaterial(object, other, 4);
    EXPECT_EQ(object->base->materialOverride, &subs[2]->header) << "a single material whatever n is";
    // The objects live until TearDown but the materials are freed here by hand, so both pointers
    // to them must go first.
    object->base->materialOverride = nullptr;
    other->base->visual->material = nullptr;
    TEST_FreeMaterial(&list->header);
    for (MAT_Material* sub : subs)
    {
        TEST_FreeMaterial(&sub->header);
    }
}

} // namespace aidisplaylink_test
