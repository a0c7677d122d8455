// The descriptions of the progress gates and their member records. A gate keeps only world keys, at the
// offsets its member fixes, as plain runs of key words; the frame switches the objects under its ids by
// the current world's place in the world list.
#pragma once

#include "scripts/kit/description.h"

#include <span>

// Describes twenty-nine gates as compile-time constants that one shared frame works from. Each
// gate has a table of its variables with byte offsets, a table of its function keys, a
// ModelDescription built from both, and a Member that joins the model to object ids, map lists and
// optional hooks. Offsets are written once, in the variable table, and the layouts look them up
// there by name. Keys, block sizes and id ranges, however, are repeated in several of these places
// and have to be kept equal by hand. kMembers at the end gathers the members into one list.
struct AI_Message;

namespace scripts::gates
{

// Where a gate's world keys lie: per main id j From[j] and Until[j], per slot k RFrom[k] and RUntil[k],
// and W of the global ids (read only by the gates that have them).
struct Layout
{
    // Indexed by id minus base: with base 4500, from[2] belongs to id 4502. The run may be shorter
    // than the member's mainIds, and an id past its end needs a rule that does not read it.
    Run<std::int32_t> from;
    // Not always as long as from. Gate 100 has six From and seven Until keys, so its id 7006 has
    // Until[6] and no From.
    Run<std::int32_t> until;
    // Indexed by range slot, not by main id. A hook may still use a slot's window for a main id,
    // as the rule of 7007 does with slots 0 and 1.
    Run<std::int32_t> rFrom;
    Run<std::int32_t> rUntil;
    Var<std::int32_t> w;
};

// Main ids from first to last in steps of step.
struct IdRun
{
    std::int32_t first;
    // Inclusive, so {23500, 23500} names exactly one id.
    std::int32_t last;
    // With a step of 2, {2008, 2018, 2} names 2008, 2010, 2012, 2014, 2016 and 2018. The default
    // names every id between the ends.
    std::int32_t step = 1;
};

// Declared ahead because the hook types take a Member by reference while Member holds pointers of
// those hook types.
struct Member;
// A member's additions to the frame: its own rule for an id (true when it took the id, before the frame's
// rules), its own messages (those the frame does not take) and what its activation does between the
// refresh and the track switch.
using ApplyHook = bool (*)(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
using MessageHook = void (*)(const Member& member, std::uint32_t gate, const AI_Message& message);
using ActivationHook = void (*)(const Member& member, std::uint32_t gate);
// What a member's refresh does before the frame asks for its ids.
using RefreshHook = void (*)(const Member& member, std::uint32_t gate);

// What tells one gate from another: its keys, its ids and where its world keys lie.
struct Member
{
    // A hook hands this to Procedure together with the gate to reach the instance that the
    // layout's offsets apply to, so model and layout must come from the same variable table.
    const ModelDescription* model;
    // Holds offsets, not values: GetAt(self, layout.rFrom, 0) reads the key from the instance. It
    // is left empty for gate 62, whose table has no runs.
    Layout layout;
    // The same number stands in three places for each gate: here, as the last key argument of
    // detail::Gate, and in the first row of the key table. Changing one without the others splits
    // the gate from its functions.
    std::uint32_t messageKey;    // K; the set-up is K+3, the activation K+4, the deactivation K+5
    // When not 0, this is also the fifth row of the gate's key table; members with 0 have tables
    // of four rows. Gate 22 puts its request queue function here and gate 114 a function that does
    // nothing, so the field is not limited to map sectors.
    std::uint32_t mapSectorKey;  // 0: none
    // The positions of the gates join without gaps: a gate's first position plus its number of
    // keys is the first position of the next one. 12 + 5 keys gives 17, 32 + 4 gives 36 and 62 + 6
    // gives 68. Giving a gate one more key therefore moves every gate behind it.
    std::uint32_t firstPosition; // of the message function, the others follow in key order
    // With base 4500 and slot 3 the range ids are 4500 + 100 + 30 + d, so they start at 4630.
    std::int32_t base;           // B: main ids B, B+1, ...; range ids B+100+10k+d
    // Counts the ids the gate owns, not the entries of its runs. Gate 49 has 28 main ids but 19
    // From and Until keys, so its ids from 6519 on have no window in the runs.
    std::int32_t mainIds;
    // Equals the count of the RFrom and RUntil rows wherever the table has them. Gate 62 gives 3
    // without such rows, so its own rule has to answer for those range ids before the frame looks
    // for a window.
    std::int32_t slots;                  // N, the range slots
    // Gates that use the same map array also carry the same code, such as 6 for the two users of
    // kGate32Maps and 3 for the two of kGate36Maps. A code of 0 does not mean that there are no
    // global ids: gate 95 has maps and code 0.
    std::int32_t globalCode;             // sent with Event 107 to the objects of global ids 1 and 2
    // Only a view; it points at arrays of this header, which have static storage and so outlive
    // every member. A gate with two map lists names just the first here and handles the second in
    // its own rule.
    std::span<const std::uint32_t> maps; // the maps where the global ids act; none: no global ids
    // Often the gate's base, as 41000 for gate 32, but not necessarily: gate 119 uses 2002, its
    // third main id.
    std::int32_t stageReport;            // a refresh whose +44 is this also enters stage `stage`; 0: none
    std::int32_t stage;
    // Empty means all main ids, not none. Gate 62 can leave it empty without having windows only
    // because its apply hook takes each of its ids before the frame's rules.
    std::span<const IdRun> plain = {}; // the main ids the frame switches by their window; none listed: all
    // The result says who handled the id, not whether something was switched: Gate100Apply returns
    // true for 7008 and sends nothing.
    ApplyHook apply = nullptr;
    MessageHook message = nullptr;
    // Need not belong to one gate; Gate109Activated is used by gates 109 and 119.
    ActivationHook activated = nullptr;
    float globalDelay = 0.0f;       // the global ids' messages are sent this late (0: at once)
    // Meant for an id that lies outside the gate's main and range ids. Gate 95 owns 4500 to 4508
    // and range ids from 4600, and asks for 4021 through this field. That number is also the last
    // main id of gate 136: 4000 + 22 - 1.
    std::int32_t alsoRefreshed = 0; // an id the refresh asks for after the global ids (0: none)
    // Set by gate 119 alone, where it can prepare state that the rules then read for each id.
    RefreshHook refreshing = nullptr;
    // Being the last field, it can be reached in a positional initializer only by writing out
    // every field before it, null hooks and zero delays included, as gate 90 does.
    ActivationHook activating = nullptr; // a step of the activation before the frame's (`activated`: after)
};

// For gate 12 this is 0x3300e74f + 3 = 0x3300e752, the second row of its key table.
constexpr std::uint32_t SetupKey(const Member& m)
{
    return m.messageKey + 3;
}
// Keys and events are ordered differently: by key the set-up comes first, at K+3, then the
// activation at K+4, while by event number the activation is 4 and the set-up 5.
constexpr std::uint32_t ActivateKey(const Member& m)
{
    return m.messageKey + 4;
}
// For gate 12 this is 0x3300e74f + 5 = 0x3300e754. The key tables here list nothing for K+1 and
// K+2.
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
    {"mak_From", type::Int, 4, Storage::PlainRun, 2},    {"mk_W", type::Int, 12},
    {"mak_RUntil", type::Int, 20, Storage::PlainRun, 1}, {"mak_RFrom", type::Int, 28, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 36, Storage::PlainRun, 2},
};
// In both tables one word that no row names stands ahead of each run. In kPlainVars the runs take
// words 4, 12, 20 and 28, and the words at 0, 8, 16 and 24 stay unnamed; a single variable such as
// mk_W follows the previous run directly. The sizes given here must be the block sizes passed to
// detail::Gate.
static_assert(LayoutIsSound(kPlainVars, 32) && LayoutIsSound(kGlobalVars, 44));

// Evaluated wholly at compile time, so the offsets cost nothing at run time. The last argument is
// passed in rather than looked up, because tables without an mk_W row have nothing to find; their
// members pass {}.
template <std::size_t N> consteval Layout LayoutOf(const VarRow (&vars)[N], Var<std::int32_t> w)
{
    // The result follows the field order of Layout: From, Until, RFrom, RUntil. The tables list
    // the rows in another order, which is why they are found by name. All four runs have the same
    // type, so two swapped entries here would still compile and exchange the windows.
    return {RunOf<std::int32_t>(vars, "mak_From"), RunOf<std::int32_t>(vars, "mak_Until"),
            RunOf<std::int32_t>(vars, "mak_RFrom"), RunOf<std::int32_t>(vars, "mak_RUntil"), w};
}
// Shared by gates 12, 17, 40 and 68, which all use kPlainVars as their variable table.
inline constexpr Layout kPlainLayout = LayoutOf(kPlainVars, {});
// The 1 is the row of mk_W in kGlobalVars, counted from 0. A row inserted ahead of it changes that
// number.
inline constexpr Layout kGlobalLayout = LayoutOf(kGlobalVars, VarOf<std::int32_t>(kGlobalVars, "mk_W", 1));

// The universe's current map, which the gates with global ids test.
inline constexpr CrossRow kReads[] = {
    {"CurrentMap", "Universe", 220, type::Int, "gates::fn_Gate_IsCurrentMapListed"},
};

// Fills a gate's description from its tables. own is added to two different bases and so yields
// both the gate's key and the key of its variables; two gates with the same own would collide in
// both. The gates here use 0xA3 to 0xA7 and 0x783 to 0x79A. A table passed as writes replaces
// kReads instead of extending it, so it has to repeat the CurrentMap row.
constexpr ModelDescription Gate(const char* name, std::uint32_t own, std::span<const VarRow> vars, std::uint32_t block,
                                std::span<const KeyRow> keys, std::uint32_t k,
                                std::span<const CrossRow> writes = kReads)
{
    // The place in events is the event number. Places 0 to 3 stay 0, place 4 gets the activation,
    // 5 the set-up and 6 the deactivation. For gate 12 that is 0x3300e753, 0x3300e752 and
    // 0x3300e754, not in rising order.
    return {
        .name = name,
        .key = kOwnKeyFirst + own,
        .variablesKey = kOwnVariablesFirst + own,
        .blockSize = block,
        .vars = vars,
        .keys = keys,
        .data = {.tracks = {}, .events = {0, 0, 0, 0, k + 4, k + 3, k + 5}},
        .writes = writes,
    };
}
} // namespace detail

