// The messages every boss and lone enemy builds the same way: the hurt it sends a victim, the requests it
// hands the camera, the notice of a soul figure near the camera and the generic dialog line. Each is one
// body over a copy: the model, the handles of the variables it uses and its differences.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/common/common_navigation.h"

#include <cstdint>

struct AI_Message;

namespace scripts::common
{

// The hurt's fields; the word at byte 40 packs a to e over the hit kind 0x14, f goes above bit 21 of the
// word at byte 44, neither masked: a value wider than its field spills into the next (the word wraps).
struct HurtFields
{
    std::int32_t a = 0; // strength, bits 8-10
    std::int32_t b = 0; // bits 14-15
    std::int32_t c = 0; // direction, bits 11-13
    std::int32_t d = 0; // bits 16-18
    std::int32_t e = 0; // bits 19 and up
    std::int32_t f = 0;
    float damage = 0.0f;
    MATH_Vector direction{};
    MATH_Vector position{}; // sent only by a copy that carries it
};
std::int32_t HurtWord(const HurtFields& fields);
AI_Message HurtMessage(ObjRef sender, const HurtFields& fields, bool withPosition);

// A copy's sender: its own object variable, or (none) the actor itself.
struct HurtCopy
{
    ModelKey model{0};
    Var<ObjRef> me = kNone<ObjRef>;
    bool sendsPosition = false;
};
// Queued at once with no delay, else through the delayed list.
void Msg_SendHurt(const HurtCopy& copy, ObjRef actor, ObjRef receiver, const HurtFields& fields, float delay);

// A request handed straight to the camera's request handler (its answer is not read).
void Camera_Notify(ObjRef sender, std::int32_t id, std::int32_t value);

// The soul figure's notice: for one of the copy's two values, once while its flag stays 0 and its switch is
// on, when the soul object is within a squared 0.75 of the camera the effects receiver is told to shake
// (message 8, preset 11).
struct SoulNoticeCopy
{
    ModelKey model{0};
    std::int32_t values[2] = {};
    Var<std::int32_t> flag = kNone<std::int32_t>;
    Var<ObjRef> on = kNone<ObjRef>;
    Var<ObjRef> soul = kNone<ObjRef>;
};
void Soul_NotifyNearCamera(const SoulNoticeCopy& copy, ObjRef actor, std::int32_t value);

// A generic dialog line of the copy's category; a line played is kept in the copy's last-line variable (every
// result, 0 included, when the copy says so). A copy with a fight-mode variable speaks only in its mode.
struct DialogCopy
{
    ModelKey model{0};
    Var<std::int32_t> lastLine = kNone<std::int32_t>;
    std::int32_t category = 6;
    bool keepsEveryResult = false;
    // The speaker: this variable, or (none) the actor itself.
    Var<ObjRef> speaker = kNone<ObjRef>;
    Var<std::int32_t> fightMode = kNone<std::int32_t>;
    std::int32_t speakingMode = 0;
};
void Dialog_RandomPlay(const DialogCopy& copy, ObjRef actor, std::int32_t index);

} // namespace scripts::common
