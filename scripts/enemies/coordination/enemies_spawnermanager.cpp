/*
 * Drives a group of spawners as one source of waves, with all its state in the manager's instance
 * variables and the mi_Flags word. bhv_Init counts the spawners, and the group loops depend on
 * that count, so it has to run before bhv_Start, which picks a wave size and a current spawner.
 * fn_Start and fn_Stop swap the handler on track 2 between bhv_Manage and bhv_Stop. While managed,
 * the group's sums of live children, kills and available spawns are held against the limits before
 * RequestWave offers the wave to the current spawner. The messages start, stop or save the manager
 * from outside that loop.
 */
#include "scripts/enemies/coordination/enemies_spawnermanager.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/enemies_spawner_shared.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/objects/objects.h"

namespace scripts::Enemies_SpawnerManager
{
namespace
{
constexpr std::int32_t kNoKey = -1;
constexpr std::uint32_t kRecordedFlag = 0x1000;
constexpr std::int32_t kDeactivated = 0x400000;
// Large enough that the room test in bhv_Manage fails for any ordinary alive limit, so a group
// without spawners never looks as if it had space.
constexpr std::int32_t kNoSpawnersAlive = 999999;
// As an availability this means no bound, and fni_ChooseWaveSize then skips its cap. As a kill
// count it reaches every kill limit up to 9999.
constexpr std::int32_t kNoSpawnersCount = 9999;
constexpr std::int32_t kMostAttempts = 5;
constexpr float kStopWait = 10.0f;
constexpr std::int32_t kMsgCommand = 7;
constexpr std::int32_t kCommandSave = 1;
constexpr std::int32_t kMsgWake = 110;
constexpr std::int32_t kMsgStop = 111;

// The enumerators index the KeySpec list in Keys(), so both must keep the same order; kKeyCount
// stays last because it sizes the cache.
enum KeyIndex
{
    kManageFn,
    kStopFn,
    kCombatManager,
    kFightManager,
    kGameState,
    kRoster,
    kKeyCount,
};

// The cache is built on the first call and refreshed on every call. Ask through this function each
// time: a reference kept from an earlier call would skip the refresh.
KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Function, kManageKey}, KeySpec{type::Function, kStopKey},
         KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, Enemies_FightManager::kObjectKey},
         KeySpec{type::Object, kGameStateKey}, KeySpec{type::Object, IO_Manager::kObjectKey}});
    keys.Refresh();
    return keys;
}

// Clearing comes before setting, so a bit named in both masks ends up set. Flags 0x3 with clear
// 0x7 and set 0x4 become 0x4.
void ChangeFlags(AI_Instance* self, std::int32_t clear, std::int32_t set)
{
    Set(self, mi_Flags, (Get(self, mi_Flags) & ~clear) | set);
}

// The entries the group's loops visit: 0 to the spawner count, at most the twelve.
std::int32_t Listed(const AI_Instance* self)
{
    // The bound matters because bhv_Init adds to the stored count: seven spawners initialised
    // twice give 14, and the loops still end at entry 12. A negative count visits nothing.
    const std::int32_t count = Get(self, mi_SpawnerCount);
    return count < 0 ? 0 : count > static_cast<std::int32_t>(kSpawners) ? static_cast<std::int32_t>(kSpawners) : count;
}

// The count is the number of filled entries, yet the walk takes that many from index 0, so the
// list has to be filled from the front without gaps. With entries A, none, B the count is 2 and B
// is not visited.
template <class F> void ForEachListed(const AI_Instance* self, F&& f)
{
    for (std::int32_t i = 0; i < Listed(self); ++i)
    {
        if (const ObjRef spawner = GetAt(self, mao_Spawners, i); spawner != kNoObject)
        {
            f(spawner);
        }
    }
}

// Registering in bhv_Start and unregistering in bhv_Release both depend on this switch of the game
// state, which is read afresh each time.
bool RosterPresent()
{
    return Get(GameStateOf(Keys()[kGameState]), kRosterPresent) != 0;
}

// Has the shape GroupSum expects of its callback, so fni_GetAvailableCount can pass it directly.
std::int32_t Available(ObjRef spawner)
{
    std::int32_t available = 0;
    Enemies_Spawner::fni_Manager_GetAvailable(spawner, &available);
    return available;
}

