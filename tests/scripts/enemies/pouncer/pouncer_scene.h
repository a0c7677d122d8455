// A Pouncer's fight scene: the floor with its navigation grid, the combat, fight and actor managers in use
// (universe bytes 44, 216 and 224), difficulty 1, a puppet main actor of allied type 2 whose answers to the
// actors' questions come from a table the test sets, a camera whose requests are recorded, a view whose
// camera the test turns towards or away from the point 9 units above the puppet, and Pouncers with an
// action kit whose actions the test ends.
#pragma once

#include "engine/ai/aiinstance.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/world/world.h"
#include "scripts/camera/camera.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_grid.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"
#include "tests/scripts/enemies/coordination/puppet_answers.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/script_test_models.h"

#include <map>
#include <memory>

namespace pouncer_scene
{
using namespace combat_manager_fixture;
using namespace puppet_answers;
namespace P = scripts::Pouncer;

inline constexpr std::uint32_t kCameraKey = 0xCC000403;
inline constexpr std::uint32_t kFighterBit = 32;

// Objects of the two models a ram treats apart, keeping the messages they are sent.
constexpr ModelDescription Kept(const char* name, std::uint32_t key, std::uint32_t variables)
{
    return {.name = name,
            .key = key,
            .variablesKey = kOwnVariablesFirst + variables,
            .blockSize = 4,
            .vars = scene_models::kReceiverVars,
            .keys = {},
            .data = {.tracks = {scene_models::kReceiverTrackKey}, .events = {}}};
}
inline constexpr ModelDescription kBreakable = Kept("RammedBreakable", 0x0800146E, 0xCF1);
inline constexpr ModelDescription kUnrammed = Kept("NeverRammed", 0x32002A41, 0xCF2);

class PouncerScene : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        pouncerModel = &P::kModel;
        extraModels.insert(extraModels.end(), {&scene_models::kReceiver, &Enemies_Spawner::kModel, &Weapon::kModel});
        extraKeys.insert(extraKeys.end(), {kCameraKey});
        puppetModel = &scene_models::kReceiver;
        CombatManagerTest::SetUp();
        bloodWas = AI_Game_IsBloodOn();
        AI_Game_SetBloodOn(0);
        WOR_CurrentWorld = World();
        Floor();
        for (const std::uint32_t byte : {44u, 216u, 224u})
        {
            Set(universe, Var<std::int32_t>{byte}, 1);
        }
        Global::fn_SetDifficulty(RefOf(global), 1);
        Start();
        StartFightManager();
        StartManager(Actor_Manager::kModel, Actor_Manager::kObjectKey);
        MapObject(kCameraKey, Plain());
        Camera::RecordRequests(true);
        puppet = Puppet();
        puppet->identityFlags |= kFighterBit;
        AI_Obj_SetPosition(puppet, {0.5f, 0.5f, 0.0f});
        AI_Obj_SetSight(puppet, {0.0f, 1.0f, 0.0f});
        MakeView();
    }
    void TearDown() override
    {
        kits.clear();
        World()->views[0].context = nullptr;
        AI_Game_SetBloodOn(bloodWas);
        Camera::RecordRequests(false);
        CombatManagerTest::TearDown();
    }

    // A Pouncer at the point with its set-up and start run (lurking, hidden), its actions in a test kit.
    OBJ_GameObject* MakePouncer(const MATH_Vector& at, bool start = true)
    {
        OBJ_GameObject* object = Actor(P::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        kits[object] = std::make_unique<TestActionKit>(object);
        AI_Obj_SetPosition(object, at);
        AI_RaiseEvent(object, kEventInit);
        if (start)
        {
            AI_RaiseEvent(object, kEventStart);
        }
        return object;
    }
    // A weapon whose damage word (byte 112) is the value.
    OBJ_GameObject* MakeWeapon(std::int32_t damage)
    {
        OBJ_GameObject* weapon = QuietActor(Weapon::kModel);
        setVar<std::int32_t>(weapon, "mi_ThrowDamage", damage);
        return weapon;
    }
    static AI_Instance* Block(OBJ_GameObject* pouncer) { return AI_InstanceOfObject(pouncer); }
    static std::int32_t Flags(OBJ_GameObject* pouncer) { return Get(Block(pouncer), P::mi_Flags); }
    static std::int32_t Mode(OBJ_GameObject* pouncer) { return Get(Block(pouncer), P::mi_Mode); }
    static std::int32_t Cell(const MATH_Vector& at) { return AI_Grid_GetCellAtPoint(&at); }
    static void SetCell(const MATH_Vector& at, std::int32_t value) { AI_Grid_SetCellAtPoint(&at, value); }
    // Track 2 of the Pouncer runs the behaviour (its own functions resolved by key).
    static bool Runs(OBJ_GameObject* pouncer, P::Behaviour behaviour)
    {
        return Block(pouncer)->tracks[2].function == P::BehaviourFunction(behaviour);
    }
    static void RunBehaviour(OBJ_GameObject* pouncer, P::Behaviour behaviour)
    {
        Block(pouncer)->tracks[2].function = P::BehaviourFunction(behaviour);
    }
    // Frames while the Pouncer lurks, as long as its every-eleventh-frame arrival check may take whatever the
    // frame counter and the object's address: 14 frames, since the 8-bit counter's wrap stretches one gap
    // by 256 % 11.
    void LurkUntilItLeaps(OBJ_GameObject* pouncer)
    {
        for (int i = 0; i < 11 + 256 % 11 && Runs(pouncer, P::Behaviour::Lurk); ++i)
        {
            Frame();
        }
    }
    // The current action plays items with these flags (the item flags the Pouncer senses).
    void PlayItem(OBJ_GameObject* pouncer, std::uint8_t flags, std::uint16_t bits = 0)
    {
        kits[pouncer]->Play({{flags, bits}}, 0);
    }
    void EndAction(OBJ_GameObject* pouncer) { kits[pouncer]->EndAction(); }
    // One track function run on the Pouncer alone, as its frame would run it.
    static int RunTrack(OBJ_GameObject* pouncer, int (*track)())
    {
        AI_ProcedureScope scope(pouncer, Block(pouncer));
        return track();
    }
    // The view's camera looks at the point 9 units above the puppet, or away from it.
    void CameraSeesLookout(bool sees)
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(puppet, &at);
        at.z += 9.0f;
        MATH_Matrix& p = context->camera.placement;
        const float back = sees ? -5.0f : 5.0f;
        p.m[3][0] = at.x + back * p.m[2][0];
        p.m[3][1] = at.y + back * p.m[2][1];
        p.m[3][2] = at.z + back * p.m[2][2];
        DISP_Camera_ComputeViewMatrix(&context->camera);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> CameraRequests() const
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const AI_Message& m : Camera::RequestLog())
        {
            out.emplace_back(m.id, m.i1);
        }
        return out;
    }

    OBJ_GameObject* puppet = nullptr;
    std::int32_t bloodWas = 0;
    std::map<OBJ_GameObject*, std::unique_ptr<TestActionKit>> kits;
    std::unique_ptr<DISP_DisplayContext> context;
    PuppetRows puppetAnswers{kInfoAlliedType};

private:
    void MakeView()
    {
        context = std::make_unique<DISP_DisplayContext>();
        context->screenWidth = 640;
        context->screenHeight = 480;
        DISP_Camera_Init(&context->camera);
        context->camera.viewWidthFraction = 1.0f;
        context->camera.viewHeightFraction = 1.0f;
        context->camera.fieldOfView = 1.0f;
        context->projection = {0, 1.0f, 0.75f, 0};
        DISP_Camera_ComputeProjection(&context->projection, &context->camera, 640, 480);
        // The world's first view, which the projection of view 0 reads.
        World()->views[0].context = context.get();
        CameraSeesLookout(false);
    }
};

} // namespace pouncer_scene