// Keys of each gate: K, K+3, K+4, K+5 and its map-sector function.
inline constexpr KeyRow kGate12Keys[] = {
    {0x3300e74f, "message function (event 9 listener)"},
    {0x3300e752, "set-up (event 5)"},
    {0x3300e753, "activation (event 4)"},
    {0x3300e754, "deactivation (event 6)"},
    {0x68004dc5, "map-sector function (track 2)"},
};
inline constexpr KeyRow kGate17Keys[] = {
    {0x3300e73b, "message function (event 9 listener)"},
    {0x3300e73e, "set-up (event 5)"},
    {0x3300e73f, "activation (event 4)"},
    {0x3300e740, "deactivation (event 6)"},
    {0x68004dba, "map-sector function (track 2)"},
};
inline constexpr KeyRow kGate27Keys[] = {
    {0x3300cb70, "message function (event 9 listener)"},
    {0x3300cb73, "set-up (event 5)"},
    {0x3300cb74, "activation (event 4)"},
    {0x3300cb75, "deactivation (event 6)"},
    {0x68004dca, "map-sector function (track 2)"},
};
// Four rows only, to go with the mapSectorKey of 0 in kGate32.
inline constexpr KeyRow kGate32Keys[] = {
    {0x3300cb31, "message function (event 9 listener)"},
    {0x3300cb34, "set-up (event 5)"},
    {0x3300cb35, "activation (event 4)"},
    {0x3300cb36, "deactivation (event 6)"},
};
inline constexpr KeyRow kGate40Keys[] = {
    {0x3300cad6, "message function (event 9 listener)"},
    {0x3300cad9, "set-up (event 5)"},
    {0x3300cada, "activation (event 4)"},
    {0x3300cadb, "deactivation (event 6)"},
    {0x68004dcf, "map-sector function (track 2)"},
};

// The 32 repeats the size checked with kPlainVars; if the table grows, both numbers have to
// follow.
inline constexpr ModelDescription kGate12Model =
    detail::Gate("Gate12", 0xA3, detail::kPlainVars, 32, kGate12Keys, 0x3300e74f);
inline constexpr ModelDescription kGate17Model =
    detail::Gate("Gate17", 0xA4, detail::kPlainVars, 32, kGate17Keys, 0x3300e73b);
// A gate built on kGlobalVars needs kGlobalLayout in its member. The offsets of the two tables do
// not agree: RUntil lies at 12 in kPlainVars and at 20 in kGlobalVars, where 12 is mk_W.
inline constexpr ModelDescription kGate27Model =
    detail::Gate("Gate27", 0xA5, detail::kGlobalVars, 44, kGate27Keys, 0x3300cb70);
inline constexpr ModelDescription kGate32Model =
    detail::Gate("Gate32", 0xA6, detail::kGlobalVars, 44, kGate32Keys, 0x3300cb31);
inline constexpr ModelDescription kGate40Model =
    detail::Gate("Gate40", 0xA7, detail::kPlainVars, 32, kGate40Keys, 0x3300cad6);

// Holds the same eight maps as kGate62MapsB, as a separate array, so a change to one does not
// reach the other.
inline constexpr std::uint32_t kGate27Maps[] = {0x1100486e, 0x11004871, 0x11004873, 0x110049cf,
                                                0x110049d1, 0x110049d3, 0x11005179, 0x1100517b};
// Used by gates 32 and 109, so an edit here changes where the global ids of both act.
inline constexpr std::uint32_t kGate32Maps[] = {0x0100ca52, 0x08133bd1, 0x08135232, 0x11005886, 0x11005888, 0x11007615};

// The members are filled by position. The twelve values run from model to stage; the fields behind
// them keep their defaults, which means no hooks and, with plain empty, every main id switched by
// its window. A field added among the first twelve would shift the values of all members here, so
// new ones belong at the end with a default.
inline constexpr Member kGate12 = {
    &kGate12Model, detail::kPlainLayout, 0x3300e74f, 0x68004dc5, 12, 40000, 1, 1, 0, {}, 0, 0};
inline constexpr Member kGate17 = {
    &kGate17Model, detail::kPlainLayout, 0x3300e73b, 0x68004dba, 17, 3500, 1, 1, 0, {}, 0, 0};
// Owns the main ids 71500 and 71501 and, for its one slot, range ids from 71600.
inline constexpr Member kGate27 = {
    &kGate27Model, detail::kGlobalLayout, 0x3300cb70, 0x68004dca, 27, 71500, 2, 1, 8, kGate27Maps, 0, 0};
// 41000 is both the base and the stage report: a refresh whose +44 is 41000 also enters stage 22.
inline constexpr Member kGate32 = {
    &kGate32Model, detail::kGlobalLayout, 0x3300cb31, 0, 32, 41000, 2, 1, 6, kGate32Maps, 41000, 22};
inline constexpr Member kGate40 = {
    &kGate40Model, detail::kPlainLayout, 0x3300cad6, 0x68004dcf, 40, 60500, 1, 1, 0, {}, 0, 0};

// The gate with a cinematic request queue: its own rule for ids 1000 to 1008 (only 1000 acts).
inline constexpr std::uint32_t kNoRequests[] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
// The queue row names its fields so that it can set words, which has one entry for each of the
// three queue places; 0xFFFFFFFF reads as -1 in a signed integer. From and Until hold a single key
// although the gate owns nine ids, so only index 0, id 1000, has a window.
inline constexpr VarRow kGate22Vars[] = {
    {"mb_Armed", type::Int, 0},
    {"mb_FirstQueued", type::Int, 12},
    {"mb_CinematicSeen", type::Int, 20},
    {.name = "mai_Queue",
     .type = type::Int,
     .offset = 32,
     .storage = Storage::PlainRun,
     .count = 3,
     .words = kNoRequests},
    {"mb_Due", type::Int, 44},
    {"mak_From", type::Int, 52, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 92, Storage::PlainRun, 1},
};
// With a life upgrade and a video: one plain main id of three, global ids and one range slot.
inline constexpr VarRow kGate36Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 1},    {"mk_W", type::Int, 16},
    {"mak_RUntil", type::Int, 24, Storage::PlainRun, 1}, {"mak_RFrom", type::Int, 32, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 40, Storage::PlainRun, 1},
};
// With a weapon and a life upgrade on reports: three plain main ids of four, global ids, two range slots.
inline constexpr VarRow kGate109Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 3},    {"mk_W", type::Int, 20},
    {"mak_RUntil", type::Int, 28, Storage::PlainRun, 2}, {"mak_RFrom", type::Int, 40, Storage::PlainRun, 2},
    {"mak_Until", type::Int, 52, Storage::PlainRun, 3},
};
// The runs may list fewer keys than the block has room for. Gate 36 lists one From key, yet mk_W
// lies at 4 + 3 * 4 = 16, which fits its three main ids. Gate 109 lists three, and mk_W lies at 4
// + 4 * 4 = 20, which fits four.
static_assert(LayoutIsSound(kGate22Vars, 96) && LayoutIsSound(kGate36Vars, 44) && LayoutIsSound(kGate109Vars, 64));

