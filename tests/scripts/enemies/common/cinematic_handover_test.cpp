// A cinematic takes the boss and gives it back: the start message's options and link, the end message's
// action by its delay and its link, the lent action's merge, and the gravity kept in key 4 of the per-key
// float table; the Silhouette's and Morvek's link tests and merges on their own rows.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/collision/dynamics.h"
#include "engine/world/objparts.h"
#include "scripts/enemies/boss_fights/sivrena_cinematic.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/crowmaster/crowmaster_cinematic.h"
#include "scripts/enemies/crowmaster/crowmaster_model.h"
#include "scripts/enemies/pursuer/morvek_cinematic.h"
#include "scripts/enemies/silhouette/silhouette_cinematic.h"
#include "tests/scripts/player/talvan_actionkit.h"

#include <gtest/gtest.h>

#include <memory>

namespace cinematic_handover_test
{
using namespace navigation_fixture;
namespace SV = scripts::Sivrena;
namespace L = scripts::Enemies_CinematicLink;

// Two bits, 0x40000 and 0x10000, set and cleared together; smoke counts as shown only when both
// are clear.
constexpr std::int32_t kSmokeHidden = 0x50000;
// Set on the robe through AI_Obj_SetUpdateDisabled and read back from its control flags.
constexpr std::int32_t kUpdateDisabled = 0x200000;

// Sets up a boss under gravity with an action kit, and a separate link actor whose state the tests
// write directly. The boss's variables are reached by name through Read and Write.
class CinematicHandoverTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        // The link's model is added before the base set-up runs, so that the link actor can be
        // made from it afterwards.
        extraModels.push_back(&L::kModel);
        NavigationTest::SetUp();
        boss = Animated(stated_models::kSivrena);
        AI_Obj_SetPosition(boss, {2.0f, 2.0f, 0.0f});
        kit = std::make_unique<TestActionKit>(boss);
        // A body under forces, whose gravity the copies set.
        DYN_DynamicsData* record = boss->base->dynamics;
        // The force flag is added to the flags the body already has, leaving those in place.
        DYN_ChangeFlags(record, record->flags | DYN_F_FORCE, record->flags);
        link = Actor(L::kModel, false);
    }
    template <class T> T Read(const char* name)
    {
        return Get(AI_InstanceOfObject(boss), StatedVar<T>(stated_models::kSivrena, name));
    }
    template <class T> void Write(const char* name, T value)
    {
        Set(AI_InstanceOfObject(boss), StatedVar<T>(stated_models::kSivrena, name), value);
    }
    // The sender becomes the link. In vec1, 12 is the end action, 1 the mode and the last
    // component the option; f1 is the delay and i2 the lent action, 5.
    AI_Message StartMessage(ObjRef linkRef, float option, float delay = 0.0f)
    {
        AI_Message m{};
        m.sender = linkRef;
        m.object = RefOf(Puppet());
        m.vec1 = {12.0f, 1.0f, option};
        m.f1 = delay;
        m.i2 = 5;
        return m;
    }
    // Writes the state into the link's own variables, as a starting point for the link tests,
    // which may change it themselves.
    void LinkState(std::int32_t state)
    {
        Set(AI_InstanceOfObject(link), scripts::VarOf<std::int32_t>(L::kVars, "mi_LinkState"), state);
    }

    void TearDown() override
    {
        // The kit was built on the boss, so it is released before the base tears the world down.
        kit.reset();
        NavigationTest::TearDown();
    }

    OBJ_GameObject* boss = nullptr;
    OBJ_GameObject* link = nullptr;
    std::unique_ptr<TestActionKit> kit;
};

