// What the two turnable lever models share: activation, turning speed, the turn step with its limits,
// quarter stops and slaves, the turn permission, release, the values they send, the common tracks and the
// saved value and vector. Each model gives its layout (its variables' places, keys and the switches for
// what it does differently); every function runs over that layout in the lever's own frame.
#pragma once

#include "engine/ai/aitypes.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

#include <cstdint>
#include <span>

namespace scripts::objects::lever
{

inline constexpr std::int32_t kHeld = 0x01;
inline constexpr std::int32_t kMoving = 0x02;
inline constexpr std::int32_t kAtStop = 0x04;
inline constexpr std::int32_t kAtMax = 0x08;
inline constexpr std::int32_t kAtMin = 0x10;
inline constexpr std::int32_t kLocked = 0x20;

// The last stop angle before the first quarter stop is known.
inline constexpr float kStopUnknown = -1000.0f;
inline constexpr float kQuarterTurn = 1.570796f;
inline constexpr float kFullTurn = 6.283185f;
// The slots of a layout's function cache.
inline constexpr std::size_t kWatch = 0;
inline constexpr std::size_t kActivation = 1;
inline constexpr std::size_t kRemoval = 2;

struct Layout
{
    const ModelDescription* model;
    std::int32_t ioType;
    // The model's cache of its movement watch, activation timer and removal function, in that order.
    KeyCache<3>& (*functions)();
    // The model's own part of a movement start, after its sound: step tables or a plain step value.
    void (*movementStart)(ObjRef lever, std::int32_t value);
    // The model's save (7/1 and removal) and the packing of its saved value.
    void (*save)(ObjRef lever);
    std::int32_t (*pack)(const AI_Instance* self);
    void (*unpack)(AI_Instance* self, std::int32_t value);
    // The model's step-table switch (messages 2/712 on and 2/713 off); null when it has none.
    void (*stepMessages)(ObjRef lever, std::int32_t on);
    // Switches: a quarter stop forces the next step; a release while moving is reported as 4321 and other
    // limit actions as the kind (else as the action itself); the event values carry the angle; the
    // announcement waits 0.1 s; every turn step reports the angle to the GPs; the end of a release's
    // movement goes to the music only when it was moving. The texts go to the hook on message 7/5 and on
    // a slave turn of unknown kind.
    bool forceStepAfterStop;
    bool limitValueIsKind;
    bool valuesCarryAngle;
    bool announceDelayed;
    bool reportsTurns;
    bool endRowOnlyWhenMoving;
    // Announce after a restore only when a vector came back (with any nonzero setting), else when the
    // setting is 1.
    bool announceAfterVector;
    const char* leaveText;
    const char* unknownFollowText;