// The last key is K+9 and goes into the member's mapSectorKey, although what it serves is the
// request queue.
inline constexpr KeyRow kGate22Keys[] = {
    {0x3300e06f, "message function (event 9 listener)"},
    {0x3300e072, "set-up (event 5)"},
    {0x3300e073, "activation (event 4)"},
    {0x3300e074, "deactivation (event 6)"},
    {0x3300e078, "serves the request queue after each cinematic (track 2)"},
};
inline constexpr KeyRow kGate36Keys[] = {
    {0x3300cb5b, "message function (event 9 listener)"},
    {0x3300cb5e, "set-up (event 5)"},
    {0x3300cb5f, "activation (event 4)"},
    {0x3300cb60, "deactivation (event 6)"},
};
inline constexpr KeyRow kGate109Keys[] = {
    {0x3300c947, "message function (event 9 listener)"},
    {0x3300c94a, "set-up (event 5)"},
    {0x3300c94b, "activation (event 4)"},
    {0x3300c94c, "deactivation (event 6)"},
    {0x68004dc7, "map-sector function (track 2)"},
};

inline constexpr ModelDescription kGate22Model =
    detail::Gate("Gate22", 0x783, kGate22Vars, 96, kGate22Keys, 0x3300e06f);
inline constexpr ModelDescription kGate36Model =
    detail::Gate("Gate36", 0x784, kGate36Vars, 44, kGate36Keys, 0x3300cb5b);
inline constexpr ModelDescription kGate109Model =
    detail::Gate("Gate109", 0x785, kGate109Vars, 64, kGate109Keys, 0x3300c947);

// Used by gates 36 and 45, which also send the same global code, 3.
inline constexpr std::uint32_t kGate36Maps[] = {0x04008ed9, 0x04008edb, 0x04008ee1, 0x04008ee7,
                                                0x04008eed, 0x04008ef3, 0x110058a9, 0x110058ab};
// Of the main ids 23500 to 23502 only the first has keys in the runs, so the list must not name
// the others.
inline constexpr IdRun kGate36Plain[] = {{23500, 23500}};
// 41503 is the gate's fourth main id and has no entry in the three-key runs, so it stays out of
// this list.
inline constexpr IdRun kGate109Plain[] = {{41500, 41502}};

// Gates of plain main ids, one range slot and, for the first, the global ids.
inline constexpr VarRow kGate45Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 6},    {"mk_W", type::Int, 28},
    {"mak_RUntil", type::Int, 36, Storage::PlainRun, 1}, {"mak_RFrom", type::Int, 44, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 52, Storage::PlainRun, 6},
};
// Without an mk_W row the member passes {} for that part of the layout and lists no maps.
inline constexpr VarRow kGate54Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 3},
    {"mak_RUntil", type::Int, 20, Storage::PlainRun, 1},
    {"mak_RFrom", type::Int, 28, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 36, Storage::PlainRun, 3},
};
inline constexpr VarRow kGate58Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 2},
    {"mak_RUntil", type::Int, 16, Storage::PlainRun, 1},
    {"mak_RFrom", type::Int, 24, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 32, Storage::PlainRun, 2},
};
// Gate 54 as an example: From fills bytes 4 to 15, RUntil starts at 20, RFrom at 28, and Until
// fills 36 to 47, which gives the block of 48.
static_assert(LayoutIsSound(kGate45Vars, 76) && LayoutIsSound(kGate54Vars, 48) && LayoutIsSound(kGate58Vars, 40));

inline constexpr KeyRow kGate45Keys[] = {
    {0x3300cb46, "message function (event 9 listener)"},
    {0x3300cb49, "set-up (event 5)"},
    {0x3300cb4a, "activation (event 4)"},
    {0x3300cb4b, "deactivation (event 6)"},
};
inline constexpr KeyRow kGate54Keys[] = {
    {0x3300c9d6, "message function (event 9 listener)"},
    {0x3300c9d9, "set-up (event 5)"},
    {0x3300c9da, "activation (event 4)"},
    {0x3300c9db, "deactivation (event 6)"},
};
inline constexpr KeyRow kGate58Keys[] = {
    {0x3300c9c2, "message function (event 9 listener)"},
    {0x3300c9c5, "set-up (event 5)"},
    {0x3300c9c6, "activation (event 4)"},
    {0x3300c9c7, "deactivation (event 6)"},
};
inline constexpr KeyRow kGate68Keys[] = {
    {0x3300c991, "message function (event 9 listener)"},
    {0x3300c994, "set-up (event 5)"},
    {0x3300c995, "activation (event 4)"},
    {0x3300c996, "deactivation (event 6)"},
};

inline constexpr ModelDescription kGate45Model =
    detail::Gate("Gate45", 0x786, kGate45Vars, 76, kGate45Keys, 0x3300cb46);
inline constexpr ModelDescription kGate54Model =
    detail::Gate("Gate54", 0x787, kGate54Vars, 48, kGate54Keys, 0x3300c9d6);
inline constexpr ModelDescription kGate58Model =
    detail::Gate("Gate58", 0x788, kGate58Vars, 40, kGate58Keys, 0x3300c9c2);
// Shares kPlainVars with the first gates; only its number, its name and its keys set it apart.
inline constexpr ModelDescription kGate68Model =
    detail::Gate("Gate68", 0x789, detail::kPlainVars, 32, kGate68Keys, 0x3300c991);

// With weapon pickups, lever turns and a world jump: 28 main ids (14 plain), global ids, five range slots.
inline constexpr VarRow kGate49Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 19},    {"mk_W", type::Int, 116},
    {"mak_RUntil", type::Int, 124, Storage::PlainRun, 5}, {"mak_RFrom", type::Int, 148, Storage::PlainRun, 5},
    {"mak_Until", type::Int, 172, Storage::PlainRun, 19},
};
// mak_From lists 19 keys, but mk_W lies at 4 + 28 * 4 = 116, so the offsets leave room for all 28
// main ids. mak_Until starts at 172, and its 19 keys end at 248, the end of the block.
static_assert(LayoutIsSound(kGate49Vars, 248));
inline constexpr KeyRow kGate49Keys[] = {
    {0x3300ca0f, "message function (event 9 listener)"},
    {0x3300ca12, "set-up (event 5)"},
    {0x3300ca13, "activation (event 4)"},
    {0x3300ca14, "deactivation (event 6)"},
    {0x68004dbd, "map-sector function (track 2)"},
};
inline constexpr ModelDescription kGate49Model =
    detail::Gate("Gate49", 0x78A, kGate49Vars, 248, kGate49Keys, 0x3300ca0f);
// Six of these nine maps also stand in kGate62MapsA.
inline constexpr std::uint32_t kGate49Maps[] = {0x1100486a, 0x1100486c, 0x11005150, 0x1100515e, 0x3c01172a,
                                                0x3c01172b, 0x3c01172d, 0x3c01172f, 0xa6017077};
// The frame switches 6500 to 6513 by window; 6514 to 6527 are left to Gate49Apply. Of those, 6514
// to 6518 still have From and Until keys in the runs.
inline constexpr IdRun kGate49Plain[] = {{6500, 6513}};