TEST_F(CinematicHandoverTest, TheStartOptionSetsTheZoneAndImmediateFlags)
{
    struct Case
    {
        float option;
        std::int32_t zone;
        std::int32_t immediate;
    };
    // The option is read as two bits: 2 keeps the zone and 1 makes the cinematic immediate. So 3
    // sets both flags, 2 only the zone flag and 1 only the immediate flag.
    for (const Case c : {Case{3.0f, 1, 1}, Case{2.0f, 1, 0}, Case{1.0f, 0, 1}, Case{0.0f, 0, 0}})
    {
        // One boss serves all four passes, so both flags are cleared and gravity is set again;
        // otherwise a result could be left over from the pass before.
        Write("mi_Cinematic_KeepZoneBit2", 0);
        Write("mi_Cinematic_Immediate", 0);
        const MATH_Vector falling{0.0f, 0.0f, -9.0f};
        AI_Dyn_SetGravity(boss, &falling);
        SV::fnm_Cinematic_Start(RefOf(boss), StartMessage(RefOf(link), c.option));
        EXPECT_EQ(Read<std::int32_t>("mi_Cinematic_KeepZoneBit2"), c.zone) << c.option;
        EXPECT_EQ(Read<std::int32_t>("mi_Cinematic_Immediate"), c.immediate) << c.option;
        // An immediate start goes straight to state 2, any other to state 1.
        EXPECT_EQ(Read<std::int32_t>("mi_Cinematic_State"), c.immediate != 0 ? 2 : 1);
        MATH_Vector gravity{};
        AI_Dyn_GetGravity(boss, &gravity);
        EXPECT_EQ(gravity.z, c.immediate != 0 ? 0.0f : -9.0f) << "the immediate cinematic floats the boss";
    }
    // These values do not depend on the option, so they are checked once, after the last pass.
    EXPECT_EQ(Read<std::int32_t>("mi_Cinematic_EndAction"), 12);
    EXPECT_EQ(Read<std::int32_t>("mi_Cinematic_Mode"), 1);
    EXPECT_EQ(Read<ObjRef>("mo_Cinematic_Link"), RefOf(link));

    // A plain object is not of the link's model, so no link is stored even though the message
    // names a sender.
    SV::fnm_Cinematic_Start(RefOf(boss), StartMessage(RefOf(Plain()), 1.0f));
    EXPECT_EQ(Read<ObjRef>("mo_Cinematic_Link"), kNoObject) << "not a link";
    // Starts at 0 so that the 1 must come from the call: an immediate cinematic without a link
    // counts as ended.
    std::int32_t ended = 0;
    SV::fnb_Cinematic_IsLinkEnded(RefOf(boss), &ended);
    EXPECT_EQ(ended, 1);
}

TEST_F(CinematicHandoverTest, TheEndPlaysTheLentActionOverARunningLinkAndTheEndActionOtherwise)
{
    struct Case
    {
        float delay;
        std::int32_t linkState;
        std::int32_t state;
        double action;
        std::int32_t linkAfter;
    };
    // The lent action 5 needs both no delay and a link still playing, and it gives state 4. Either
    // condition failing gives state 3 and the end action 12. With a delay of 0.5 the link is not
    // even touched and stays playing.
    const Case cases[] = {
        {0.0f, L::kPlaying, 4, 5.0, L::kEnded},
        {0.0f, L::kEnded, 3, 12.0, L::kEnded},
        {0.5f, L::kPlaying, 3, 12.0, L::kPlaying},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay);
        // Set again for each case, because a successful end leaves the link in the ended state.
        LinkState(c.linkState);
        // Option 3 includes the immediate bit, without which the link's state would not matter.
        SV::fnm_Cinematic_Start(RefOf(boss), StartMessage(RefOf(link), 3.0f, c.delay));
        SV::fn_Cinematic_End(RefOf(boss));
        EXPECT_EQ(Read<std::int32_t>("mi_Cinematic_State"), c.state);
        EXPECT_EQ(AI_Act_GetAction(boss), static_cast<std::int32_t>(c.action));
        // Testing the link also changes it: a playing link is moved to ended by the boss's own
        // end.
        EXPECT_EQ(Get(AI_InstanceOfObject(link), scripts::VarOf<std::int32_t>(L::kVars, "mi_LinkState")), c.linkAfter);
    }
    // With no delay and no link the lent action is chosen, but -1 is no action. The merge and the
    // cinematic end each report it once. The delay has to be reset because the last case left 0.5.
    Write("mi_Cinematic_Action", -1);
    Write("mf_Cinematic_Delay", 0.0f);
    Write("mo_Cinematic_Link", kNoObject);
    m_diagnostics.clear();
    SV::fn_Cinematic_End(RefOf(boss));
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Action To merge is Invalid"), 1);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "AI Error: Bad Animation use in cinematic"), 1);
    EXPECT_EQ(Read<std::int32_t>("mi_Cinematic_State"), 4) << "the state is set all the same";
}

TEST_F(CinematicHandoverTest, ALinkRemovedDuringTheCinematicCountsAsEnded)
{
    LinkState(L::kPlaying);
    SV::fnm_Cinematic_Start(RefOf(boss), StartMessage(RefOf(link), 1.0f));
    // The boss still holds the reference stored at the start, which now names a removed object.
    // State 4 rather than 3 shows that a vanished link does not block the lent action.
    AI_Obj_Destroy(link);
    SV::fn_Cinematic_End(RefOf(boss));
    EXPECT_EQ(Read<std::int32_t>("mi_Cinematic_State"), 4) << "the lent action plays";
}

