// The actor communication of the enemy models: the entry, the same in every model (the request's category
// by its id's bit groups, interaction, then query, then state, to the model's handler, the answer reset
// first); the state and query handlers, one body each over the model's answers; and the asking side (the
// request built, sent through the combat manager and its answer read).
#pragma once

#include "scripts/enemies/common/common_navigation.h"
#include "scripts/kit/objref.h"

#include <cstdint>
#include <span>

struct AI_Function;
struct AI_Instance;
struct AI_Message;
struct OBJ_GameObject;

namespace scripts::common
{

inline constexpr std::uint32_t kCommInteractionBits = 0x00F00000;
inline constexpr std::uint32_t kCommQueryBits = 0x0F000000;
inline constexpr std::uint32_t kCommStateBits = 0xF0000000;
inline constexpr std::uint32_t kCommCanIDo = 0x01000000;
inline constexpr std::uint32_t kCommAreYou = 0x02000000;
inline constexpr std::uint32_t kCommPosition = 0x10000000;
inline constexpr std::uint32_t kCommAction = 0x20000000;
inline constexpr std::uint32_t kCommLife = 0x40000000;
inline constexpr std::uint32_t kCommMode = 0x80000000;

// A model's handlers and the text it reports for a request of no category.
struct ActorCommModel
{
    void (*interact)(ObjRef actor, AI_Message* out, AI_Message* request);
    void (*queries)(ObjRef actor, AI_Message* out, const AI_Message& request);
    void (*state)(ObjRef actor, AI_Message* out, const AI_Message& request);
    const char* unsupported;
};

// reported is the object named in the report of a request of no category.
void fn_ActorComm_Dispatch(const ActorCommModel& model, ObjRef actor, ObjRef reported, AI_Message* out,
                           AI_Message* request);

// What a handler's rules read: the receiving actor, its object and block, the question (the state's
// sub-question or the query's asked set) and the request's first parameter.
struct CommAsked
{
    ObjRef actor;
    OBJ_GameObject* object;
    const AI_Instance* self;
    std::int32_t question;
    std::int32_t int1;
};
enum class CommAnswer
{
    No,
    Yes,
    NotDone, // no rule for the question: reported, then no
};
using CommRule = CommAnswer (*)(const CommAsked& asked);
using CommTest = bool (*)(const CommAsked& asked);

// A model's state answers: one rule per group (none: every question of the group is not done).
struct StateCopy
{
    ModelKey model{0};
    CommRule mode = nullptr;
    CommRule life = nullptr;
    CommRule group1 = nullptr; // 0x10000000
    CommRule group2 = nullptr; // 0x20000000
    // No diagnostics at all; a question not done is answered no.
    bool quiet = false;
    // Which of the two texts goes with which of groups 0x10000000 and 0x20000000 differs between copies.
    bool swappedGroupTexts = false;
    // The object passed to the hook before each text (none: nothing passed).
    Var<ObjRef> reported = kNone<ObjRef>;
};
// Groups 0x20000000, 0x10000000, life, mode, tested in this order; the first group found answers the
// sub-question (bits 0 to 3).
void ActorComm_State(const StateCopy& copy, ObjRef actor, AI_Message* out, const AI_Message& request);

// One asked thing of CanIDO: when any of its bits is asked, its test must hold (none: it holds), else the
// answer is no at once; a known row makes the answer yes once every test held.
struct CanDoRow
{
    std::uint32_t bits;
    bool known;
    CommTest holds;
};
struct QueriesCopy
{
    ModelKey model{0};
    // Tested before any asked bit.
    CommTest before = nullptr;
    std::span<const CanDoRow> canDo;
    // Tested after all the others; the first asked one decides at once by its test.
    std::span<const CanDoRow> canDoLast;
    // False: yes once every test held, whatever was asked; true: only with a known bit asked, else the
    // diagnostic and unknownAnswer.
    bool knownRule = true;
    bool unknownAnswer = false;
    // AreYou: bit 0's and bit 1's tests (none: it holds); with neither asked the diagnostic (unless quiet)
    // and otherAnswer.
    CommTest areYou0 = nullptr;
    CommTest areYou1 = nullptr;
    bool otherAnswer = true;
    bool quiet = false;
    Var<ObjRef> reported = kNone<ObjRef>;
};
// CanIDO first, then AreYou; a query of neither is answered yes.
void ActorComm_Queries(const QueriesCopy& copy, ObjRef actor, AI_Message* out, const AI_Message& request);
// A test that never holds.
bool Never(const CommAsked& asked);
constexpr CommAnswer YesIf(bool yes)
{
    return yes ? CommAnswer::Yes : CommAnswer::No;
}

// A model's life questions: 1 alive (with parameter 1, only with a hurt kind pending), 2 dead (with parameter
// 1 and a death wait, only once the model's dead state has waited it out); any other question answers
// otherwise.
struct LifeCopy
{
    Var<std::int32_t> hp = kNone<std::int32_t>;
    Var<std::int32_t> hurt = kNone<std::int32_t>;
    // Alive means hit points above 0; without, any hit points but 0.
    bool aliveAboveZero = true;
    Var<std::int32_t> state = kNone<std::int32_t>;
    std::int32_t deadState = 0;
    Var<float> deathWait = kNone<float>;
    CommAnswer otherwise = CommAnswer::NotDone;
};
CommAnswer Comm_Life(const LifeCopy& copy, const CommAsked& asked);
// The AI function a behaviour variable holds.
AI_Function* FunctionIn(const AI_Instance* self, Var<std::uint32_t> variable);
// Whether track 2 of the current instance runs the behaviour the variable holds (never an empty one).
bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> behaviour);
// Whether the value lies in first .. last.
constexpr bool Within(std::int32_t value, std::int32_t first, std::int32_t last)
{
    return value >= first && value <= last;
}

// The asking side. The request: a cleared message with the id and parameters, from the sender (0 for none).
void fn_ActorComm_Build(ObjRef actor, AI_Message* request, std::int32_t id, std::int32_t int1, std::int32_t int2);
void ActorComm_BuildFrom(ObjRef sender, AI_Message* request, std::int32_t id, std::int32_t int1, std::int32_t int2);
using CommBuilder = void (*)(ObjRef actor, AI_Message* request, std::int32_t id, std::int32_t int1, std::int32_t int2);
// The answer's id to the question (category | question, parameter 1, parameter 2 0) through the combat
// manager.
std::int32_t ActorComm_Send(CommBuilder build, ObjRef actor, ObjRef receiver, std::int32_t category,
                            std::int32_t question, std::int32_t parameter);

// A model's entry and asking side: its handlers, the object it names in its reports (none: the actor
// itself), its own object (the sender of its notices to the camera) and the builder of its requests.
struct CommCopy
{
    ModelKey model{0};
    ActorCommModel handlers;
    Var<ObjRef> reported = kNone<ObjRef>;
    Var<ObjRef> me = kNone<ObjRef>;
    CommBuilder build = fn_ActorComm_Build;
};
// The request to the model's handler by its category, for an actor of the model.
void ActorComm_Entry(const CommCopy& copy, ObjRef actor, AI_Message* out, AI_Message* request);
// Whether the receiver answers yes (id 1) to the question.
void ActorComm_Ask(const CommCopy& copy, ObjRef actor, std::int32_t* out, ObjRef receiver, std::int32_t category,
                   std::int32_t question, std::int32_t parameter);
// The interaction (bit 20 set) told to the camera's object from the actor's own object; the answer is not
// read.
void ActorComm_NotifyCamera(const CommCopy& copy, ObjRef actor, std::int32_t interaction, std::int32_t parameter);

} // namespace scripts::common