// With message windows and saved-state exceptions (ids 21001 to 21003), global ids and one range slot.
inline constexpr VarRow kGate72Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 5},    {"mk_W", type::Int, 24},
    {"mak_RUntil", type::Int, 32, Storage::PlainRun, 1}, {"mak_RFrom", type::Int, 40, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 48, Storage::PlainRun, 5},
};
// With two map lists for the global ids and a switch-off window [Y0, Y1) of ids 3 and 4.
inline constexpr VarRow kGate77Vars[] = {
    {"mk_Y1", type::Int, 0},
    {"mak_From", type::Int, 8, Storage::PlainRun, 3},
    {"mak_RUntil", type::Int, 44, Storage::PlainRun, 3},
    {"mk_Y0", type::Int, 56},
    {"mak_RFrom", type::Int, 64, Storage::PlainRun, 3},
    {"mk_WA", type::Int, 76},
    {"mak_Until", type::Int, 84, Storage::PlainRun, 3},
    {"mk_WB", type::Int, 116},
};
// Gate 77 lists three keys in From and Until, yet both have room for its eight main ids: From
// starts at 8 and RUntil at 44, with the usual unnamed word at 40, and Until runs from 84 to mk_WB
// at 84 + 8 * 4 = 116.
static_assert(LayoutIsSound(kGate72Vars, 68) && LayoutIsSound(kGate77Vars, 120));
inline constexpr KeyRow kGate72Keys[] = {
    {0x3300c97c, "message function (event 9 listener)"},
    {0x3300c97f, "set-up (event 5)"},
    {0x3300c980, "activation (event 4)"},
    {0x3300c981, "deactivation (event 6)"},
    {0x68004dc3, "map-sector function (track 2)"},
};
inline constexpr KeyRow kGate77Keys[] = {
    {0x3300c964, "message function (event 9 listener)"},
    {0x3300c967, "set-up (event 5)"},
    {0x3300c968, "activation (event 4)"},
    {0x3300c969, "deactivation (event 6)"},
};
inline constexpr ModelDescription kGate72Model =
    detail::Gate("Gate72", 0x78B, kGate72Vars, 68, kGate72Keys, 0x3300c97c);
inline constexpr ModelDescription kGate77Model =
    detail::Gate("Gate77", 0x78C, kGate77Vars, 120, kGate77Keys, 0x3300c964);
inline constexpr std::uint32_t kGate72Maps[] = {0x040009ac, 0x040009b4, 0x040009b6, 0x040009b8, 0x04000adb,
                                                0x04000ae5, 0x04000ae7, 0x04000ae9, 0x110058c6, 0x110058c8};
// The step of 4 makes this exactly two ids, 21000 and 21004. The three between them are left to
// Gate72Apply.
inline constexpr IdRun kGate72Plain[] = {{21000, 21004, 4}};
// The remaining main ids, 10003 to 10007, have no keys in the three-entry runs and must be settled
// by Gate77Apply.
inline constexpr IdRun kGate77Plain[] = {{10000, 10002}};

// With a fixed switch-off, an id switched by its first range window and a relayed report.
inline constexpr VarRow kGate95Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 9},    {"mk_W", type::Int, 40},
    {"mak_RUntil", type::Int, 48, Storage::PlainRun, 4}, {"mak_RFrom", type::Int, 68, Storage::PlainRun, 4},
    {"mak_Until", type::Int, 88, Storage::PlainRun, 9},
};
// With switch-offs under conditions of their own, one read from another object.
inline constexpr VarRow kGate100Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 6},    {"mk_W", type::Int, 40},
    {"mak_RUntil", type::Int, 48, Storage::PlainRun, 2}, {"mak_RFrom", type::Int, 60, Storage::PlainRun, 2},
    {"mak_Until", type::Int, 72, Storage::PlainRun, 7},
};
// Gate 95 ends with nine Until keys, 88 + 9 * 4 = 124. Gate 100 lists six From keys but has mk_W
// at 4 + 9 * 4 = 40, room for all nine main ids; its seven Until keys end at 72 + 7 * 4 = 100.
static_assert(LayoutIsSound(kGate95Vars, 124) && LayoutIsSound(kGate100Vars, 100));
inline constexpr KeyRow kGate95Keys[] = {
    {0x3300c8b5, "message function (event 9 listener)"},
    {0x3300c8b8, "set-up (event 5)"},
    {0x3300c8b9, "activation (event 4)"},
    {0x3300c8ba, "deactivation (event 6)"},
    {0x68004dbb, "map-sector function (track 2)"},
};
inline constexpr KeyRow kGate100Keys[] = {
    {0x3300c898, "message function (event 9 listener)"},
    {0x3300c89b, "set-up (event 5)"},
    {0x3300c89c, "activation (event 4)"},
    {0x3300c89d, "deactivation (event 6)"},
    {0x68004dbf, "map-sector function (track 2)"},
};
inline constexpr ModelDescription kGate95Model =
    detail::Gate("Gate95", 0x78D, kGate95Vars, 124, kGate95Keys, 0x3300c8b5);
inline constexpr ModelDescription kGate100Model =
    detail::Gate("Gate100", 0x78E, kGate100Vars, 100, kGate100Keys, 0x3300c898);
// Used by gates 95 and 136, so an edit here affects both.
inline constexpr std::uint32_t kGate95Maps[] = {0x0812fea8, 0x0812feae, 0x081302d0, 0x081302d4, 0x11004abf, 0x11004ac1};
inline constexpr std::uint32_t kGate100Maps[] = {0x11003188, 0x11004734, 0x11005863,
                                                 0x11005865, 0x3b001222, 0x3b001224};
// 4502 is left out because Gate95Apply switches it off without looking at its window.
inline constexpr IdRun kGate95Plain[] = {{4500, 4501}, {4503, 4506}};
// 7005 to 7008 are left out because Gate100Apply takes them. The ids listed here are those it
// declines.
inline constexpr IdRun kGate100Plain[] = {{7000, 7004}};

// With staged switch-offs over its two range windows and a sector only a report switches on.
inline constexpr VarRow kGate128Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 16},    {"mk_W", type::Int, 68},
    {"mak_RUntil", type::Int, 76, Storage::PlainRun, 2},  {"mak_RFrom", type::Int, 88, Storage::PlainRun, 2},
    {"mak_Until", type::Int, 100, Storage::PlainRun, 16},
};
// With lever turns and command 213 at given worlds.
inline constexpr VarRow kGate132Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 19},
    {"mak_RUntil", type::Int, 84, Storage::PlainRun, 2},
    {"mak_RFrom", type::Int, 96, Storage::PlainRun, 2},
    {"mak_Until", type::Int, 108, Storage::PlainRun, 19},
};
// Both blocks end with the Until run: 100 + 16 * 4 = 164 for gate 128 and 108 + 19 * 4 = 184 for
// gate 132.
static_assert(LayoutIsSound(kGate128Vars, 164) && LayoutIsSound(kGate132Vars, 184));
inline constexpr KeyRow kGate128Keys[] = {
    {0x3300b67c, "message function (event 9 listener)"},
    {0x3300b67f, "set-up (event 5)"},
    {0x3300b680, "activation (event 4)"},
    {0x3300b681, "deactivation (event 6)"},
};
inline constexpr KeyRow kGate132Keys[] = {
    {0x3300c8fc, "message function (event 9 listener)"},
    {0x3300c8ff, "set-up (event 5)"},
    {0x3300c900, "activation (event 4)"},
    {0x3300c901, "deactivation (event 6)"},
};
inline constexpr ModelDescription kGate128Model =
    detail::Gate("Gate128", 0x78F, kGate128Vars, 164, kGate128Keys, 0x3300b67c);
inline constexpr ModelDescription kGate132Model =
    detail::Gate("Gate132", 0x790, kGate132Vars, 184, kGate132Keys, 0x3300c8fc);
// Equal, entry by entry, to kGate72Maps, and both gates send code 2 there. The arrays are
// separate, so a map added to one has to be added to the other by hand if they are to stay equal.
inline constexpr std::uint32_t kGate128Maps[] = {0x040009ac, 0x040009b4, 0x040009b6, 0x040009b8, 0x04000adb,
                                                 0x04000ae5, 0x04000ae7, 0x04000ae9, 0x110058c6, 0x110058c8};
// Leaves 21502 to 21504 and 21509 to 21515 to Gate128Apply. They do have keys in the runs, which
// hold sixteen entries.
inline constexpr IdRun kGate128Plain[] = {{21500, 21501}, {21505, 21508}};
// The thirteen ids from 42506 to 42518 are left to Gate132Apply.
inline constexpr IdRun kGate132Plain[] = {{42500, 42505}};