// The second cinematic brings back the robe's smoke at the pelvis and the cloth following the body; a later
// one leaves them as they are.
TEST_F(CinematicHandoverTest, TheCrowMasterPlaysItsLentActionUnforcedAndStartsItsEffectsAtTheSecondCinematic)
{
    const auto& m = stated_models::kCrowMaster;
    OBJ_GameObject* crow = Make(m, {3.0f, 3.0f, 0.0f});
    AI_Instance* block = AI_InstanceOfObject(crow);
    OBJ_GameObject* pelvis = Plain();
    AI_Obj_SetPosition(pelvis, {3.0f, 3.0f, 1.2f});
    OBJ_GameObject* smoke = ParticleGenerator();
    OBJ_GameObject* trail = ParticleGenerator();
    OBJ_GameObject* robe = Plain();
    Set(block, StatedVar<ObjRef>(m, "mo_Bone_Pelvis"), RefOf(pelvis));
    Set(block, StatedVar<ObjRef>(m, "mo_FX_RobeSmoke"), RefOf(smoke));
    Set(block, StatedVar<ObjRef>(m, "mo_FX_RobeSmokeTrail"), RefOf(trail));
    SetAt(block, scripts::Run<ObjRef>{StatedVar<ObjRef>(m, "mao_Cloth").offset, 12}, 3, RefOf(robe));
    // Puts all three effects in the off state before each end, so that finding them on can only be
    // the work of fn_Cinematic_End.
    const auto hideEffects = [&]
    {
        AI_PartGen_ChangeFlags(smoke, kSmokeHidden, 0);
        AI_PartGen_ChangeFlags(trail, kSmokeHidden, 0);
        AI_Obj_SetUpdateDisabled(robe, 1);
    };
    // True only when both generators are shown and the robe's update runs.
    const auto effectsOn = [&]
    {
        return (AI_PartGen_GetFlags(smoke) & kSmokeHidden) == 0 && (AI_PartGen_GetFlags(trail) & kSmokeHidden) == 0 &&
               (AI_Obj_GetControlFlags(robe) & kUpdateDisabled) == 0;
    };
    hideEffects();
    // The cinematic's variables are written directly, without a start message, so the test can
    // choose the count and the link state.
    Set(block, StatedVar<ObjRef>(m, "mo_CinematicLink"), RefOf(link));
    Set(block, StatedVar<std::int32_t>(m, "mb_Cinematic_Linked"), 1);
    Set(block, StatedVar<std::int32_t>(m, "mi_Cinematic_Action"), 5);
    Set(block, StatedVar<std::int32_t>(m, "mi_Cinematic_EndAction"), 12);
    // A count of 1 on entry stands for the second cinematic. The end has to move the count on
    // itself: the later call, made without writing it again, no longer starts the effects.
    Set(block, StatedVar<std::int32_t>(m, "mi_Cinematic_Count"), 1);
    LinkState(L::kPlaying);
    scripts::CrowMaster::fn_Cinematic_End(RefOf(crow));
    EXPECT_EQ(Get(block, StatedVar<std::int32_t>(m, "mi_Cinematic_State")), 4);
    const auto lastMove = scripts::VarOf<std::int32_t>(scripts::CrowMaster::kVars, "mi_Last_Move_Action");
    EXPECT_EQ(Get(block, lastMove), 0) << "the lent action 5 is no move action";
    EXPECT_TRUE(effectsOn()) << "the robe smokes and the cloth follows";
    EXPECT_EQ(Get(AI_InstanceOfObject(link), scripts::VarOf<std::int32_t>(L::kVars, "mi_LinkState")), L::kEnded);

    hideEffects();
    // A delay other than 0 selects the end action, giving state 3 as on the boss. Unlike 5, action
    // 12 is a move action, so the last move changes from 0 to 12.
    Set(block, StatedVar<float>(m, "mf_Cinematic_Delay"), 0.5f);
    scripts::CrowMaster::fn_Cinematic_End(RefOf(crow));
    EXPECT_EQ(Get(block, StatedVar<std::int32_t>(m, "mi_Cinematic_State")), 3);
    EXPECT_EQ(Get(block, lastMove), 12) << "the end action 12, a move action, is remembered";
    EXPECT_FALSE(effectsOn()) << "only the second";
}

