// A CrowMaster's fight scene run by the world's frames: the CrowMaster fixture's floor and managers, a
// puppet main actor of allied type 2 whose answers to the actors' questions come from tables the test
// sets, a camera object whose interaction requests are recorded, the level's object registry with the
// teleport points the test adds, the skeleton channels the set-up reads, the weapon template (its damage
// word 15), the copies' templates and the behaviours the data binds.
#pragma once

#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aiload.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "scripts/enemies/brute/enemies_fxcarrier_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/enemies/crowmaster/crowmaster_model.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_teleportpoint_model.h"
#include "tests/scripts/enemies/coordination/puppet_answers.h"
#include "tests/support/channel_objects.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/fighter_models.h"
#include "tests/support/hand_materials.h"
#include "tests/support/script_test_models.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace crowmaster_scene
{
using namespace crowmaster_fixture;
using namespace puppet_answers;

inline constexpr std::uint32_t kCameraKey = 0xCC000403;
inline constexpr std::uint32_t kFighterBit = 32;
// The soul figure's and the grabbed object's models, under the keys the CrowMaster knows them by.
inline constexpr ModelDescription kSoul =
    fighter_models::Bare("CrowMasterSoulStandIn", 0x13015B58, kOwnVariablesFirst + 0xC70);
inline constexpr ModelDescription kGrabbed =
    fighter_models::Bare("GrabbedStandIn", 0x130140A7, kOwnVariablesFirst + 0xC71);
inline constexpr auto kPointLevel = scripts::VarOf<std::int32_t>(scripts::IO_TeleportPoint::kVars, "mi_Level");

class CrowMasterScene : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        extraModels.insert(extraModels.end(),
                           {&scene_models::kReceiver, &scripts::IO_Manager::kModel, &scripts::IO_TeleportPoint::kModel,
                            &scripts::Weapon::kModel, &Enemies_Spawner::kModel, &Enemies_FXCarrier::kModel, &kSoul,
                            &kGrabbed});
        extraKeys.insert(extraKeys.end(), {scripts::IO_Manager::kObjectKey, kCameraKey});
        puppetModel = &scene_models::kReceiver;
        CrowMasterTest::SetUp();
        UseTestWorld();
        for (const std::uint32_t byte : {44u, 216u, 224u})
        {
            Set(universe, scripts::Var<std::int32_t>{byte}, 1);
        }
        Puppet()->identityFlags |= kFighterBit;
        OBJ_GameObject* camera = Actor(scene_models::kReceiver, false);
        g_puppet.recorder = RefOf(camera);
        MapObject(kCameraKey, camera);
        io = Actor(scripts::IO_Manager::kModel, false);
        MapObject(scripts::IO_Manager::kObjectKey, io);
        SetUpCrowMaster();
    }
    void TearDown() override
    {
        // The souls play on the template's kit: they are freed (as the game's frame frees the destroyed
        // objects) before it goes, once the CrowMaster's own records are off it.
        if (soulKit)
        {
            if (OBJ_GameObject* soul = ObjectOf(Get(Block(), C::mo_Soul)))
            {
                Set(Block(), C::mo_Soul, kNoObject);
                AI_Obj_Destroy(soul);
            }
            kit.reset();
            channels.reset();
            AI_Obj_ClearDestroyedList();
            soulKit.reset();
        }
        channels.reset();
        CrowMasterTest::TearDown();
    }
    // The CrowMaster's data: its skeleton's channels, its behaviours, the weapon and the copies' templates.
    void SetUpCrowMaster()
    {
        std::vector<std::pair<int, OBJ_GameObject*>> list;
        for (const int id : {2, 3, 8, 10, 29, 30, 40})
        {
            list.emplace_back(id, id == 3 ? BodyPart() : Plain());
        }
        channels = std::make_unique<ChannelObjects>(object, list);
        Set(Block(), C::mfn_Bhv_Approach, FunctionWord(C::kApproachKey));
        Set(Block(), C::mfn_Bhv_Navigation, FunctionWord(C::kNavigationKey));
        Set(Block(), C::mfn_Bhv_Combat, FunctionWord(C::kCombatKey));
        Set(Block(), C::mfn_Bhv_Death, FunctionWord(C::kDeathKey));
        Set(Block(), C::mo_Weapon_Template, RefOf(WeaponTemplate(15)));
        Set(Block(), C::mo_Clothing_Skirt_Template, RefOf(Plain()));
        Set(Block(), C::mo_FX_Template_Robe_Smoke, RefOf(Plain()));
        Set(Block(), C::mo_FX_Template_RobeSmokeTrail, RefOf(Plain()));
        for (const auto& t : C::kSoftBodyTemplates)
        {
            Set(Block(), t, RefOf(Plain()));
        }
        AI_Obj_SetPosition(object, {12.0f, 0.5f, 0.0f});
        AI_Obj_SetSightAndUp(object, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    }
    // The soul figure's template: of its model, with an action kit and channels 3 (a body part) and 30 of its
    // own, which its duplicates copy.
    OBJ_GameObject* SoulTemplate()
    {
        OBJ_GameObject* soul = Template(kSoul, OBJ_ID_ANIMATED);
        soulKit = std::make_unique<TestActionKit>(soul);
        soulKit->Play({{0, 0}}, 0);
        soulKit->PlayTrack(100, 0.0f);
        GiveSkeleton(soul, {{3, Plain(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL)}, {30, Plain()}});
        Set(Block(), C::mo_Soul_Template, RefOf(soul));
        return soul;
    }
    // A template of the model, its own tracks stopped: its copies run the model with the template's values.
    OBJ_GameObject* Template(const ModelDescription& model, std::uint32_t extraFlags = 0)
    {
        OBJ_GameObject* made = Actor(model, false, OBJ_ID_AI | extraFlags);
        for (AI_Track& track : AI_InstanceOfObject(made)->tracks)
        {
            track = {};
        }
        return made;
    }
    // A weapon whose data gives it the damage word: its copies take the value with the data's others.
    OBJ_GameObject* WeaponTemplate(std::int32_t damage)
    {
        OBJ_GameObject* weapon = Template(scripts::Weapon::kModel);
        AI_Instance* block = AI_InstanceOfObject(weapon);
        Set(block, scripts::Weapon::mi_ThrowDamage, damage);
        // The initial values as the data gives them, kept whole.
        const std::uint32_t size = block->model->variables->blockSize;
        MEM_Free(block->initCopy);
        block->initCopy = static_cast<std::uint8_t*>(AI_Alloc(size));
        std::memcpy(block->initCopy, block->live, size);
        block->initCopySize = size;
        block->initCompressed = 0;
        return weapon;
    }
    // A teleport point of the level at the place, in the level's object registry.
    OBJ_GameObject* Point(std::int32_t level, const MATH_Vector& at)
    {
        OBJ_GameObject* point = Actor(scripts::IO_TeleportPoint::kModel, false);
        Set(AI_InstanceOfObject(point), kPointLevel, level);
        AI_Obj_SetPosition(point, at);
        scripts::IO_Manager::fn_AddTypedIO(RefOf(io), 17, RefOf(point));
        return point;
    }
    // The CrowMaster set up as a spawner would (allied type 1) and started.
    void SetUpAndStart(std::int32_t fight = C::kFightLevels)
    {
        Set(Block(), C::mi_AlliedType, 1);
        Init(fight);
        Start();
    }
    // Frames until the state is reached (at most the count); whether it was.
    bool FramesUntilState(std::int32_t state, int count, float seconds = 1.0f / 60.0f)
    {
        for (int i = 0; i < count && Get(Block(), C::mi_State) != state; ++i)
        {
            Frame(seconds);
        }
        return Get(Block(), C::mi_State) == state;
    }
    // Frames of the seconds, each ending the action that plays, until the state is reached (at most the
    // count); whether it was.
    bool EndingFramesUntilState(std::int32_t state, int count, float seconds)
    {
        for (int i = 0; i < count && Get(Block(), C::mi_State) != state; ++i)
        {
            kit->EndAction();
            Frame(seconds);
        }
        return Get(Block(), C::mi_State) == state;
    }
    // Frames of a tenth of a second, each ending the action that plays, until the CrowMaster is destroyed
    // (at most the count); whether it was.
    bool EndingFramesUntilDestroyed(int count)
    {
        for (int i = 0; i < count && !AI_Obj_WasDestroyed(object); ++i)
        {
            kit->EndAction();
            Frame(0.1f);
        }
        return AI_Obj_WasDestroyed(object);
    }
    // From the start to the fight's stance with a layout slot, the puppet 7 units away.
    bool WalkIntoTheFight()
    {
        AI_Obj_SetPosition(Puppet(), {5.0f, 0.5f, 0.0f});
        for (int i = 0; i < 60 && Track2() != Behaviour(C::mfn_Bhv_Combat); ++i)
        {
            if (AI_Act_GetAction(object) == 91 || AI_Act_GetAction(object) == 42)
            {
                kit->EndAction();
            }
            if (Get(Block(), C::mi_State) == 14)
            {
                AI_Obj_SetPosition(object, {7.5f, 0.5f, 0.0f});
            }
            Frame();
        }
        return FramesUntilState(51, 20);
    }
    // The messages of the id the receiver was sent since the test began, delivered by the frames.
    std::vector<AI_Message> ReceivedBy(OBJ_GameObject* receiver, std::int32_t id) const
    {
        std::vector<AI_Message> out;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == receiver && r.message.id == id)
            {
                out.push_back(r.message);
            }
        }
        return out;
    }
    // An animation event of the CrowMaster's own (message 2) with its event number and second integer.
    void Event(std::int32_t number, std::int32_t second = 0)
    {
        AI_Message m{};
        m.id = 2;
        m.i1 = number;
        m.i2 = second;
        AI_Msg_Send(object, &m);
    }
    // A hurt message from the sender: type and strength, zone 3, flags, damage, hit at the CrowMaster.
    void Hurt(ObjRef sender, std::int32_t type, float damage, std::int32_t strength = 0, std::int32_t flags = 0)
    {
        AI_Message m{};
        m.id = 1;
        m.sender = sender;
        m.i1 = type | (strength << 8) | (3 << 11);
        m.i2 = flags;
        m.f1 = damage;
        m.vec1 = PositionOf(me);
        AI_Msg_Send(object, &m);
    }

    // A body part whose visual shows six graphic objects of one element each, of the material module's own.
    OBJ_GameObject* BodyPart()
    {
        OBJ_GameObject* part = Plain(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
        MAT_Level levels[6]{};
        MAT_Material* subs[6]{};
        for (int n = 0; n < 6; ++n)
        {
            subs[n] = TEST_NewMaterial(&levels[n], 1);
        }
        MAT_MaterialList* list = TEST_NewMaterialList({&subs[0]->header, &subs[1]->header, &subs[2]->header,
                                                       &subs[3]->header, &subs[4]->header, &subs[5]->header});
        DISP_GraphicObject* own = DISP_MaterialDuplicate(&list->header);
        TEST_FreeMaterial(&list->header);
        for (MAT_Material* sub : subs)
        {
            TEST_FreeMaterial(&sub->header);
        }
        DISP_RetainGraphicObject(own);
        part->base->visual->material = own;
        return part;
    }
    // The graphic objects of the part whose element 0 is hidden.
    static std::vector<int> HiddenGraphicObjects(const OBJ_GameObject* part)
    {
        std::vector<int> hidden;
        const MAT_MaterialList* list = part ? MAT_AsList(part->base->visual->material) : nullptr;
        for (int n = 0; list && n < list->count; ++n)
        {
            const MAT_Material* material = MAT_AsMaterial(list->subMaterials[n]);
            if (material && material->levels && (material->levels->flags & MAT_LEVEL_DISABLED) != 0)
            {
                hidden.push_back(n);
            }
        }
        return hidden;
    }
    // The fight manager's mode bits of the CrowMaster (0 while it is not listed there).
    std::int32_t FightModeBits() const
    {
        AI_Instance* fight = AI_InstanceOfObject(fightObject);
        for (std::int32_t i = 0; i < 14; ++i)
        {
            if (ObjectOf(GetAt(fight, Enemies_FightManager::mao_Actors, i)) == object)
            {
                return ModeBits(i);
            }
        }
        return 0;
    }
    // Whether the combat manager lists the CrowMaster among its enemies.
    bool InCombat() const
    {
        bool listed = false;
        for (std::int64_t i = 0; i < mao_Enemies.count; ++i)
        {
            listed |= GetAt(Self(), mao_Enemies, i) == me;
        }
        return listed;
    }
    // The interactions of the number the camera object was asked for.
    static std::int32_t CameraInteractions(std::int32_t number)
    {
        return static_cast<std::int32_t>(g_puppet.Recorded(number));
    }

    OBJ_GameObject* io = nullptr;
    std::unique_ptr<ChannelObjects> channels;
    std::unique_ptr<TestActionKit> soulKit;
    PuppetRows answers;
};

} // namespace crowmaster_scene