// With an object woken in its window, switch-offs, a warning and a lever by world, and reports that move
// the world list: 18 main ids (six plain), one range slot.
inline constexpr VarRow kGate81Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 18},
    {"mak_RUntil", type::Int, 80, Storage::PlainRun, 1},
    {"mak_RFrom", type::Int, 88, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 96, Storage::PlainRun, 18},
};
// With the puzzle hand-over: nine main ids (five plain), two range slots; the puzzle world is Until[8].
inline constexpr VarRow kGate86Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 9},
    {"mak_RUntil", type::Int, 44, Storage::PlainRun, 2},
    {"mak_RFrom", type::Int, 56, Storage::PlainRun, 2},
    {"mak_Until", type::Int, 68, Storage::PlainRun, 9},
};
// With two one-time warnings: 19 main ids (three plain), four range slots.
inline constexpr VarRow kGate90Vars[] = {
    {"mi_WarnedFirst", type::Int, 0},
    {"mi_WarnedSecond", type::Int, 4},
    {"mak_From", type::Int, 12, Storage::PlainRun, 19},
    {"mak_RUntil", type::Int, 92, Storage::PlainRun, 4},
    {"mak_RFrom", type::Int, 112, Storage::PlainRun, 4},
    {"mak_Until", type::Int, 132, Storage::PlainRun, 19},
};
// The puzzle world of gate 86, Until[8], lies at 68 + 8 * 4 = 100, the last word of its block.
// Gate 90 keeps two single words ahead of its runs, so its From starts at 12 and not at 4.
static_assert(LayoutIsSound(kGate81Vars, 168) && LayoutIsSound(kGate86Vars, 104) && LayoutIsSound(kGate90Vars, 208));
inline constexpr KeyRow kGate81Keys[] = {
    {0x3300c92f, "message function (event 9 listener)"},
    {0x3300c932, "set-up (event 5)"},
    {0x3300c933, "activation (event 4)"},
    {0x3300c934, "deactivation (event 6)"},
    {0xbc0015ca, "map-sector function (track 2)"},
};
inline constexpr KeyRow kGate86Keys[] = {
    {0x3300c919, "message function (event 9 listener)"},
    {0x3300c91c, "set-up (event 5)"},
    {0x3300c91d, "activation (event 4)"},
    {0x3300c91e, "deactivation (event 6)"},
};
inline constexpr KeyRow kGate90Keys[] = {
    {0x3300c8de, "message function (event 9 listener, and track 0 from the activation)"},
    {0x3300c8e1, "set-up (event 5)"},
    {0x3300c8e2, "activation (event 4)"},
    {0x3300c8e3, "deactivation (event 6)"},
    {0x68004dc1, "map-sector function (track 2)"},
};
inline constexpr ModelDescription kGate81Model =
    detail::Gate("Gate81", 0x791, kGate81Vars, 168, kGate81Keys, 0x3300c92f);
inline constexpr ModelDescription kGate86Model =
    detail::Gate("Gate86", 0x792, kGate86Vars, 104, kGate86Keys, 0x3300c919);
inline constexpr ModelDescription kGate90Model =
    detail::Gate("Gate90", 0x793, kGate90Vars, 208, kGate90Keys, 0x3300c8de);
// Leaves 11501, 11506, 11507 and 11509 to 11517 to Gate81Apply.
inline constexpr IdRun kGate81Plain[] = {{11500, 11500}, {11502, 11505}, {11508, 11508}};
// 12505 to 12508 are left to Gate86Apply; the last of them has the same index, 8, as the puzzle
// world.
inline constexpr IdRun kGate86Plain[] = {{12500, 12504}};
// 20501 and 20504 to 20518 are left to Gate90Apply.
inline constexpr IdRun kGate90Plain[] = {{20500, 20500}, {20502, 20503}};
// Bound outside the layout, which has places for world keys only. The 0 and the 1 are the rows of
// the two variables in kGate90Vars.
inline constexpr auto kGate90WarnedFirst = VarOf<std::int32_t>(kGate90Vars, "mi_WarnedFirst", 0);
inline constexpr auto kGate90WarnedSecond = VarOf<std::int32_t>(kGate90Vars, "mi_WarnedSecond", 1);

// With main ids only ever switched off, each in windows of its own and in two shared windows, W1 and W2.
inline constexpr VarRow kGate105Vars[] = {
    {"mk_W2Until", type::Int, 0},
    {"mak_From", type::Int, 8, Storage::PlainRun, 13},
    {"mk_W", type::Int, 60},
    {"mk_W1Until", type::Int, 64},
    {"mak_RUntil", type::Int, 72, Storage::PlainRun, 2},
    {"mk_W1From", type::Int, 80},
    {"mak_RFrom", type::Int, 88, Storage::PlainRun, 2},
    {"mak_Until", type::Int, 100, Storage::PlainRun, 13},
    {"mk_W2From", type::Int, 152},
};
// mk_W is the third row here, since mk_W2Until and mak_From precede it, so kGate105 binds it with
// 2 where the other members use 1. The keys of the shared windows lie scattered among the runs:
// RUntil ends at 72 + 2 * 4 = 80, where mk_W1From begins.
static_assert(LayoutIsSound(kGate105Vars, 156));
inline constexpr KeyRow kGate105Keys[] = {
    {0x3300c87d, "message function (event 9 listener)"},
    {0x3300c880, "set-up (event 5)"},
    {0x3300c881, "activation (event 4)"},
    {0x3300c882, "deactivation (event 6)"},
};
inline constexpr ModelDescription kGate105Model =
    detail::Gate("Gate105", 0x794, kGate105Vars, 156, kGate105Keys, 0x3300c87d);
// The eight ids from 8505 to 8512 are left to Gate105Apply.
inline constexpr IdRun kGate105Plain[] = {{8500, 8504}};

// With two puzzle signals, a switch and flags: 28 main ids (five plain), six range slots, global ids of two
// map lists with a world each.
inline constexpr VarRow kGate114Vars[] = {
    {"mf_FinalDelay", type::Float, 0},
    {"mb_SwitchOn", type::Int, 4},
    {"mak_From", type::Int, 12, Storage::PlainRun, 28},
    {"mak_RUntil", type::Int, 128, Storage::PlainRun, 6},
    {"mak_RFrom", type::Int, 156, Storage::PlainRun, 6},
    {"mk_GlobalWorldA", type::Int, 180},
    {"mb_EndReached", type::Int, 184},
    {"mak_Until", type::Int, 192, Storage::PlainRun, 28},
    {"mb_Signal6", type::Int, 308},
    {"mb_Signal5", type::Int, 312},
    {"mk_GlobalWorldB", type::Int, 316},
};
// mak_Until ends at 192 + 28 * 4 = 304, the word there is unnamed, and mb_Signal6 follows at 308.
// The last row, at 316, ends the block at 320.
static_assert(LayoutIsSound(kGate114Vars, 320));
inline constexpr KeyRow kGate114Keys[] = {
    {0x3300c820, "message function (event 9 listener)"},
    {0x3300c823, "set-up (event 5)"},
    {0x3300c824, "activation (event 4)"},
    {0x3300c825, "deactivation (event 6)"},
    {0x3300e6e5, "does nothing (track 2)"},
};
inline constexpr ModelDescription kGate114Model =
    detail::Gate("Gate114", 0x795, kGate114Vars, 320, kGate114Keys, 0x3300c820);
// 10503 is skipped, and 10506 to 10527 follow the list; Gate114Apply is asked about all of these.
inline constexpr IdRun kGate114Plain[] = {{10500, 10502}, {10504, 10505}};
// The same maps as kGate77MapsA, kept as a copy; kGate114MapsB likewise matches kGate77MapsB.
inline constexpr std::uint32_t kGate114MapsA[] = {0x08137dbf, 0x081394ba, 0x110058ef, 0x110058f3};
inline constexpr std::uint32_t kGate114MapsB[] = {0x08137dc1, 0x081394bc, 0x110058f1, 0x110058f5};
// Rows 5 and 10 of kGate114Vars, counted from 0. The gate has a world for each of its two map
// lists and Layout has room for one, so both are bound here by themselves.
inline constexpr auto kGate114WorldA = VarOf<std::int32_t>(kGate114Vars, "mk_GlobalWorldA", 5);
inline constexpr auto kGate114WorldB = VarOf<std::int32_t>(kGate114Vars, "mk_GlobalWorldB", 10);
// The switch's report that it was let go.
inline constexpr std::int32_t kGate114SwitchReleased = 726;