// The sum over the listed spawners; without spawners the given value, and with bounded set also
// once one spawner answers -1 (no bound).
std::int32_t GroupSum(ObjRef manager, std::int32_t none, std::int32_t (*each)(ObjRef), bool bounded = false)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_SpawnerCount) <= 0)
    {
        return none;
    }
    std::int32_t sum = 0;
    bool unbounded = false;
    ForEachListed(self,
                  [&](ObjRef spawner)
                  {
                      const std::int32_t value = each(spawner);
                      // One -1 makes the whole group unbounded, but the walk still asks the
                      // remaining spawners. With bounded set, answers of 3, -1 and 4 return the
                      // given value, not 6.
                      unbounded = unbounded || (bounded && value == -1);
                      sum = WrappingSum(sum, value);
                  });
    return unbounded ? none : sum;
}

// A countdown by the frame time: true while it still runs.
bool StillRuns(AI_Instance* self, Var<float> timer)
{
    // The stored time never drops below 0. With 0.05 left and frames of 0.03 the first call stores
    // 0.02 and returns true, the second stores 0 and returns false. A timer already at 0 also
    // returns false, so callers for whom 0 means off test for a positive value first.
    const float left = Get(self, timer) - AI_Time_GetFrameTime();
    Set(self, timer, left > 0.0f ? left : 0.0f);
    return left > 0.0f;
}

bool ManagersFull()
{
    std::int32_t combatFull = 0;
    Combat_Manager::fni_IsFull(Keys()[kCombatManager], &combatFull, 1);
    std::int32_t fightFull = 0;
    Enemies_FightManager::fni_IsFull(Keys()[kFightManager], &fightFull);
    return combatFull != 0 || fightFull != 0;
}

// Up to five offers of the wave; a refused rest goes to the spawner selected after the refusal.
void RequestWave(ObjRef manager, AI_Instance* self, std::int32_t wave)
{
    // With a wave of 5 of which the current spawner refuses 2, the next attempt offers just those
    // 2. The limit on attempts ends the loop when the selection keeps returning a spawner that
    // refuses.
    for (std::int32_t attempt = 0; attempt < kMostAttempts; ++attempt)
    {
        const ObjRef current = Get(self, mo_CurrentSpawner);
        if (current == kNoObject)
        {
            break;
        }
        std::int32_t ready = 0;
        Enemies_Spawner::fni_IsManagerReady(current, &ready);
        // A spawner that is not ready holds the wave back only while the main actor is outside its
        // volume. This return leaves the request timer unset, so bhv_Manage may try again on the
        // next frame; the breaks below lead to the random pause instead.
        if (Get(self, mi_ActorInCurrent) == 0 && ready == 0)
        {
            return;
        }
        std::int32_t refused = 0;
        Enemies_Spawner::fn_Manager_RequestGeneration(current, &refused, wave);
        wave = refused;
        if (refused <= 0)
        {
            break;
        }
        fn_SelectCurrentSpawner(manager);
    }
    // While this pause runs bhv_Manage returns early, so the wave timer and the kill limit check
    // wait as well.
    Set(self, mf_RequestTimer, AI_Rand_Float(Get(self, mf_RequestDelayMin), Get(self, mf_RequestDelayMax)));
}

// The start word is compared first. If the start and stop words match the same message, that
// message can start the manager but never stop it.
void OnMessage(ObjRef manager, AI_Instance* self, const AI_Message& message)
{
    // fn_Stop clears kRunning at once, so a start message that arrives during the stop's wait is
    // accepted and resumes the waves.
    const bool running = (Get(self, mi_Flags) & kRunning) != 0;
    if (Enemies_Spawner::MessageMatches(Get(self, mi_StartMessage), message))
    {
        if (!running)
        {
            fn_Start(manager);
        }
    }
    else if (Enemies_Spawner::MessageMatches(Get(self, mi_StopMessage), message))
    {
        if (running)
        {
            fn_Stop(manager);
        }
    }
    else if (message.id == kMsgCommand && message.i1 == kCommandSave)
    {
        MemSave(manager);
    }
}
} // namespace

