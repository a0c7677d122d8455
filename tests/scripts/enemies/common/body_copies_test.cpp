// The body set-up of the enemies' copies on their stated rows with a skeleton of channel objects: the
// pelvis and the boss model's head, the shape selections, the extra channels, the cloth, and the tentacle's
// channel cache.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/world/objparts.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/silhouette/silhouette_body.h"
#include "tests/support/channel_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace body_copies_test
{
using namespace navigation_fixture;
// The control flag bit that Off tests; a channel object or cloth piece counts as switched off when
// it is set.
constexpr std::int32_t kUpdateDisabled = 0x200000;

// Adds a replaceable skeleton of channel objects to the navigation fixture. The tests call the
// set-up functions directly and judge them by actor variables, object state and the diagnostics
// collected in m_diagnostics.
class BodyCopiesTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        // Filled in before the base set-up runs, so the tentacle's model is already listed when
        // the world is built.
        extraModels = {&stated_models::kTentacule};
        NavigationTest::SetUp();
    }
    void TearDown() override
    {
        // The channel objects refer to an actor of the base fixture, so they go before the base
        // takes that down.
        skeleton.reset();
        NavigationTest::TearDown();
    }
    // An animated actor of the model whose skeleton has a plain object on each id.
    OBJ_GameObject* WithSkeleton(const ModelDescription& model, const std::vector<int>& ids)
    {
        // The old skeleton goes before the next actor is made, so only one exists at a time and
        // pointers taken from an earlier skeleton must not be used afterwards.
        skeleton.reset();
        OBJ_GameObject* o = Actor(model, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        std::vector<std::pair<int, OBJ_GameObject*>> channels;
        for (int id : ids)
        {
            // An id left out of the list is a channel the actor does not own, which is how the
            // tests provoke the missing channel reports.
            channels.emplace_back(id, Plain());
        }
        skeleton = std::make_unique<ChannelObjects>(o, channels);
        return o;
    }
    static bool Off(OBJ_GameObject* o) { return (AI_Obj_GetControlFlags(o) & kUpdateDisabled) != 0; }
    // Counts the entries equal to the whole text, not those containing it. Tests clear
    // m_diagnostics first when they want the count of a single call.
    std::int32_t Diagnostics(const char* text)
    {
        return static_cast<std::int32_t>(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)));
    }

    // Belongs to the last actor given a skeleton; Of(id) gives the object on that channel.
    std::unique_ptr<ChannelObjects> skeleton;
};

TEST_F(BodyCopiesTest, WithoutAPelvisNothingIsSharedAndTheBossModelsHeadStaysAsItIs)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*setup)(ObjRef);
    };
    const Copy copies[] = {{&stated_models::kSivrena, scripts::Sivrena::fn_Setup_Pelvis},
                           {&stated_models::kSilhouette, scripts::Silhouette::fn_Setup_Pelvis},
                           {&stated_models::kCrowMaster, scripts::CrowMaster::fn_Setup_Pelvis}};
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        // Channels 3 and 5 exist and 7 does not, so a list holding 5 and 7 has one channel to find
        // and one to miss.
        OBJ_GameObject* o = WithSkeleton(*c.model, {3, 5});
        AI_Instance* b = AI_InstanceOfObject(o);
        const scripts::Run<std::int32_t> shared{StatedVar<std::int32_t>(*c.model, "mai_Visual_SharedChannels").offset,
                                                8};
        // Elements 0 and 2 are filled with a gap between them, so the walk has to go past an
        // element that was never set.
        SetAt(b, shared, 0, 5);
        SetAt(b, shared, 2, 7); // not in the skeleton
        m_diagnostics.clear();
        // With no pelvis stored, the set-up gives its one report and stops before the list: id 7
        // would otherwise be reported here already.
        c.setup(RefOf(o));
        EXPECT_EQ(Diagnostics("AI Error: Actor has NO pelvis defined"), 1);
        EXPECT_EQ(Diagnostics("AI Error: The Shape doed not owned the channel wanted"), 0);
        EXPECT_EQ(Diagnostics("Unable to Setup the Head of the actor"), 0) << "the head is not set up either";

        // The object on channel 3 now serves as the pelvis, so the same list is walked: 5 is
        // found, 7 is not, and the count is 1.
        Set(b, StatedVar<ObjRef>(*c.model, "mo_Bone_Pelvis"), RefOf(skeleton->Of(3)));
        m_diagnostics.clear();
        c.setup(RefOf(o));
        EXPECT_EQ(Diagnostics("AI Error: The Shape doed not owned the channel wanted"), 1) << "only id 7 misses";
    }
    // The boss model's copy goes on to its head, which needs a head and a bone.
    EXPECT_EQ(Diagnostics("Unable to Setup the Head of the actor"), 0);
    // Only the pelvis is stored this time. The pelvis part therefore passes, and the single report
    // comes from the head part that follows it.
    OBJ_GameObject* boss = WithSkeleton(stated_models::kSivrena, {3});
    Set(AI_InstanceOfObject(boss), StatedVar<ObjRef>(stated_models::kSivrena, "mo_Bone_Pelvis"),
        RefOf(skeleton->Of(3)));
    m_diagnostics.clear();
    scripts::Sivrena::fn_Setup_Pelvis(RefOf(boss));
    EXPECT_EQ(Diagnostics("Unable to Setup the Head of the actor"), 1);
}