// With weapon-count rules, the player's shape and a video sequence: world keys by name, no runs.
inline constexpr VarRow kGate62Vars[] = {
    {"mi_VideoStep", type::Int, 0}, {"mk_Start", type::Int, 4}, {"mk_WA", type::Int, 8},  {"mk_U", type::Int, 16},
    {"mk_V", type::Int, 20},        {"mk_X", type::Int, 24},    {"mk_WB", type::Int, 28},
};
// The table has no runs, so there is nothing LayoutOf could look up. The word at 12 is not named
// by a row, and the last key, at 28, ends the block at 32.
static_assert(LayoutIsSound(kGate62Vars, 32));
// Takes the place of kReads in the description, so the CurrentMap row is repeated. Its offset,
// 220, has to stay equal in all three tables that have the row.
inline constexpr CrossRow kGate62Reads[] = {
    {"CurrentMap", "Universe", 220, type::Int, "gates::fn_Gate_IsCurrentMapListed"},
    {"PlayerShapeFlag", "Universe", 12, type::Int, "Gate62::fn_Gate_GiveShape"},
};
// With six keys this is the longest of the key tables, which is why the next gate starts at
// position 68. The sixth key has no field in Member.
inline constexpr KeyRow kGate62Keys[] = {
    {0x3300c9a9, "message function (event 9 listener)"},
    {0x3300c9ac, "set-up (event 5)"},
    {0x3300c9ad, "activation (event 4)"},
    {0x3300c9ae, "deactivation (event 6)"},
    {0x68004dcb, "map-sector function (track 2)"},
    {0x3b015df1, "video sequence (track 2 after message 111)"},
};
inline constexpr ModelDescription kGate62Model =
    detail::Gate("Gate62", 0x796, kGate62Vars, 32, kGate62Keys, 0x3300c9a9, kGate62Reads);
// All six maps also belong to kGate49Maps, whose list has three more.
inline constexpr std::uint32_t kGate62MapsA[] = {0x1100486a, 0x1100486c, 0x11005150,
                                                 0x1100515e, 0x3c01172f, 0xa6017077};
inline constexpr std::uint32_t kGate62MapsB[] = {0x1100486e, 0x11004871, 0x11004873, 0x110049cf,
                                                 0x110049d1, 0x110049d3, 0x11005179, 0x1100517b};

// With game stages by world, a weapon on a report and a one-time notice: 20 main ids (twelve plain), two range
// slots whose RFrom worlds are also those of the stages.
inline constexpr VarRow kGate119Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 20},
    {"mak_RUntil", type::Int, 88, Storage::PlainRun, 2},
    {"mak_RFrom", type::Int, 100, Storage::PlainRun, 2},
    {"mak_Until", type::Int, 112, Storage::PlainRun, 20},
};
static_assert(LayoutIsSound(kGate119Vars, 192));
// Repeats the CurrentMap row of kReads, because this table is passed in its place, and adds the
// flags the notice reads.
inline constexpr CrossRow kGate119Reads[] = {
    {"CurrentMap", "Universe", 220, type::Int, "gates::fn_Gate_IsCurrentMapListed"},
    {"OnceFlags", "Universe", 28, type::Int, "Gate119's notice"},
};
inline constexpr KeyRow kGate119Keys[] = {
    {0x3300c431, "message function (event 9 listener)"},
    {0x3300c434, "set-up (event 5)"},
    {0x3300c435, "activation (event 4)"},
    {0x3300c436, "deactivation (event 6)"},
    {0x68004db7, "map-sector function (track 2)"},
};
inline constexpr ModelDescription kGate119Model =
    detail::Gate("Gate119", 0x797, kGate119Vars, 192, kGate119Keys, 0x3300c431, kGate119Reads);
// Three, three and six ids. Left out are 2003, 2007, the odd ids from 2009 to 2017, and 2019, the
// last main id; these are for Gate119Apply.
inline constexpr IdRun kGate119Plain[] = {{2000, 2002}, {2004, 2006}, {2008, 2018, 2}};

// With a weapon and a holder's item, travel to a fixed world: 22 main ids (thirteen plain), three range slots,
// global ids.
inline constexpr VarRow kGate136Vars[] = {
    {"mak_From", type::Int, 4, Storage::PlainRun, 22},    {"mk_W", type::Int, 92},
    {"mak_RUntil", type::Int, 100, Storage::PlainRun, 3}, {"mak_RFrom", type::Int, 116, Storage::PlainRun, 3},
    {"mak_Until", type::Int, 132, Storage::PlainRun, 22},
};
// mk_W lies directly behind the From run, at 4 + 22 * 4 = 92, and the Until run ends the block at
// 132 + 22 * 4 = 220.
static_assert(LayoutIsSound(kGate136Vars, 220));
inline constexpr KeyRow kGate136Keys[] = {
    {0x3300c449, "message function (event 9 listener)"},
    {0x3300c44c, "set-up (event 5)"},
    {0x3300c44d, "activation (event 4)"},
    {0x3300c44e, "deactivation (event 6)"},
};
inline constexpr ModelDescription kGate136Model =
    detail::Gate("Gate136", 0x798, kGate136Vars, 220, kGate136Keys, 0x3300c449);
// Leaves 4002, 4012 and 4015 to 4021 to Gate136Apply. 4021 is also the extra id that gate 95
// refreshes, so two gates have a rule for it.
inline constexpr IdRun kGate136Plain[] = {{4000, 4001}, {4003, 4011}, {4013, 4014}};

// The four-lever angle puzzle: its piece flags, indicators (indicator fastest, then set, then piece), solved
// messages and angles, six main ids (one plain) and one range slot.
inline constexpr VarRow kGate140Vars[] = {
    {"mb_Solved", type::Int, 0},
    {"mai_PieceNear", type::Int, 8, Storage::PlainRun, 4},
    {"mai_PieceSolved", type::Int, 28, Storage::PlainRun, 4},
    {.name = "maao_Indicators",
     .type = type::Object,
     .offset = 44,
     .storage = Storage::AiArray,
     .count = 40,
     .dims = {5, 2, 4}},
    {"mai_SolvedIds", type::Int, 392, Storage::PlainRun, 5},
    {"mak_From", type::Int, 416, Storage::PlainRun, 6},
    {"maf_SolutionAngle", type::Float, 440, Storage::AiArray, 4},
    {"maf_AltAngle", type::Float, 460, Storage::AiArray, 4},
    {"mak_RUntil", type::Int, 484, Storage::PlainRun, 1},
    {"mak_RFrom", type::Int, 492, Storage::PlainRun, 1},
    {"mak_Until", type::Int, 500, Storage::PlainRun, 6},
    {"mao_SolvedTargets", type::Object, 528, Storage::PlainRun, 5},
    {"maf_SolvedDelays", type::Float, 548, Storage::AiArray, 5},
};
// An AiArray takes more room than its values: the four solution angles start at 440 and the next
// row at 460, 20 bytes for 16 bytes of floats. The dimensions 5, 2 and 4 multiply to the count of
// 40. With the indicator fastest, indicator 3 of set 1 of piece 2 is element 3 + 5 * 1 + 10 * 2 =
// 28.
static_assert(LayoutIsSound(kGate140Vars, 572));
inline constexpr KeyRow kGate140Keys[] = {
    {0x3300cae9, "message function (event 9 listener)"},
    {0x3300caec, "set-up (event 5)"},
    {0x3300caed, "activation (event 4)"},
    {0x3300caee, "deactivation (event 6)"},
    {0x68004dcd, "map-sector function (track 2)"},
};
inline constexpr ModelDescription kGate140Model =
    detail::Gate("Gate140", 0x799, kGate140Vars, 572, kGate140Keys, 0x3300cae9);
// 61501 to 61505 are left to Gate140Apply.
inline constexpr IdRun kGate140Plain[] = {{61500, 61500}};

// With world-list jumps and the turning lever: the turn table (cell fastest, six rows of ten world keys), 56
// main ids (eleven plain), ten range slots.
inline constexpr VarRow kGate124Vars[] = {
    {.name = "maak_TurnTable",
     .type = type::Int,
     .offset = 0,
     .storage = Storage::AiArray,
     .count = 60,
     .dims = {10, 6}},
    {"mak_From", type::Int, 252, Storage::PlainRun, 56},
    {"mak_RUntil", type::Int, 480, Storage::PlainRun, 10},
    {"mak_RFrom", type::Int, 524, Storage::PlainRun, 10},
    {"mak_Until", type::Int, 568, Storage::PlainRun, 56},
};
// With the cell fastest, cell 4 of row 2 is element 4 + 10 * 2 = 24, and the last element is 9 +
// 10 * 5 = 59. The 56 From keys start at 252 and end at 476, and the Until run ends the block at
// 568 + 56 * 4 = 792.
static_assert(LayoutIsSound(kGate124Vars, 792));
inline constexpr KeyRow kGate124Keys[] = {
    {0x3300bc34, "message function (event 9 listener)"},
    {0x3300bc37, "set-up (event 5)"},
    {0x3300bc38, "activation (event 4)"},
    {0x3300bc39, "deactivation (event 6)"},
};
inline constexpr ModelDescription kGate124Model =
    detail::Gate("Gate124", 0x79A, kGate124Vars, 792, kGate124Keys, 0x3300bc34);
