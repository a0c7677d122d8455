// The descriptions of the progress gates and their member records. A gate keeps only world keys, at the
// offsets its member fixes, as plain runs of key words; the frame switches the objects under its ids by
// the current world's place in the world list.
#pragma once

#include "scripts/kit/description.h"

#include <span>

struct AI_Message;

namespace scripts::gates
{

// Where a gate's world keys lie: per main id j From[j] and Until[j], per slot k RFrom[k] and RUntil[k],
// and W of the global ids (read only by the gates that have them).
struct Layout
{
    Run<std::int32_t> from;
    Run<std::int32_t> until;
    Run<std::int32_t> rFrom;
    Run<std::int32_t> rUntil;
    Var<std::int32_t> w;
};

// Main ids from first to last in steps of step.
struct IdRun
{
    std::int32_t first;
    std::int32_t last;
    std::int32_t step = 1;
};

struct Member;
// A member's additions to the frame: its own rule for an id (true when it took the id, before the frame's
// rules), its own messages (those the frame does not take) and what its activation does between the
// refresh and the track switch.
using ApplyHook = bool (*)(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
using MessageHook = void (*)(const Member& member, std::uint32_t gate, const AI_Message& message);
using ActivationHook = void (*)(const Member& member, std::uint32_t gate);

// What tells one gate from another: its keys, its ids and where its world keys lie.
struct Member
{
    const ModelDescription* model;
    Layout layout;
    std::uint32_t messageKey;   // K; the set-up is K+3, the activation K+4, the deactivation K+5
    std::uint32_t mapSectorKey; // 0: none
    std::uint32_t firstPosition; // of the message function, the others follow in key order
    std::int32_t base;           // B: main ids B, B+1, ...; range ids B+100+10k+d
    std::int32_t mainIds;
    std::int32_t slots;       // N, the range slots
    std::int32_t globalCode;  // sent with Event 107 to the objects of global ids 1 and 2; 0: no global ids
    std::span<const std::uint32_t> maps; // the maps where the global ids act
    std::int32_t stageReport; // a refresh whose +44 is this also enters stage `stage`; 0: none
    std::int32_t stage;
    std::span<const IdRun> plain = {}; // the main ids the frame switches by their window; none listed: all
    ApplyHook apply = nullptr;
    MessageHook message = nullptr;
    ActivationHook activated = nullptr;
};

constexpr std::uint32_t SetupKey(const Member& m)
{
    return m.messageKey + 3;
}
constexpr std::uint32_t ActivateKey(const Member& m)
{
    return m.messageKey + 4;
}
constexpr std::uint32_t DeactivateKey(const Member& m)
{
    return m.messageKey + 5;
}

namespace detail
{
// The world keys of a gate without global ids: From, RUntil, RFrom and Until of one main id and one slot.
inline constexpr VarRow kPlainVars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 1},
    {"mak_RUntil", type::Int, 12, Storage::PlainRun, 1},
    {"mak_RFrom", type::Int, 20, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 28, Storage::PlainRun, 1},
};
// With two main ids and the global ids' world W.
inline constexpr VarRow kGlobalVars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 2},
    {"mk_W", type::Int, 12},
    {"mak_RUntil", type::Int, 20, Storage::PlainRun, 1},
    {"mak_RFrom", type::Int, 28, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 36, Storage::PlainRun, 2},
};
static_assert(LayoutIsSound(kPlainVars, 32) && LayoutIsSound(kGlobalVars, 44));

template <std::size_t N> consteval Layout LayoutOf(const VarRow (&vars)[N], Var<std::int32_t> w)
{
    return {RunOf<std::int32_t>(vars, "mak_From"), RunOf<std::int32_t>(vars, "mak_Until"),
            RunOf<std::int32_t>(vars, "mak_RFrom"), RunOf<std::int32_t>(vars, "mak_RUntil"), w};
}
inline constexpr Layout kPlainLayout = LayoutOf(kPlainVars, {});
inline constexpr Layout kGlobalLayout = LayoutOf(kGlobalVars, VarOf<std::int32_t>(kGlobalVars, "mk_W"));

// The universe's current map, which the gates with global ids test.
inline constexpr CrossRow kReads[] = {
    {"CurrentMap", "Universe", 220, type::Int, "gates::fn_Gate_IsCurrentMapListed"},
};

constexpr ModelDescription Gate(const char* name, std::uint32_t own, std::span<const VarRow> vars,
                                std::uint32_t block, std::span<const KeyRow> keys, std::uint32_t k)
{
    return {
        .name = name,
        .key = kOwnKeyFirst + own,
        .variablesKey = kOwnVariablesFirst + own,
        .blockSize = block,
        .vars = vars,
        .keys = keys,
        .data = {.tracks = {}, .events = {0, 0, 0, 0, k + 4, k + 3, k + 5}},
        .writes = kReads,
    };
}
} // namespace detail