// The running state is read again for each message, so a start and a stop that arrive in the same
// frame both take effect.
int bhv_Messages()
{
    const ObjRef manager = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject, [&](const AI_Message& message) { OnMessage(manager, self, message); });
    return kGoOn;
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    // kStopped and kKillLimitReached are not in the clear mask and keep whatever value they had.
    ChangeFlags(self, kRunning | kStopping | 0x8, kIdle);
    const std::int32_t key = Get(self, mi_InstanceKey);
    // These checks only report; initialisation goes on. Without a key MemSave returns before it
    // touches a record.
    if (key == kNoKey)
    {
        Diag_Hook("Enemies_SpawnerManager::bhv_Init: the manager has no instance key");
    }
    else if (AI_Obj_GetKey(AI_CurObject) != key)
    {
        Diag_Hook("Enemies_SpawnerManager::bhv_Init: the instance key is not the manager's own key");
    }
    if (!AI_Obj_TestExtendedFlags(AI_CurObject, kRecordedFlag))
    {
        Diag_Hook("Enemies_SpawnerManager::bhv_Init: the manager lacks extended flag 0x1000");
    }
    // Increased, not reset: a second initialisation counts the spawners again.
    std::int32_t count = Get(self, mi_SpawnerCount);
    // All twelve entries are scanned here, since the count that bounds the other loops is just
    // being worked out.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kSpawners); ++i)
    {
        count = WrappingSum(count, GetAt(self, mao_Spawners, i) != kNoObject ? 1 : 0);
    }
    Set(self, mi_SpawnerCount, count);
    // This size is provisional: bhv_Start replaces it with one capped by what the spawners have
    // available. The wave timer set below it stays in force.
    Set(self, mi_WaveSize, AI_Rand_Int(Get(self, mi_WaveMin), Get(self, mi_WaveMax)));
    Set(self, mf_WaveTimer, AI_Rand_Float(Get(self, mf_WaveDelayMin), Get(self, mf_WaveDelayMax)));
    return kGoOn;
}

int bhv_Start()
{
    const ObjRef manager = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    // A roster value of -1 keeps the manager out of the roster even when there is one.
    if (RosterPresent() && Get(self, mi_RosterValue) != -1)
    {
        IO_Manager::fn_RegisterIO(Keys()[kRoster], manager, Get(self, mi_RosterValue));
    }
    // The order matters: the availability caps the wave size, and fn_Start comes last so that the
    // first managed frame already finds a size and, if one qualifies, a current spawner.
    std::int32_t available = 0;
    fni_GetAvailableCount(manager, &available);
    std::int32_t wave = 0;
    fni_ChooseWaveSize(manager, &wave, available);
    Set(self, mi_WaveSize, wave);
    fn_SelectCurrentSpawner(manager);
    if (Get(self, mi_AutoStart) != 0)
    {
        fn_Start(manager);
    }
    return kGoOn;
}

int bhv_Release()
{
    const ObjRef manager = RefOf(AI_CurObject);
    MemSave(manager);
    if (RosterPresent())
    {
        IO_Manager::fn_UnregisterIO(Keys()[kRoster], manager);
    }
    return kGoOn;
}