// 5500, 5504 and 5507 are skipped, as are the ids between 5510 and 5547. The last entry has index
// 50, still inside the runs of 56 keys.
inline constexpr IdRun kGate124Plain[] = {{5501, 5503}, {5505, 5506}, {5508, 5510}, {5547, 5547}, {5550, 5550}};

// The members' own rules, messages and activations (gate22.cpp, gate36.cpp, gate49.cpp, gate72.cpp,
// gate62.cpp, gate81.cpp, gate86.cpp, gate90.cpp, gate95.cpp, gate105.cpp, gate114.cpp, gate119.cpp, gate128.cpp,
// gate124.cpp, gate136.cpp, gate140.cpp, gate_reports.cpp).
bool Gate124Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate124Message(const Member& member, std::uint32_t gate, const AI_Message& message);
bool Gate140Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate140Message(const Member& member, std::uint32_t gate, const AI_Message& message);
void Gate140Activated(const Member& member, std::uint32_t gate);
bool Gate136Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate136Message(const Member& member, std::uint32_t gate, const AI_Message& message);
bool Gate119Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate119Message(const Member& member, std::uint32_t gate, const AI_Message& message);
// Stored in refreshing, not in activating, so it runs on each refresh and before the rules are
// asked about the ids.
void Gate119Refreshing(const Member& member, std::uint32_t gate);
bool Gate114Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate114Message(const Member& member, std::uint32_t gate, const AI_Message& message);
bool Gate105Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate105Message(const Member& member, std::uint32_t gate, const AI_Message& message);
bool Gate62Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate62Message(const Member& member, std::uint32_t gate, const AI_Message& message);
bool Gate81Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate81Message(const Member& member, std::uint32_t gate, const AI_Message& message);
bool Gate86Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate86Message(const Member& member, std::uint32_t gate, const AI_Message& message);
bool Gate90Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
// Stored in activating, so it runs ahead of the frame's activation steps, where a hook in
// activated would run after the refresh.
void Gate90Activating(const Member& member, std::uint32_t gate);
bool Gate128Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate128Message(const Member& member, std::uint32_t gate, const AI_Message& message);
bool Gate132Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate132Message(const Member& member, std::uint32_t gate, const AI_Message& message);
// Takes 4502 and 4021 and declines everything else, so the plain ids and the range ids go on to
// the frame.
bool Gate95Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate95Message(const Member& member, std::uint32_t gate, const AI_Message& message);
// Takes 7005 to 7008. It only ever sends switch-off messages; when a condition does not hold, the
// target is left as it is.
bool Gate100Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
bool Gate72Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
bool Gate77Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
bool Gate49Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate49Message(const Member& member, std::uint32_t gate, const AI_Message& message);
// The only hook of gate 68, whose single main id needs no rule of its own.
void Gate68Message(const Member& member, std::uint32_t gate, const AI_Message& message);
bool Gate22Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target);
void Gate22Message(const Member& member, std::uint32_t gate, const AI_Message& message);
void Gate22Activated(const Member& member, std::uint32_t gate);
void Gate36Message(const Member& member, std::uint32_t gate, const AI_Message& message);
void Gate109Message(const Member& member, std::uint32_t gate, const AI_Message& message);
// Also the activation step of gate 119, so a change here reaches both gates.
void Gate109Activated(const Member& member, std::uint32_t gate);

// Put together by hand because kGate22Vars has no RFrom or RUntil rows, which LayoutOf would look
// up. The 5 and 6 are the rows of the two runs in the table.
inline constexpr Layout kGate22Layout = {
    RunOf<std::int32_t>(kGate22Vars, "mak_From", 5), RunOf<std::int32_t>(kGate22Vars, "mak_Until", 6), {}, {}, {}};
// Owns 1000 to 1008 while its runs hold one key each. The empty plain list would give all nine ids
// to the frame, so Gate22Apply has to take them first.
inline constexpr Member kGate22 = {
    &kGate22Model, kGate22Layout, 0x3300e06f,     0x3300e078, 22, 1000, 9, 0, 0, {}, 0, 0, {},
    Gate22Apply,   Gate22Message, Gate22Activated};
// The nullptr fills the apply place so that Gate36Message lands in message.
inline constexpr Member kGate36 = {&kGate36Model,
                                   detail::LayoutOf(kGate36Vars, VarOf<std::int32_t>(kGate36Vars, "mk_W", 1)),
                                   0x3300cb5b,
                                   0,
                                   36,
                                   23500,
                                   3,
                                   1,
                                   3,
                                   kGate36Maps,
                                   0,
                                   0,
                                   kGate36Plain,
                                   nullptr,
                                   Gate36Message};
// Shares its maps and the global code 6 with gate 32, and reads the world of its global ids from
// its own block.
inline constexpr Member kGate109 = {&kGate109Model,
                                    detail::LayoutOf(kGate109Vars, VarOf<std::int32_t>(kGate109Vars, "mk_W", 1)),
                                    0x3300c947,
                                    0x68004dc7,
                                    109,
                                    41500,
                                    4,
                                    2,
                                    6,
                                    kGate32Maps,
                                    0,
                                    0,
                                    kGate109Plain,
                                    nullptr,
                                    Gate109Message,
                                    Gate109Activated};

// No plain list, so all six ids, 23000 to 23005, go by their windows; the runs have six keys to
// match.
inline constexpr Member kGate45 = {&kGate45Model,
                                   detail::LayoutOf(kGate45Vars, VarOf<std::int32_t>(kGate45Vars, "mk_W", 1)),
                                   0x3300cb46,
                                   0,
                                   45,
                                   23000,
                                   6,
                                   1,
                                   3,
                                   kGate36Maps,
                                   0,
                                   0};
inline constexpr Member kGate54 = {
    &kGate54Model, detail::LayoutOf(kGate54Vars, {}), 0x3300c9d6, 0, 54, 12000, 3, 1, 0, {}, 0, 0};
inline constexpr Member kGate58 = {
    &kGate58Model, detail::LayoutOf(kGate58Vars, {}), 0x3300c9c2, 0, 58, 11000, 2, 1, 0, {}, 0, 0};
inline constexpr Member kGate68 = {&kGate68Model, detail::kPlainLayout, 0x3300c991, 0, 68, 7500, 1, 1, 0, {}, 0, 0, {},
                                   nullptr,       Gate68Message};

// The nullptr stands for activated, which has to be written to reach globalDelay. This is the only
// member that delays its global messages.
inline constexpr Member kGate49 = {&kGate49Model,
                                   detail::LayoutOf(kGate49Vars, VarOf<std::int32_t>(kGate49Vars, "mk_W", 1)),
                                   0x3300ca0f,
                                   0x68004dbd,
                                   49,
                                   6500,
                                   28,
                                   5,
                                   7,
                                   kGate49Maps,
                                   0,
                                   0,
                                   kGate49Plain,
                                   Gate49Apply,
                                   Gate49Message,
                                   nullptr,
                                   0.1f};

// Its own rules take every id it owns, the global ids of both map lists included (the first list makes the
// refresh ask for them).
inline constexpr Member kGate62 = {&kGate62Model, {}, 0x3300c9a9, 0x68004dcb, 62,          71000,        8, 3, 0,
                                   kGate62MapsA,  0,  0,          {},         Gate62Apply, Gate62Message};

// Ends with the apply hook: the gate has no messages of its own, and the remaining fields keep
// their defaults.
inline constexpr Member kGate72 = {&kGate72Model,
                                   detail::LayoutOf(kGate72Vars, VarOf<std::int32_t>(kGate72Vars, "mk_W", 1)),
                                   0x3300c97c,
                                   0x68004dc3,
                                   72,
                                   21000,
                                   5,
                                   1,
                                   2,
                                   kGate72Maps,
                                   0,
                                   0,
                                   kGate72Plain,
                                   Gate72Apply};