// Keys of each gate: K, K+3, K+4, K+5 and its map-sector function.
inline constexpr KeyRow kGate12Keys[] = {
    {0x3300e74f, "message function (event 9 listener)"}, {0x3300e752, "set-up (event 5)"},
    {0x3300e753, "activation (event 4)"}, {0x3300e754, "deactivation (event 6)"},
    {0x68004dc5, "map-sector function (track 2)"},
};
inline constexpr KeyRow kGate17Keys[] = {
    {0x3300e73b, "message function (event 9 listener)"}, {0x3300e73e, "set-up (event 5)"},
    {0x3300e73f, "activation (event 4)"}, {0x3300e740, "deactivation (event 6)"},
    {0x68004dba, "map-sector function (track 2)"},
};
inline constexpr KeyRow kGate27Keys[] = {
    {0x3300cb70, "message function (event 9 listener)"}, {0x3300cb73, "set-up (event 5)"},
    {0x3300cb74, "activation (event 4)"}, {0x3300cb75, "deactivation (event 6)"},
    {0x68004dca, "map-sector function (track 2)"},
};
inline constexpr KeyRow kGate32Keys[] = {
    {0x3300cb31, "message function (event 9 listener)"}, {0x3300cb34, "set-up (event 5)"},
    {0x3300cb35, "activation (event 4)"}, {0x3300cb36, "deactivation (event 6)"},
};
inline constexpr KeyRow kGate40Keys[] = {
    {0x3300cad6, "message function (event 9 listener)"}, {0x3300cad9, "set-up (event 5)"},
    {0x3300cada, "activation (event 4)"}, {0x3300cadb, "deactivation (event 6)"},
    {0x68004dcf, "map-sector function (track 2)"},
};

inline constexpr ModelDescription kGate12Model =
    detail::Gate("Gate12", 0xA3, detail::kPlainVars, 32, kGate12Keys, 0x3300e74f);
inline constexpr ModelDescription kGate17Model =
    detail::Gate("Gate17", 0xA4, detail::kPlainVars, 32, kGate17Keys, 0x3300e73b);
inline constexpr ModelDescription kGate27Model =
    detail::Gate("Gate27", 0xA5, detail::kGlobalVars, 44, kGate27Keys, 0x3300cb70);
inline constexpr ModelDescription kGate32Model =
    detail::Gate("Gate32", 0xA6, detail::kGlobalVars, 44, kGate32Keys, 0x3300cb31);
inline constexpr ModelDescription kGate40Model =
    detail::Gate("Gate40", 0xA7, detail::kPlainVars, 32, kGate40Keys, 0x3300cad6);

inline constexpr std::uint32_t kGate27Maps[] = {0x1100486e, 0x11004871, 0x11004873, 0x110049cf,
                                                0x110049d1, 0x110049d3, 0x11005179, 0x1100517b};
inline constexpr std::uint32_t kGate32Maps[] = {0x0100ca52, 0x08133bd1, 0x08135232,
                                                0x11005886, 0x11005888, 0x11007615};

inline constexpr Member kGate12 = {&kGate12Model, detail::kPlainLayout, 0x3300e74f, 0x68004dc5, 12, 40000, 1, 1, 0, {}, 0, 0};
inline constexpr Member kGate17 = {&kGate17Model, detail::kPlainLayout, 0x3300e73b, 0x68004dba, 17, 3500, 1, 1, 0, {}, 0, 0};
inline constexpr Member kGate27 = {&kGate27Model, detail::kGlobalLayout, 0x3300cb70, 0x68004dca, 27, 71500, 2, 1, 8, kGate27Maps, 0, 0};
inline constexpr Member kGate32 = {&kGate32Model, detail::kGlobalLayout, 0x3300cb31, 0, 32, 41000, 2, 1, 6, kGate32Maps, 41000, 22};
inline constexpr Member kGate40 = {&kGate40Model, detail::kPlainLayout, 0x3300cad6, 0x68004dcf, 40, 60500, 1, 1, 0, {}, 0, 0};