TEST_F(BodyCopiesTest, ThePelvisGetsAVisualOfItsOwnAndTheListedChannelsShareIt)
{
    DISP_RegisterTypes();
    OBJ_GameObject* o = Actor(stated_models::kCrowMaster, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
    // These objects need visual data because the test reads their materials, so the skeleton is
    // built by hand here instead of through WithSkeleton, whose objects are plain.
    OBJ_GameObject* pelvis = Plain(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    OBJ_GameObject* arm = Plain(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    OBJ_GameObject* leg = Plain(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    skeleton = std::make_unique<ChannelObjects>(
        o, std::vector<std::pair<int, OBJ_GameObject*>>{{3, pelvis}, {5, arm}, {6, leg}});
    // The template's visual, which every actor made from it shares.
    DISP_GraphicObject* shared = MAT_New();
    // The pointer is written straight into two visuals, the pelvis's and the other actor's, so a
    // reference is taken by hand for each.
    DISP_RetainGraphicObject(shared);
    DISP_RetainGraphicObject(shared);
    pelvis->base->visual->material = shared;
    OBJ_GameObject* other = Plain(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    other->base->visual->material = shared;
    AI_Instance* b = AI_InstanceOfObject(o);
    Set(b, StatedVar<ObjRef>(stated_models::kCrowMaster, "mo_Bone_Pelvis"), RefOf(pelvis));
    const scripts::Run<std::int32_t> list{
        StatedVar<std::int32_t>(stated_models::kCrowMaster, "mai_Visual_SharedChannels").offset, 8};
    // Channel 5, the arm, is listed in element 1 while element 0 stays unset; channel 6, the leg,
    // is not listed at all.
    SetAt(b, list, 1, 5);
    scripts::CrowMaster::fn_Setup_Pelvis(RefOf(o));
    // Read again after the set-up, since the pelvis's pointer is what changes. The checks compare
    // pointers, so sharing means the same object and not an equal copy.
    DISP_GraphicObject* own = pelvis->base->visual->material;
    EXPECT_NE(own, shared) << "the pelvis's visual is its own";
    EXPECT_EQ(other->base->visual->material, shared) << "the other actor keeps the template's";
    EXPECT_EQ(arm->base->visual->material, own) << "a listed channel shares the pelvis's";
    EXPECT_EQ(leg->base->visual->material, nullptr) << "an unlisted one is left alone";
}

TEST_F(BodyCopiesTest, TheHeadHangsOnItsBoneTheSameAfterASecondSetUp)
{
    // No channels are needed: fn_Setup_Head takes the head and the bone from the actor's
    // variables, and calling it directly skips the pelvis.
    OBJ_GameObject* boss = WithSkeleton(stated_models::kSivrena, {});
    AI_Instance* b = AI_InstanceOfObject(boss);
    OBJ_GameObject* head = Plain();
    OBJ_GameObject* bone = Plain();
    // The head starts at 9 and the bone at 1, so a head found at x = 1 was really moved to the
    // bone.
    AI_Obj_SetPosition(bone, {1.0f, 2.0f, 3.0f});
    AI_Obj_SetPosition(head, {9.0f, 9.0f, 9.0f});
    // The head starts out deactivated, and the set-up must still attach and place it.
    AI_Obj_SetDeactivated(head, 1);
    Set(b, StatedVar<ObjRef>(stated_models::kSivrena, "mo_Head"), RefOf(head));
    Set(b, StatedVar<ObjRef>(stated_models::kSivrena, "mo_Head_Bone"), RefOf(bone));
    scripts::Sivrena::fn_Setup_Head(RefOf(boss));
    EXPECT_EQ(AI_Obj_GetFatherOrNull(head), bone);
    // The first result is kept as the reference for the second, so the test does not depend on how
    // large the tilt is.
    const MATH_Vector once = PositionOf(RefOf(head));
    MATH_Vector sightOnce{};
    AI_Obj_GetSight(head, &sightOnce);
    EXPECT_NEAR(once.x, 1.0f, 1e-5f) << "on the bone's origin";
    // The second call meets a head already attached and tilted. Position and sight must come out
    // the same, so a set-up may be repeated on a live actor.
    scripts::Sivrena::fn_Setup_Head(RefOf(boss));
    const MATH_Vector twice = PositionOf(RefOf(head));
    MATH_Vector sightTwice{};
    AI_Obj_GetSight(head, &sightTwice);
    EXPECT_NEAR(twice.x, once.x, 1e-5f);
    EXPECT_NEAR(sightTwice.x, sightOnce.x, 1e-5f) << "the tilt is not added again";
    EXPECT_NEAR(sightTwice.y, sightOnce.y, 1e-5f);
    EXPECT_NEAR(sightTwice.z, sightOnce.z, 1e-5f);
}

TEST_F(BodyCopiesTest, ASelectionSwitchesItsChannelsOffAndBadArgumentsReadNothing)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*apply)(ObjRef, std::int32_t, ObjRef);
    };
    const Copy copies[] = {{&stated_models::kSilhouette, scripts::Silhouette::fn_ShapeSelection_Apply},
                           {&stated_models::kCrowMaster, scripts::CrowMaster::fn_ShapeSelection_Apply}};
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = WithSkeleton(*c.model, {11, 12, 13});
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto table = StatedVar<std::int32_t>(*c.model, "mai_Shape_Selections").offset;
        // Element (row, selection) at 8 + 4 x (row + 4 x selection).
        const auto cell = [&](int row, int selection)
        { return Var<std::int32_t>{table + 8u + 4u * static_cast<std::uint32_t>(row + 4 * selection)}; };
        // Selection 4 uses its first and last rows: cell(0, 4) lies at 8 + 4 x 16 = 72 and cell(3,
        // 4) at 8 + 4 x 19 = 84.
        Set(b, cell(0, 4), 11);
        Set(b, cell(3, 4), 12);
        // Selection 5 follows directly: cell(1, 5) lies at 8 + 4 x 21 = 92 and cell(2, 5) at 8 + 4
        // x 22 = 96.
        Set(b, cell(1, 5), 13);
        Set(b, cell(2, 5), 14); // not in the skeleton

        m_diagnostics.clear();
        c.apply(RefOf(o), -1, kNoObject);
        EXPECT_TRUE(m_diagnostics.empty()) << "selection -1 is none, whatever the source";
        // Selection 4 is valid and filled, so the missing source is the only thing to object to.
        // Comparing the whole list also shows that nothing else is reported.
        c.apply(RefOf(o), 4, kNoObject);
        EXPECT_EQ(m_diagnostics, std::vector<std::string>{"AI Error: Invalid Source Object"});
        m_diagnostics.clear();
        // Six is the first number past the last selection, 5. The source is valid here, so the
        // report concerns the selection alone.
        c.apply(RefOf(o), 6, RefOf(o));
        EXPECT_EQ(m_diagnostics, std::vector<std::string>{"AI Error: Invalid Shape Selection"});

        // Channel 13 belongs to selection 5 and must stay on, which shows that only the four rows
        // of the chosen selection are read.
        c.apply(RefOf(o), 4, RefOf(o));
        EXPECT_TRUE(Off(skeleton->Of(11)));
        EXPECT_TRUE(Off(skeleton->Of(12)));
        EXPECT_FALSE(Off(skeleton->Of(13)));
        m_diagnostics.clear();
        // Channel 13 goes off and 14 gives the one report; rows 0 and 3, never set, add none.
        c.apply(RefOf(o), 5, RefOf(o));
        EXPECT_TRUE(Off(skeleton->Of(13)));
        EXPECT_EQ(Diagnostics("AI Error: The Shape doed not owned the channel wanted"), 1);
    }
}

TEST_F(BodyCopiesTest, TheExtraChannelsAndTheClothSwitchOffAndOn)
{
    OBJ_GameObject* s = WithSkeleton(stated_models::kSilhouette, {21});
    const scripts::Run<std::int32_t> extra{
        StatedVar<std::int32_t>(stated_models::kSilhouette, "mai_Visual_ExtraChannels").offset, 10};
    SetAt(AI_InstanceOfObject(s), extra, 0, 21);
    SetAt(AI_InstanceOfObject(s), extra, 1, 22); // not in the skeleton
    // Over many draws the listed channel is hidden at some point; a missing one is reported when drawn.
    for (int i = 0; i < 40 && !Off(skeleton->Of(21)); ++i)
    {
        scripts::Silhouette::fn_ExtraVisualChannels_RandomHide(RefOf(s));
    }
    EXPECT_TRUE(Off(skeleton->Of(21)));
    m_diagnostics.clear();
    // Channel 22 is still in the extra list, yet this call must report nothing.
    scripts::Silhouette::fn_ShapeChannels_Hide(RefOf(s));
    EXPECT_TRUE(Off(skeleton->Of(21))) << "a hidden channel stays hidden";
    EXPECT_TRUE(m_diagnostics.empty());

    OBJ_GameObject* crow = Make(stated_models::kCrowMaster, {});
    scripts::CrowMaster::fn_Cloth_Toggle(RefOf(crow), 0);
    EXPECT_TRUE(m_diagnostics.empty()) << "an empty cloth array does nothing";
    const scripts::Run<ObjRef> cloth{StatedVar<ObjRef>(stated_models::kCrowMaster, "mao_Cloth").offset, 12};
    OBJ_GameObject* robe = Plain();
    // Element 3 is filled and the ones before it stay empty, so the toggle has to pass over empty
    // elements to reach the robe.
    SetAt(AI_InstanceOfObject(crow), cloth, 3, RefOf(robe));
    // The argument is the disabled state: 1 switches the cloth's update off and 0 switches it on
    // again.
    scripts::CrowMaster::fn_Cloth_Toggle(RefOf(crow), 1);
    EXPECT_TRUE(Off(robe));
    scripts::CrowMaster::fn_Cloth_Toggle(RefOf(crow), 0);
    EXPECT_FALSE(Off(robe));
    // The robe was switched on just above, so finding it off shows that the reset itself disables
    // the cloth.
    scripts::CrowMaster::fn_Cloth_Reset(RefOf(crow));
    EXPECT_TRUE(Off(robe));
}

TEST_F(BodyCopiesTest, TheTentacleKeepsItsChannelsAndReportsEachMissingOne)
{
    OBJ_GameObject* t = WithSkeleton(stated_models::kTentacule, {1, 2, 4});
    AI_Instance* b = AI_InstanceOfObject(t);
    const auto var = [](const char* name) { return StatedVar<ObjRef>(stated_models::kTentacule, name); };
    // The tip starts with a valid object in it. Finding no object afterwards proves that the check
    // overwrites an old reference when the channel is missing.
    Set(b, var("mo_Bone_Tip"), RefOf(Plain()));
    m_diagnostics.clear();
    scripts::Morvek_Tentacule::fn_Tentacule_CheckChannels(RefOf(t));
    EXPECT_EQ(Get(b, var("mo_Bone_Root")), RefOf(skeleton->Of(1)));
    EXPECT_EQ(Get(b, var("mo_Bone_Length")), RefOf(skeleton->Of(2)));
    EXPECT_EQ(Get(b, var("mo_Bone_CurveA")), RefOf(skeleton->Of(4)));
    EXPECT_EQ(Get(b, var("mo_Bone_Tip")), kNoObject) << "a missing channel is stored as 0";
    // Comparing the whole list fixes the order of the two reports and shows that the three
    // channels present cause none.
    EXPECT_EQ(m_diagnostics, (std::vector<std::string>{"Enemies::Morvek : C_Tentacule_Channel_Curve_C not set",
                                                       "Enemies::Morvek : C_Tentacule_Channel_Tip not set"}));
}

} // namespace body_copies_test