// Its own rule takes the global ids before the frame's (the code of its first list makes the refresh ask for
// them).
inline constexpr std::uint32_t kGate77MapsA[] = {0x08137dbf, 0x081394ba, 0x110058ef, 0x110058f3};
// Has no place in the member, which takes one map list only, so the gate's rule has to know this
// list by name.
inline constexpr std::uint32_t kGate77MapsB[] = {0x08137dc1, 0x081394bc, 0x110058f1, 0x110058f5};
// The layout gets {} for its last part, since the table has two such worlds, mk_WA and mk_WB, and
// Layout can hold one. The frame therefore has no world here to place the global ids by.
inline constexpr Member kGate77 = {&kGate77Model,
                                   detail::LayoutOf(kGate77Vars, {}),
                                   0x3300c964,
                                   0,
                                   77,
                                   10000,
                                   8,
                                   3,
                                   4,
                                   kGate77MapsA,
                                   0,
                                   0,
                                   kGate77Plain,
                                   Gate77Apply};

inline constexpr Member kGate81 = {&kGate81Model,
                                   detail::LayoutOf(kGate81Vars, {}),
                                   0x3300c92f,
                                   0xbc0015ca,
                                   81,
                                   11500,
                                   18,
                                   1,
                                   0,
                                   {},
                                   0,
                                   0,
                                   kGate81Plain,
                                   Gate81Apply,
                                   Gate81Message};
inline constexpr Member kGate86 = {&kGate86Model,
                                   detail::LayoutOf(kGate86Vars, {}),
                                   0x3300c919,
                                   0,
                                   86,
                                   12500,
                                   9,
                                   2,
                                   0,
                                   {},
                                   0,
                                   0,
                                   kGate86Plain,
                                   Gate86Apply,
                                   Gate86Message};
// A refresh whose +44 is 20500 also enters game stage 13; its message function takes track 0 before the
// activation's steps.
inline constexpr Member kGate90 = {&kGate90Model,
                                   detail::LayoutOf(kGate90Vars, {}),
                                   0x3300c8de,
                                   0x68004dc1,
                                   90,
                                   20500,
                                   19,
                                   4,
                                   0,
                                   {},
                                   20500,
                                   13,
                                   kGate90Plain,
                                   Gate90Apply,
                                   nullptr,
                                   nullptr,
                                   0.0f,
                                   0,
                                   nullptr,
                                   Gate90Activating};

// The 4021 at the end must equal kByFirstRange in gate95.cpp. Without it the refresh would not ask
// for that id, which lies outside the gate's own ranges, and the rule for it would not run from
// there. The nullptr and 0.0f before it only fill the fields on the way.
inline constexpr Member kGate95 = {&kGate95Model,
                                   detail::LayoutOf(kGate95Vars, VarOf<std::int32_t>(kGate95Vars, "mk_W", 1)),
                                   0x3300c8b5,
                                   0x68004dbb,
                                   95,
                                   4500,
                                   9,
                                   4,
                                   0,
                                   kGate95Maps,
                                   0,
                                   0,
                                   kGate95Plain,
                                   Gate95Apply,
                                   Gate95Message,
                                   nullptr,
                                   0.0f,
                                   4021};
// Nine main ids from 7000 end at 7008, the upper bound that Gate100Apply tests. Raising the count
// means adding to that test or to the plain list.
inline constexpr Member kGate100 = {&kGate100Model,
                                    detail::LayoutOf(kGate100Vars, VarOf<std::int32_t>(kGate100Vars, "mk_W", 1)),
                                    0x3300c898,
                                    0x68004dbf,
                                    100,
                                    7000,
                                    9,
                                    2,
                                    1,
                                    kGate100Maps,
                                    0,
                                    0,
                                    kGate100Plain,
                                    Gate100Apply};

// A refresh whose +44 is 8500 also enters game stage 8; its global ids share the maps of the gate at 100.
inline constexpr Member kGate105 = {&kGate105Model,
                                    detail::LayoutOf(kGate105Vars, VarOf<std::int32_t>(kGate105Vars, "mk_W", 2)),
                                    0x3300c87d,
                                    0,
                                    105,
                                    8500,
                                    13,
                                    2,
                                    1,
                                    kGate100Maps,
                                    8500,
                                    8,
                                    kGate105Plain,
                                    Gate105Apply,
                                    Gate105Message};

// Its own rule takes the global ids before the frame's (its first list makes the refresh ask for them); a refresh
// whose +44 is 10500 also enters game stage 15.
inline constexpr Member kGate114 = {&kGate114Model,
                                    detail::LayoutOf(kGate114Vars, {}),
                                    0x3300c820,
                                    0x3300e6e5,
                                    114,
                                    10500,
                                    28,
                                    6,
                                    0,
                                    kGate114MapsA,
                                    10500,
                                    15,
                                    kGate114Plain,
                                    Gate114Apply,
                                    Gate114Message};

// A refresh whose +44 is 2002 also enters game stage 20; the activation swaps the player's elements.
inline constexpr Member kGate119 = {&kGate119Model,
                                    detail::LayoutOf(kGate119Vars, {}),
                                    0x3300c431,
                                    0x68004db7,
                                    119,
                                    2000,
                                    20,
                                    2,
                                    0,
                                    {},
                                    2002,
                                    20,
                                    kGate119Plain,
                                    Gate119Apply,
                                    Gate119Message,
                                    Gate109Activated,
                                    0.0f,
                                    0,
                                    Gate119Refreshing};

// Ten slots: the range ids of the last one start at 5500 + 100 + 9 * 10 = 5690.
inline constexpr Member kGate124 = {&kGate124Model,
                                    detail::LayoutOf(kGate124Vars, {}),
                                    0x3300bc34,
                                    0,
                                    124,
                                    5500,
                                    56,
                                    10,
                                    0,
                                    {},
                                    0,
                                    0,
                                    kGate124Plain,
                                    Gate124Apply,
                                    Gate124Message};

// Has sixteen main ids and as many keys in From and Until, so its own rule can use a window for
// each of them.
inline constexpr Member kGate128 = {&kGate128Model,
                                    detail::LayoutOf(kGate128Vars, VarOf<std::int32_t>(kGate128Vars, "mk_W", 1)),
                                    0x3300b67c,
                                    0,
                                    128,
                                    21500,
                                    16,
                                    2,
                                    2,
                                    kGate128Maps,
                                    0,
                                    0,
                                    kGate128Plain,
                                    Gate128Apply,
                                    Gate128Message};
// No maps, so the global code stays 0 and the layout has no world for global ids.
inline constexpr Member kGate132 = {&kGate132Model,
                                    detail::LayoutOf(kGate132Vars, {}),
                                    0x3300c8fc,
                                    0,
                                    132,
                                    42500,
                                    19,
                                    2,
                                    0,
                                    {},
                                    0,
                                    0,
                                    kGate132Plain,
                                    Gate132Apply,
                                    Gate132Message};
// A refresh whose +44 is 4000 also enters game stage 2; its global ids share the maps of the gate at 95.
inline constexpr Member kGate136 = {&kGate136Model,
                                    detail::LayoutOf(kGate136Vars, VarOf<std::int32_t>(kGate136Vars, "mk_W", 1)),
                                    0x3300c449,
                                    0,
                                    136,
                                    4000,
                                    22,
                                    3,
                                    0,
                                    kGate95Maps,
                                    4000,
                                    2,
                                    kGate136Plain,
                                    Gate136Apply,
                                    Gate136Message};
// Uses all three hooks for rule, messages and activation; the delay and the later fields keep
// their defaults.
inline constexpr Member kGate140 = {&kGate140Model,
                                    detail::LayoutOf(kGate140Vars, {}),
                                    0x3300cae9,
                                    0x68004dcd,
                                    140,
                                    61500,
                                    6,
                                    1,
                                    0,
                                    {},
                                    0,
                                    0,
                                    kGate140Plain,
                                    Gate140Apply,
                                    Gate140Message,
                                    Gate140Activated};

// Each member of this header stands here once. The order is not that of the positions, as gate 22
// comes after gate 40, so a position must be read from firstPosition and not from the index. A new
// member has to be added here as well to be part of the list.
inline constexpr const Member* kMembers[] = {
    &kGate12,  &kGate17,  &kGate27,  &kGate32,  &kGate40,  &kGate22,  &kGate36,  &kGate45,  &kGate49, &kGate54,
    &kGate58,  &kGate68,  &kGate62,  &kGate72,  &kGate77,  &kGate81,  &kGate86,  &kGate90,  &kGate95, &kGate100,
    &kGate105, &kGate109, &kGate114, &kGate119, &kGate124, &kGate128, &kGate132, &kGate136, &kGate140};

} // namespace scripts::gates