// The gate with a cinematic request queue: its own rule for ids 1000 to 1008 (only 1000 acts).
inline constexpr std::uint32_t kNoRequests[] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
inline constexpr VarRow kGate22Vars[] = {
    {"mb_Armed", type::Int, 0},
    {"mb_FirstQueued", type::Int, 12},
    {"mb_CinematicSeen", type::Int, 20},
    {.name = "mai_Queue", .type = type::Int, .offset = 32, .storage = Storage::PlainRun, .count = 3, .words = kNoRequests},
    {"mb_Due", type::Int, 44},
    {"mak_From", type::Int, 52, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 92, Storage::PlainRun, 1},
};
// With a life upgrade and a video: one plain main id of three, global ids and one range slot.
inline constexpr VarRow kGate36Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 1},
    {"mk_W", type::Int, 16},
    {"mak_RUntil", type::Int, 24, Storage::PlainRun, 1},
    {"mak_RFrom", type::Int, 32, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 40, Storage::PlainRun, 1},
};
// With a weapon and a life upgrade on reports: three plain main ids of four, global ids, two range slots.
inline constexpr VarRow kGate109Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 3},
    {"mk_W", type::Int, 20},
    {"mak_RUntil", type::Int, 28, Storage::PlainRun, 2},
    {"mak_RFrom", type::Int, 40, Storage::PlainRun, 2},
    {"mak_Until", type::Int, 52, Storage::PlainRun, 3},
};
static_assert(LayoutIsSound(kGate22Vars, 96) && LayoutIsSound(kGate36Vars, 44) && LayoutIsSound(kGate109Vars, 64));

inline constexpr KeyRow kGate22Keys[] = {
    {0x3300e06f, "message function (event 9 listener)"}, {0x3300e072, "set-up (event 5)"},
    {0x3300e073, "activation (event 4)"}, {0x3300e074, "deactivation (event 6)"},
    {0x3300e078, "serves the request queue after each cinematic (track 2)"},
};
inline constexpr KeyRow kGate36Keys[] = {
    {0x3300cb5b, "message function (event 9 listener)"}, {0x3300cb5e, "set-up (event 5)"},
    {0x3300cb5f, "activation (event 4)"}, {0x3300cb60, "deactivation (event 6)"},
};
inline constexpr KeyRow kGate109Keys[] = {
    {0x3300c947, "message function (event 9 listener)"}, {0x3300c94a, "set-up (event 5)"},
    {0x3300c94b, "activation (event 4)"}, {0x3300c94c, "deactivation (event 6)"},
    {0x68004dc7, "map-sector function (track 2)"},
};

inline constexpr ModelDescription kGate22Model = detail::Gate("Gate22", 0x783, kGate22Vars, 96, kGate22Keys, 0x3300e06f);
inline constexpr ModelDescription kGate36Model = detail::Gate("Gate36", 0x784, kGate36Vars, 44, kGate36Keys, 0x3300cb5b);
inline constexpr ModelDescription kGate109Model =
    detail::Gate("Gate109", 0x785, kGate109Vars, 64, kGate109Keys, 0x3300c947);

inline constexpr std::uint32_t kGate36Maps[] = {0x04008ed9, 0x04008edb, 0x04008ee1, 0x04008ee7,
                                                0x04008eed, 0x04008ef3, 0x110058a9, 0x110058ab};
inline constexpr IdRun kGate36Plain[] = {{23500, 23500}};
inline constexpr IdRun kGate109Plain[] = {{41500, 41502}};

// The members' own rules, messages and activations (gate22.cpp, gate36.cpp, gate109.cpp).
bool Gate22Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate22Message(const Member& member, std::uint32_t gate, const AI_Message& message);
void Gate22Activated(const Member& member, std::uint32_t gate);
void Gate36Message(const Member& member, std::uint32_t gate, const AI_Message& message);
void Gate109Message(const Member& member, std::uint32_t gate, const AI_Message& message);
void Gate109Activated(const Member& member, std::uint32_t gate);

inline constexpr Layout kGate22Layout = {RunOf<std::int32_t>(kGate22Vars, "mak_From"),
                                         RunOf<std::int32_t>(kGate22Vars, "mak_Until"), {}, {}, {}};
inline constexpr Member kGate22 = {&kGate22Model, kGate22Layout, 0x3300e06f, 0x3300e078, 22,
                                   1000, 9, 0, 0, {}, 0, 0, {}, Gate22Apply, Gate22Message, Gate22Activated};
inline constexpr Member kGate36 = {&kGate36Model, detail::LayoutOf(kGate36Vars, VarOf<std::int32_t>(kGate36Vars, "mk_W")),
                                   0x3300cb5b, 0, 36, 23500, 3, 1, 3, kGate36Maps, 0, 0, kGate36Plain, nullptr,
                                   Gate36Message};
inline constexpr Member kGate109 = {&kGate109Model, detail::LayoutOf(kGate109Vars, VarOf<std::int32_t>(kGate109Vars, "mk_W")),
                                    0x3300c947, 0x68004dc7, 109, 41500, 4, 2, 6, kGate32Maps, 0, 0, kGate109Plain, nullptr,
                                    Gate109Message, Gate109Activated};

inline constexpr const Member* kMembers[] = {&kGate12, &kGate17, &kGate27, &kGate32, &kGate40,
                                             &kGate22, &kGate36, &kGate109};

} // namespace scripts::gates