TEST_F(CinematicHandoverTest, GravityComesBackFromKeyFourAndStaysWithoutIt)
{
    AI_Instance* block = AI_InstanceOfObject(boss);
    // Keys and values are two arrays of four, joined by index: the value of a key stands in the
    // element with the same number.
    const auto keys =
        scripts::Run<std::int32_t>{StatedVar<std::int32_t>(stated_models::kSivrena, "mai_PlayerFloat_Key").offset, 4};
    const auto values = Array<float>{StatedVar<float>(stated_models::kSivrena, "maf_PlayerFloat_Value").offset, 4};
    const MATH_Vector falling{0.0f, 0.0f, -9.0f};
    AI_Dyn_SetGravity(boss, &falling);
    SV::fn_Gravity_Restore(RefOf(boss));
    MATH_Vector gravity{};
    AI_Dyn_GetGravity(boss, &gravity);
    EXPECT_EQ(gravity.z, -9.0f) << "no key 4: left as it is";

    // Key 4 is put in element 2, so the restore has to search for the key and cannot use it as an
    // index. It then takes -3.5 from element 2 of the values.
    SetAt(block, keys, 2, 4);
    SetAt(block, values, 2, -3.5f);
    SV::fn_Gravity_Restore(RefOf(boss));
    AI_Dyn_GetGravity(boss, &gravity);
    EXPECT_EQ(gravity.z, -3.5f);
    // Starts at 1 so that the 0 for the unknown key 9 is seen to be written by the call.
    float value = 1.0f;
    SV::fn_Player_Float_Get(RefOf(boss), &value, 9);
    EXPECT_EQ(value, 0.0f) << "an unknown key";
    std::int32_t exists = 0;
    SV::fnb_Player_Float_Exists(RefOf(boss), &exists, 4);
    EXPECT_EQ(exists, 1);

    // Disabling sets gravity to zero and also removes the key, so a later restore would find
    // nothing and leave gravity alone, as in the first step.
    SV::fn_Gravity_Disable(RefOf(boss));
    AI_Dyn_GetGravity(boss, &gravity);
    EXPECT_EQ(gravity.z, 0.0f);
    SV::fnb_Player_Float_Exists(RefOf(boss), &exists, 4);
    EXPECT_EQ(exists, 0) << "key 4 taken out";
}

TEST_F(CinematicHandoverTest, TheOtherCopiesTestTheirLinkOnTheirOwnRows)
{
    // The defaults are the variable names that the Silhouette uses; Morvek's case replaces both
    // with its own.
    struct Case
    {
        const ModelDescription* model;
        void (*isEnded)(ObjRef, std::int32_t*);
        const char* linkName = "mo_Cinematic_Link";
        const char* immediateName = "mi_Cinematic_Immediate";
    };
    const Case cases[] = {{&stated_models::kSilhouette, scripts::Silhouette::fnb_Cinematic_IsLinkEnded},
                          {&stated_models::kMorvek, scripts::Morvek::fnb_Cinematic_IsLinkEnded, "mo_CineLink_Partner",
                           "mb_CineLink_Immediate"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* actor = Make(*c.model, {3.0f, 3.0f, 0.0f});
        AI_Instance* block = AI_InstanceOfObject(actor);
        Set(block, StatedVar<ObjRef>(*c.model, c.linkName), RefOf(link));
        // Both actors share one link, and the test may end it, so its state is set afresh in each
        // pass. Here it is already ended, yet the answer is 1, because without the immediate flag
        // the link's state does not count.
        LinkState(L::kEnded);
        // Neither possible answer, so a call that wrote nothing would be noticed.
        std::int32_t ended = -1;
        c.isEnded(RefOf(actor), &ended);
        EXPECT_EQ(ended, 1) << "not immediate";
        Set(block, StatedVar<std::int32_t>(*c.model, c.immediateName), 1);
        c.isEnded(RefOf(actor), &ended);
        EXPECT_EQ(ended, 0) << "the link had already ended";
        // With the immediate flag set, 1 means that this call ended a playing link. The same link
        // already ended gave 0 just before, so a second call in a row would answer differently.
        LinkState(L::kPlaying);
        c.isEnded(RefOf(actor), &ended);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(Get(AI_InstanceOfObject(link), scripts::VarOf<std::int32_t>(L::kVars, "mi_LinkState")), L::kEnded);
    }
}

} // namespace cinematic_handover_test