int bhv_Manage()
{
    const ObjRef manager = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* object = AI_CurObject;
    // This countdown stands before every early return, so a delayed raise of the alive limit
    // arrives on time even while the waves are held back. Clearing the pending amount keeps it
    // from being added twice.
    if (Get(self, mf_AliveLimitTimer) > 0.0f && !StillRuns(self, mf_AliveLimitTimer))
    {
        Set(self, mi_AliveLimit, WrappingSum(Get(self, mi_AliveLimit), Get(self, mi_PendingAliveLimit)));
        Set(self, mi_PendingAliveLimit, 0);
    }
    // Nothing below runs until the delay is over, and the spawners are then attached once. A delay
    // of 0 skips the attaching altogether.
    if (Get(self, mf_AttachDelay) > 0.0f)
    {
        if (StillRuns(self, mf_AttachDelay))
        {
            return kGoOn;
        }
        fn_Spawners_Attach(manager);
    }
    if (Get(self, mf_RequestTimer) > 0.0f && StillRuns(self, mf_RequestTimer))
    {
        return kGoOn;
    }
    if (ManagersFull())
    {
        // Being full can last many frames, so the report is thinned out while the return applies
        // on each of them.
        if (AI_Flow_EveryEleventhFrame(object) != 0)
        {
            Diag_Hook("Enemies_SpawnerManager::bhv_Manage: the combat or fight manager is full");
        }
        return kGoOn;
    }
    // Between these frames the current spawner can be a few frames old. The branches below that
    // cannot wait make the calls themselves.
    if (AI_Flow_EveryFifthFrame(object) != 0)
    {
        fn_SelectCurrentSpawner(manager);
        fn_Progress_Check(manager);
        fn_Spawners_ShareUsed(manager);
    }
    if (Get(self, mo_CurrentSpawner) == kNoObject)
    {
        return kGoOn;
    }
    std::int32_t live = 0;
    std::int32_t kills = 0;
    std::int32_t available = 0;
    fni_GetAliveCount(manager, &live);
    fni_GetKillCount(manager, &kills);
    fni_GetAvailableCount(manager, &available);
    const std::int32_t limit = Get(self, mi_KillLimit);
    // A limit of 0 or less means none. The progress check runs first, because this may not be a
    // fifth frame and the messages due at the final count would otherwise be lost. The spawners
    // are told to stop before the manager leaves this track.
    if (limit > 0 && kills >= limit)
    {
        fn_Progress_Check(manager);
        fn_Spawners_SendId(manager, kMsgStop);
        fn_Stop(manager);
        return kGoOn;
    }
    if (available == 0)
    {
        fn_SelectCurrentSpawner(manager);
        return kGoOn;
    }
    const std::int32_t wave = Get(self, mi_WaveSize);
    // Live actors and the coming wave must fit under the limit together: with an alive limit of 8
    // and a wave of 3, five live ones leave room and six do not. The sums are widened to 64 bits
    // so that extreme settings cannot overflow.
    const bool room = static_cast<std::int64_t>(live) <= static_cast<std::int64_t>(Get(self, mi_AliveLimit)) - wave;
    // Live actors count as kills still to come, so the group does not produce more than the limit
    // needs. With a limit of 20, a wave of 3 and 5 alive, 12 kills allow the request (20) and 13
    // block it (21).
    const bool underLimit = limit <= 0 || static_cast<std::int64_t>(wave) + live + kills <= limit;
    if (room && underLimit && wave > 0)
    {
        RequestWave(manager, self, wave);
    }
    // The size stays the same until this timer ends, so one size can be requested several times,
    // with the request pause between. The timer runs whether or not a wave was asked for on this
    // frame.
    if (StillRuns(self, mf_WaveTimer))
    {
        return kGoOn;
    }
    std::int32_t next = 0;
    fni_ChooseWaveSize(manager, &next, available);
    Set(self, mi_WaveSize, next);
    Set(self, mf_WaveTimer, AI_Rand_Float(Get(self, mf_WaveDelayMin), Get(self, mf_WaveDelayMax)));
    return kGoOn;
}

int bhv_Stop()
{
    AI_Instance* self = AI_CurInstance;
    if ((Get(self, mi_Flags) & kStopping) == 0)
    {
        return kGoOn;
    }
    std::int32_t special = 0;
    camera::fnb_IsNonPlayableWorld(Keys()[kGameState], &special);
    // The timer is tested first, so it counts down on every call. A non-zero answer about the
    // world ends the wait at once.
    if (StillRuns(self, mf_StopTimer) && special == 0)
    {
        return kGoOn;
    }
    Set(self, mf_StopTimer, 0.0f);
    // Setting kIdle is what makes MemSave stop recording the manager as running. Clearing
    // kKillLimitReached lets fn_Progress_Check work again after a restart.
    ChangeFlags(self, kRunning | kStopping | 0x8 | 0x10 | kKillLimitReached | 0x80, kIdle | kStopped);
    AI_Flow_SwitchTrack(2, nullptr);
    return kGoOn;
}

int bhv_Save()
{
    MemSave(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_Start(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self || (Get(self, mi_Flags) & kRunning) != 0)
    {
        return;
    }
    // Taking over track 2 and clearing kStopping abandons a stop that is still waiting. The old
    // stop time needs no reset, since fn_Stop writes it anew.
    AI_Flow_SwitchTrack(2, Keys().Function(kManageFn));
    ChangeFlags(self, kIdle | kStopping | 0x8, kRunning);
}

// Ends only the manager's own waves. The spawners are not told here; bhv_Manage sends them the
// stop message itself when the kill limit is reached.
void fn_Stop(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self || (Get(self, mi_Flags) & kRunning) == 0)
    {
        return;
    }
    ChangeFlags(self, kIdle | kRunning | 0x8, kStopping);
    Set(self, mf_StopTimer, kStopWait);
    AI_Flow_SwitchTrack(2, Keys().Function(kStopFn));
}

