// The action, behaviour and actor-mode procedures of the bosses and lone enemies: a history of the last
// actions, the action set with or without a transition, the change between the model's leave and enter
// hooks, the track-2 behaviour switch that remembers the previous behaviour, the actor modes with their
// entry steps, and the return to the main behaviour. Each is one body over a copy: the handles of the
// variables it uses, its form and the model procedures it calls.
#pragma once

#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>

struct AI_Function;

namespace scripts::common
{

inline constexpr std::int32_t kActorModeFirstSetup = 1;
inline constexpr std::int32_t kActorModeOffline = 2;
inline constexpr std::int32_t kActorModeOnline = 4;
inline constexpr std::int32_t kActorModeReleased = 5;

using ActionHook = void (*)(ObjRef actor, std::int32_t action, std::int32_t a, std::int32_t b);
struct ActionCopy
{
    ModelKey model{0};
    // The last 30 actions, the oldest first.
    Run<std::int32_t> history{kNoVar, 0};
    // The forced form names the actor's own object before its report of an invalid action.
    Var<ObjRef> me = kNone<ObjRef>;
    TransitionRules rules{};
    // The model's history push, which the set records through.
    RememberFn push = nullptr;
    // After a set: the model's own step (the boss's head takes a new action).
    void (*afterSet)(ObjRef actor) = nullptr;
    void (*set)(ObjRef actor, std::int32_t action, std::int32_t transition) = nullptr;
    ActionHook onLeave = nullptr;
    ActionHook onEnter = nullptr;
};
// With force, or an action other than the newest entry, the action becomes the newest entry.
void ActionHistory_Push(const ActionCopy& copy, ObjRef actor, std::int32_t action, std::int32_t force);
// Action -1 does nothing (the forced form reports it); see fn_Action_Transition for the rest.
void Action_Set(const ActionCopy& copy, ObjRef actor, std::int32_t action, std::int32_t transition);
// The leave hook with the old action, the set, then the enter hook with the new one (without bit 31).
void Action_Change(const ActionCopy& copy, ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a,
                   std::int32_t b);
// Whether the actor's current action is one of the listed ones.
bool Action_IsCurrentOneOf(ObjRef actor, std::initializer_list<std::int32_t> actions);

using BehaviourHook = void (*)(ObjRef actor, AI_Function* function);
struct BehaviourCopy
{
    ModelKey model{0};
    Var<std::uint32_t> previous = kNone<std::uint32_t>;
    Var<std::uint32_t> special = kNone<std::uint32_t>;
    BehaviourHook onLeave = nullptr;
    BehaviourHook onEnter = nullptr;
};
// Nothing when track 2 runs the function already; otherwise the leave hook, the running function kept as
// the previous one and track 2 switched (unless the function is the special behaviour and the leave hook
// switched to it already), then the enter hook.
void Behaviour_Switch(const BehaviourCopy& copy, ObjRef actor, AI_Function* function);

using ModeStep = void (*)(ObjRef actor);
struct ActorModeCopy
{
    // A model of key 0 is not checked (a model without a given key).
    ModelKey model{0};
    Var<std::int32_t> mode = kNone<std::int32_t>;
    Var<std::int32_t> modeCopy = kNone<std::int32_t>;
    ModeStep firstSetup = nullptr;
    ModeStep offline = nullptr;
    ModeStep online = nullptr;
    ModeStep release = nullptr;
};
// A new mode runs its entry step first (released: the offline set-up unless offline already, then the
// release), then both mode variables take it; the current mode does nothing.
void SetActorMode(const ActorModeCopy& copy, ObjRef actor, std::int32_t mode);

struct ResumeCopy
{
    ModelKey model{0};
    // The object whose kit holds the action a life link gave; while one is kept, the actor's own kit's
    // initial action comes back first.
    Var<ObjRef> linkSource = kNone<ObjRef>;
    ModeStep step = nullptr;
};
// The kit's initial action back while a link source is kept, the model's step, then track 2 runs the main
// behaviour.
void Behaviour_Resume(const ResumeCopy& copy, ObjRef actor, AI_Function* behaviour);

} // namespace scripts::common