    // forceStep is read only with forceStepAfterStop.
    Var<float> maxAngle, delta, minAngle, targetAngle, lastStopAngle, angle, slaveFactor, activationTime,
        activationDelay;
    Var<std::int32_t> flags, forceStep, interactive, ioId, limitMessagesOn, eventObjectCount, announceOnLoad,
        activationMessagesOn, soundGroup, soundAsMusic, owner, freeRotation, lockAtLimit, quarterMode, slaveCount,
        stepValuesOn, stopIOId;
    Var<std::uint32_t> leaveMax, reachMin, reachMax, stop, leaveMin, startPositive, startNegative;
    Var<MATH_Vector> restSight;
    Run<float> eventDelays;
    Run<std::int32_t> actionAtMax, actionAtStop, actionAtMin;
    Run<std::uint32_t> slaves, eventObjects;
};

// The handles of the variables both models name alike; the caller fills the rest.
consteval Layout LayoutOf(std::span<const VarRow> v, const ModelDescription& model)
{
    Layout l{};
    l.model = &model;
    l.maxAngle = VarOf<float>(v, "mf_MaxAngle");
    l.delta = VarOf<float>(v, "mf_Delta");
    l.minAngle = VarOf<float>(v, "mf_MinAngle");
    l.targetAngle = VarOf<float>(v, "mf_TargetAngle");
    l.lastStopAngle = VarOf<float>(v, "mf_LastStopAngle");
    l.angle = VarOf<float>(v, "mf_Angle");
    l.slaveFactor = VarOf<float>(v, "mf_SlaveFactor");
    l.activationTime = VarOf<float>(v, "mf_ActivationTime");
    l.activationDelay = VarOf<float>(v, "mf_ActivationDelay");
    l.flags = VarOf<std::int32_t>(v, "mi_Flags");
    l.interactive = VarOf<std::int32_t>(v, "mi_Interactive");
    l.ioId = VarOf<std::int32_t>(v, "mi_IOId");
    l.limitMessagesOn = VarOf<std::int32_t>(v, "mi_LimitMessagesOn");
    l.eventObjectCount = VarOf<std::int32_t>(v, "mi_EventObjectCount");
    l.announceOnLoad = VarOf<std::int32_t>(v, "mi_AnnounceOnLoad");
    l.activationMessagesOn = VarOf<std::int32_t>(v, "mi_ActivationMessagesOn");
    l.soundGroup = VarOf<std::int32_t>(v, "mi_SoundGroup");
    l.soundAsMusic = VarOf<std::int32_t>(v, "mi_SoundAsMusic");
    l.owner = VarOf<std::int32_t>(v, "mk_owner");
    l.freeRotation = VarOf<std::int32_t>(v, "mi_FreeRotation");
    l.lockAtLimit = VarOf<std::int32_t>(v, "mi_LockAtLimit");
    l.quarterMode = VarOf<std::int32_t>(v, "mi_QuarterMode");
    l.slaveCount = VarOf<std::int32_t>(v, "mi_SlaveCount");
    l.stepValuesOn = VarOf<std::int32_t>(v, "mi_StepValuesOn");
    l.stopIOId = VarOf<std::int32_t>(v, "mi_StopIOId");
    l.leaveMax = VarOf<std::uint32_t>(v, "ms_LeaveMax");
    l.reachMin = VarOf<std::uint32_t>(v, "ms_ReachMin");
    l.reachMax = VarOf<std::uint32_t>(v, "ms_ReachMax");
    l.stop = VarOf<std::uint32_t>(v, "ms_Stop");
    l.leaveMin = VarOf<std::uint32_t>(v, "ms_LeaveMin");
    l.startPositive = VarOf<std::uint32_t>(v, "ms_StartPositive");
    l.startNegative = VarOf<std::uint32_t>(v, "ms_StartNegative");
    l.restSight = VarOf<MATH_Vector>(v, "mv_RestSight");
    l.eventDelays = RunOf<float>(v, "maf_EventDelays");
    l.actionAtMax = RunOf<std::int32_t>(v, "mai_ActionAtMax");
    l.actionAtStop = RunOf<std::int32_t>(v, "mai_ActionAtStop");
    l.actionAtMin = RunOf<std::int32_t>(v, "mai_ActionAtMin");
    l.slaves = RunOf<std::uint32_t>(v, "mao_Slaves");
    l.eventObjects = RunOf<std::uint32_t>(v, "mao_EventObjects");
    return l;
}

inline bool Has(const Layout& l, const AI_Instance* self, std::int32_t flag)
{
    return (Get(self, l.flags) & flag) != 0;
}
inline void Raise(const Layout& l, AI_Instance* self, std::int32_t flags)
{
    Set(self, l.flags, Get(self, l.flags) | flags);
}
inline void Clear(const Layout& l, AI_Instance* self, std::int32_t flags)
{
    Set(self, l.flags, Get(self, l.flags) & ~flags);
}

// The lever's sight: its rest sight turned by minus its angle about the up axis.
void Orient(const Layout& l, OBJ_GameObject* lever, const AI_Instance* self);
// The limit flags of a lever standing exactly on a limit.
void MarkLimits(const Layout& l, AI_Instance* self);
// Nothing for an empty sound; music request row 1 when the lever's sounds go as music, else the sound
// event on the lever in its group. Runs in the lever's frame.
void Play(const Layout& l, Var<std::uint32_t> sound);
// Music request row 29 without a sound.
void EndOfMovement();
// The angle brought into [0, 2 pi] and, in quarter mode, snapped to the nearest quarter, whose index goes
// to quarter.
float NormalAngle(const Layout& l, const AI_Instance* self, float angle, std::int32_t* quarter);

void Activate(const Layout& l, ObjRef lever, std::int32_t* out);
void GetTurnSpeed(const Layout& l, ObjRef lever, float* out, ObjRef actor, std::int32_t push);
void Rotate(const Layout& l, ObjRef lever, float* out, float change, std::int32_t forward);
void IsAtStop(const Layout& l, ObjRef lever, std::int32_t* out);
void CanTurn(const Layout& l, ObjRef lever, std::int32_t* out, const MATH_Vector& direction);
void Release(const Layout& l, ObjRef lever, std::int32_t* out);
void HasSavedState(const Layout& l, ObjRef lever, std::int32_t* out);

// Actions 1 and 2 switch the receiver on and off; other actions send the value given.
inline std::int32_t CodeOf(std::int32_t action, std::int32_t otherwise)
{
    return action == 1 ? kEventOn : action == 2 ? kEventOff : otherwise;
}
// The message to each counted event object, after its own delay.
void ToEventObjects(const Layout& l, const AI_Instance* self, const AI_Message& message);
// The step value to the event objects when they take step values.
void SendStepValue(const Layout& l, ObjRef lever, std::int32_t value);
// Kind 0 upper limit, 1 lower limit, 2 stop; release marks a stop by letting go.
void SendLimitMessages(const Layout& l, ObjRef lever, std::int32_t kind, std::int32_t release);
void SendEventValue(const Layout& l, ObjRef lever, std::int32_t value);
// Event 278 with the lever's id to the manager; nothing for id -1.
void Announce(const Layout& l, ObjRef lever);

// The registered functions' shared parts, in the lever's running frame.
void Init(const Layout& l);
// Into the manager's lists when the lever is interactive.
void Register(const Layout& l);
// The removal function on the lever's event 6.
void ListenForRemoval(const Layout& l);
int Messages(const Layout& l);
int Watch(const Layout& l);
int ActivationTimer(const Layout& l);
int Removal(const Layout& l);

// The text for a lever saved or loaded without an owner key.
extern const char* const kNoOwnerText;
// The packed value and the vector (angle, target) into the owner's extended record, or only the record
// itself when the state goes elsewhere.
void SaveState(const Layout& l, ObjRef lever, bool intoRecord);
// The owner's record back into the lever, announcing as the model's data asks; an absent record
// announces.
void LoadState(const Layout& l, ObjRef lever);

} // namespace scripts::objects::lever