// Running until the stop track has ended: a manager saved while it stops still counts as running.
void MemSave(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t key = Get(self, mi_InstanceKey);
    if (!self || key == kNoKey)
    {
        return;
    }
    // AI_InstRec_SetValue takes no key, so the record has to be found or attached immediately
    // before it.
    if (!AI_InstRec_Find(key))
    {
        AI_InstRec_Attach(key);
    }
    // Flags of 0x44, stopping with the kill limit reached, have kIdle clear and are saved as
    // 0x50000000.
    const std::int32_t flags = Get(self, mi_Flags);
    AI_InstRec_SetValue(((flags & kIdle) == 0 ? kSavedRunning : 0) |
                        ((flags & kKillLimitReached) != 0 ? kSavedKillLimit : 0));
}

void fn_AliveLimit_Add(ObjRef manager, std::int32_t amount, float delay)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // The newest delay replaces the running one for the whole pending sum: 2 added with a delay of
    // 5, then 3 with a delay of 1, join together as 5 once the delay of 1 has passed.
    Set(self, mf_AliveLimitTimer, delay);
    if (delay == 0.0f)
    {
        Set(self, mi_AliveLimit, WrappingSum(Get(self, mi_AliveLimit), amount));
    }
    else
    {
        Set(self, mi_PendingAliveLimit, WrappingSum(Get(self, mi_PendingAliveLimit), amount));
    }
}

void fn_Spawners_Attach(ObjRef manager)
{
    Procedure frame(manager, kModel);
    ForEachListed(frame.instance(), [](ObjRef spawner) { Enemies_Spawner::fn_Manager_Attach(spawner); });
}

void fn_Spawners_SendId(ObjRef manager, std::int32_t id)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // Walks all twelve entries, not just the counted ones, so the message does not depend on
    // mi_SpawnerCount.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kSpawners); ++i)
    {
        if (OBJ_GameObject* spawner = ObjectOf(GetAt(self, mao_Spawners, i)))
        {
            AI_Msg_SendId(spawner, id, 0);
        }
    }
}

// Setting the spawner that is already current would overwrite the previous one with it, which is
// why fn_SelectCurrentSpawner compares first.
void fn_SetCurrentSpawner(ObjRef manager, ObjRef spawner)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mo_PreviousSpawner, Get(self, mo_CurrentSpawner));
    Set(self, mo_CurrentSpawner, spawner);
}

void fn_SelectCurrentSpawner(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* mainActor = AI_GetMainActor();
    ObjRef last = kNoObject;
    for (std::int32_t i = 0; i < Listed(self); ++i)
    {
        const ObjRef spawner = GetAt(self, mao_Spawners, i);
        OBJ_GameObject* object = ObjectOf(spawner);
        if (!object || (AI_Obj_GetControlFlags(object) & kDeactivated) != 0)
        {
            break;
        }
        last = spawner;
        // The first match in list order wins, so the order of the entries decides between
        // overlapping volumes. Without a main actor only the fallback below can choose.
        if (mainActor && AI_Col_IsObjectInBV(object, mainActor) != 0 && Available(spawner) > 0)
        {
            if (!Designates(Get(self, mo_CurrentSpawner), spawner))
            {
                fn_SetCurrentSpawner(manager, spawner);
            }
            Set(self, mi_ActorInCurrent, 1);
            return;
        }
    }
    // The fallback applies only while there is no current spawner, and takes the last one the walk
    // reached. A current spawner is therefore kept after the main actor leaves its volume.
    if (Get(self, mo_CurrentSpawner) == kNoObject && last != kNoObject && Available(last) > 0)
    {
        fn_SetCurrentSpawner(manager, last);
    }
    // With 0 here RequestWave respects the current spawner's own readiness.
    Set(self, mi_ActorInCurrent, 0);
}

void fni_GetAliveCount(ObjRef manager, std::int32_t* out)
{
    *out = GroupSum(manager, kNoSpawnersAlive,
                    [](ObjRef spawner)
                    {
                        std::int32_t children = 0;
                        Enemies_Spawner::fni_GetChildCount(spawner, &children);
                        return children;
                    });
}

void fni_GetKillCount(ObjRef manager, std::int32_t* out)
{
    *out = GroupSum(manager, kNoSpawnersCount,
                    [](ObjRef spawner)
                    {
                        std::int32_t kills = 0;
                        objects::fni_Spawner_GetKillCount(spawner, &kills);
                        return kills;
                    });
}

void fni_GetAvailableCount(ObjRef manager, std::int32_t* out)
{
    *out = GroupSum(manager, kNoSpawnersCount, Available, true);
}

void fni_ChooseWaveSize(ObjRef manager, std::int32_t* out, std::int32_t cap)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t wave = AI_Rand_Int(Get(self, mi_WaveMin), Get(self, mi_WaveMax));
    // With a minimum of 2 and a maximum of 6 the draw is 2 to 5; a cap of 3 turns a 5 into 3, and
    // a cap of 0 gives 0.
    if (cap != kNoSpawnersCount && wave > cap)
    {
        wave = cap;
    }
    // A size of 0 is reported but still handed out. bhv_Manage requests nothing for it and draws
    // again when the wave timer ends.
    if (wave == 0)
    {
        Diag_Hook("There is something wrong in the spawner, we will generate 0 enemies");
    }
    *out = wave;
}

void fn_Spawners_ShareUsed(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t shared = 0;
    ForEachListed(self,
                  [&](ObjRef spawner)
                  {
                      std::int32_t used = 0;
                      Enemies::fni_GetUsed(spawner, &used);
                      // The first non-zero value in list order is taken, then written to all
                      // listed spawners in a second walk: 0, 4 and 7 become 4 for each. If all
                      // answer 0, each gets 0.
                      if (shared == 0)
                      {
                          shared = used;
                      }
                  });
    ForEachListed(self, [&](ObjRef spawner) { objects::fni_SetSecondInt(spawner, shared); });
}

void fn_Progress_Check(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // Once the limit flag is set no further progress messages go out until bhv_Stop clears it. The
    // call that sets it still goes through the thresholds below.
    if (!self || (Get(self, mi_Flags) & kKillLimitReached) != 0)
    {
        return;
    }
    std::int32_t kills = 0;
    fni_GetKillCount(manager, &kills);
    if (Get(self, mi_KillLimit) == kills)
    {
        ChangeFlags(self, 0x10 | kStopped | 0x80, kKillLimitReached);
    }
    for (std::int64_t i = 0; i < kThresholds; ++i)
    {
        // Thresholds must ascend, and 0 ends the list. With thresholds 10 and 5 and 7 kills, the
        // walk returns at the 10 and the 5 is not looked at.
        const std::int32_t threshold = GetAt(self, mai_ProgressThreshold, i);
        if (threshold == 0 || threshold > kills)
        {
            return;
        }
        if (GetAt(self, mai_ProgressDone, i) != 0)
        {
            continue;
        }
        for (std::int64_t j = 0; j < kReceivers; ++j)
        {
            const ObjRef receiver = GetAt(self, mao_ProgressReceivers, {i, j});
            if (receiver == kNoObject)
            {
                continue;
            }
            const std::int32_t kind = GetAt(self, mai_ProgressKind, {i, j});
            AI_Message message;
            AI_Msg_Reset(&message);
            // Kinds 0 and 1 become the wake and stop messages without a parameter. Any other kind
            // travels as the parameter of message 2, so kind 35 is sent as id 2 with i1 35.
            message.id = kind == 0 ? kMsgWake : kind == 1 ? kMsgStop : 2;
            message.i1 = kind == 0 || kind == 1 ? 0 : kind;
            Enemies_Spawner::SendAfter(receiver, &message, GetAt(self, maf_ProgressDelay, {i, j}));
        }
        // Marked even if the receivers are all empty, so receivers filled in later get nothing for
        // this threshold.
        SetAt(self, mai_ProgressDone, i, 1);
    }
}

} // namespace scripts::Enemies_SpawnerManager
