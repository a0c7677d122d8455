// The entry points that compiled scripts call directly and the natives that reach the same behaviour: each
// row runs once through its direct name and once through its native id, each on a fresh copy of the same
// scene, and both runs must give the same result and leave the same state.
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/strand.h"
#include "platform/addr32.h"
#include "tests/engine/ai/rope_rig.h"
#include "tests/engine/ai/strand_rig.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/ai_fixture.h"
#include "tools/archive/simblocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace aidirectnative_test
{
// The fixture's argument kinds (its own alias is not public).
using Args = std::vector<std::variant<int, float, const char*, MATH_Vector, OBJ_GameObject*, AI_TextRef>>;

// A result as text, so that rows of every type compare and print alike; objects by their index in the
// scene (they differ between the two copies).
struct Texts
{
    static std::string None() { return "none"; }
    static std::string Int(std::int32_t v) { return "i:" + std::to_string(v); }
    static std::string Float(float v)
    {
        char text[64];
        // %a writes the exact binary value, so two texts match only when the floats do, with no
        // tolerance; even 0 and -0 differ.
        std::snprintf(text, sizeof text, "f:%a", static_cast<double>(v));
        return text;
    }
    static std::string Vector(const MATH_Vector& v)
    {
        char text[160];
        std::snprintf(text, sizeof text, "v:%a,%a,%a", static_cast<double>(v.x), static_cast<double>(v.y),
                      static_cast<double>(v.z));
        return text;
    }
    static std::string Object(const std::vector<OBJ_GameObject*>& objects, const OBJ_GameObject* o)
    {
        // Pointers cannot be compared between the two scenes, but an object keeps its place in the
        // list. In EdgeScene the holder is o:1 in both runs.
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            if (objects[i] == o)
            {
                return "o:" + std::to_string(i);
            }
        }
        return o ? "o:unknown" : "o:null";
    }
};

// Three edges in a chain on a turned, scaled holder, gathered into slot 0 by a sphere query of me.
struct EdgeScene
{
    // The first edge ends at (1, 0, 0), where the second and third start, so a search for a
    // connected edge has two candidates there, one towards y and one along x. The turn and the
    // scale 1.5 bring the holder's matrix into the results.
    EdgeScene()
    {
        me = scene.Add({}, Placement({0.5f, 0, 0}, 0.0f, 2.0f));
        holder = scene.Add({MakeLineItemElement({LineItem({0, 0, 0}, {1, 0, 0}, 1, {0, 0, 1}, 0x3, 11),
                                                 LineItem({1, 0, 0}, {1, 1, 0}, 1, {0, 1, 0}, 0x5, 12),
                                                 LineItem({1, 0, 0}, {2, 0.1f, 0}, 1, {1, 0, 0}, 0x9, 13)})},
                           Placement({0.25f, 0.5f, 0}, 0.3f, 1.5f), 50.0f);
        // The query fills slot 0, and the hit calls name just the slot, not the scene. Running it
        // in the constructor gives each fresh scene its own hits before a row reads them.
        query = AI_Col_QuerySphere(me, 0, {1, 1, 0}, 4.0f);
    }
    std::vector<OBJ_GameObject*> Objects() const { return {me, holder}; }

    CollisionWorld scene;
    OBJ_GameObject* me = nullptr;
    OBJ_GameObject* holder = nullptr;
    std::int32_t query = 0;
};

// A strand on an owner placed away from the origin, its descent half-way through its second phase.
// The rope held at segment 3 and swinging.
struct RopeScene : RopeRig
{
    RopeScene()
    {
        // Segment 3 is held and segment 2 follows it. The swing and spin fields get nonzero
        // values, so that a call that clears one of them changes the text built in SegmentedRope.
        MDF_RopeData* r = R();
        r->segments[3].kind = MDF_RS_HELD;
        r->segments[2].kind = MDF_RS_FOLLOWER;
        r->grabDistance = 1.75f;
        r->flags |= 0x2;
        r->swing.value = 0.25f;
        r->swing.envelope = 0.5f;
        r->swing.amplitude = 2.0f;
        r->swing.period = 0.75f;
        r->swing.turned = 1;
        r->spinSpeed = 1.25f;
        r->spinGain = 0.5f;
    }
    std::vector<OBJ_GameObject*> Objects() const
    {
        // The owner is o:0, so segment n prints as o:(n + 1) and the held segment 3 as o:4.
        std::vector<OBJ_GameObject*> all = {owner};
        all.insert(all.end(), segments.begin(), segments.end());
        return all;
    }
    OBJ_GameObject* Held() const { return segments[3]; }
};

// The shell's input as a fake: button 3 held, button 5 just pressed, button 6 just released, two sticks
// whose z the shell fills with noise, and the input control block.
std::uint32_t g_current = 0;
// The buttons of the frame before; a press is a bit in g_current and not here, a release the
// reverse. These are globals because the hooks are lambdas without captures.
std::uint32_t g_previous = 0;
std::uint32_t g_block[5] = {};

struct InputScene
{
    InputScene()
    {
        // Buttons 3 and 5 give 0x28 now and 3 and 6 gave 0x48 before. Pressed is 0x28 & ~0x48 =
        // 0x20, button 5; released is ~0x28 & 0x48 = 0x40, button 6. Button 3 is in both words, so
        // it is down but neither pressed nor released.
        g_current = 1u << 3 | 1u << 5;
        g_previous = 1u << 3 | 1u << 6;
        // The globals outlive a scene, so each one starts by undoing what the last row wrote, such
        // as the 42 of the option word row.
        std::fill(std::begin(g_block), std::end(g_block), 0u);
        g_block[1] = 7;
        AI_ShellHooks hooks{};
        // The button number is cut to five bits, which keeps the shift below 32: 38 reads bit 6
        // and 35 reads bit 3. Pads other than 0 have no buttons down.
        hooks.isButtonDown = [](int pad, int bit) { return pad == 0 && (g_current >> (bit & 31) & 1) ? 1 : 0; };
        hooks.isButtonPressed = [](int pad, int bit)
        { return pad == 0 && (g_current & ~g_previous) >> (bit & 31) & 1 ? 1 : 0; };
        hooks.isButtonReleased = [](int pad, int bit)
        { return pad == 0 && (~g_current & g_previous) >> (bit & 31) & 1 ? 1 : 0; };
        hooks.getStickVector = [](int pad, int stick, float* v)
        {
            // x is 0.5 plus the stick number, so stick 0 gives 0.5 and stick 1 gives 1.5 and a
            // mix-up shows. The 9 in z must not reach the caller's vector.
            v[0] = pad == 0 ? 0.5f + static_cast<float>(stick) : 0.0f;
            v[1] = -0.25f;
            v[2] = 9.0f;
        };
        // Both words are cleared together; clearing g_current alone would make a held button look
        // released.
        hooks.clearButtons = [] { g_current = g_previous = 0; };
        // The hook hands out a pointer into g_block, so a write through it lands there, and an
        // index outside 0 to 4 gives null.
        hooks.inputControlWord = [](int index) { return index >= 0 && index < 5 ? &g_block[index] : nullptr; };
        AI_SetShellHooks(hooks);
    }
    // The hooks are global. In Compare the first scene must be gone before the second is built, or
    // this would remove the second scene's hooks.
    ~InputScene() { AI_SetShellHooks({}); }
    std::vector<OBJ_GameObject*> Objects() const { return {}; }
};

// One call in both its forms. args builds the script arguments from the scene it gets, direct
// makes the plain call, and Compare checks the two against each other; the functions take the
// scene as a parameter because a row runs on two of them.
template <typename Scene> struct Row
{
    using Text = std::function<std::string(Scene&)>;
    // Leaving out s gives an empty function, which Compare takes as a pure query without state to
    // check.
    Row(const char* n, std::uint32_t i, std::function<Args(Scene&)> a, Text d, Text s = {})
        : name(n), id(i), args(std::move(a)), direct(std::move(d)), state(std::move(s))
    {
    }

    const char* name;
    std::uint32_t id;
    // The script arguments, in script order.
    std::function<Args(Scene&)> args;
    // The direct call and its result as text.
    std::function<std::string(Scene&)> direct;
    // The state the call leaves, as text (empty for a pure query).
    std::function<std::string(Scene&)> state;
};

class DirectAndNative : public AiTest
{
protected:
    // The value the native left on the stack, as text; "none" when it pushed nothing.
    std::string Pushed(const std::vector<OBJ_GameObject*>& objects) const
    {
        if (AI_StackCount == 0)
        {
            return Texts::None();
        }
        const AI_Tag top = Top();
        switch (top.type)
        {
        case AI_kTypeInt:
            return Texts::Int(*static_cast<const std::int32_t*>(top.address));
        case AI_kTypeFloat:
            return Texts::Float(*static_cast<const float*>(top.address));
        case AI_kTypeVector:
            return Texts::Vector(*static_cast<const MATH_Vector*>(top.address));
        // The stack keeps an object as a 32-bit address, which has to be turned back into a
        // pointer before it can be looked up in the scene.
        case AI_kTypeObject:
            return Texts::Object(
                objects, static_cast<OBJ_GameObject*>(ADDR32_ToPtr(*static_cast<const std::uint32_t*>(top.address))));
        default:
            return "type " + std::to_string(top.type);
        }
    }

    // Each row on two fresh scenes, through its direct name and through its native id.
    template <typename Scene> void Compare(const std::vector<Row<Scene>>& rows)
    {
        for (const Row<Scene>& row : rows)
        {
            SCOPED_TRACE(row.name);
            std::string direct;
            std::string directState;
            {
                // The first scene dies at the end of this block, before the second one is built.
                // Both work on shared globals such as query slot 0 and the shell hooks, so they
                // must not overlap.
                Scene scene;
                direct = row.direct(scene);
                directState = row.state ? row.state(scene) : std::string();
            }
            Scene scene;
            // The arguments are built from the second scene, so object arguments point into the
            // scene the native works on.
            CallOn(nullptr, row.id, row.args(scene));
            EXPECT_EQ(direct, Pushed(scene.Objects()));
            // State is read after the call in both runs. A row without a state function compares
            // two empty texts.
            EXPECT_EQ(directState, row.state ? row.state(scene) : std::string());
        }
    }
};

std::string V(const MATH_Vector& v)
{
    return Texts::Vector(v);
}
std::string I(std::int32_t v)
{
    return Texts::Int(v);
}
std::string F(float v)
{
    return Texts::Float(v);
}
// Direct calls without a result return this, and Pushed gives the same text for an empty stack. A
// void row therefore also checks that its native pushes nothing.
const std::string kNone = Texts::None();

TEST_F(DirectAndNative, EdgeQueryHits)
{
    using S = EdgeScene;
    {
        // The rows would agree on an empty query as well, so the three hits are checked first. The
        // block ends this scene before Compare builds its own.
        S scene;
        ASSERT_EQ(scene.query, 1);
        ASSERT_EQ(AI_Col_GetQueryHitCount(0), 3);
    }
    const MATH_Vector p{1.5f, 2, 0.5f};
    const MATH_Vector along{0, 1, 0};
    const auto vector = [](auto read)
    {
        // The 7s make an untouched output differ from a zero vector.
        MATH_Vector v{7, 7, 7};
        read(&v);
        return V(v);
    };
    // Prints end 0 of the three hits as the state after a search. If a search swaps the ends of
    // the edge it finds, the text changes, and both runs must swap alike.
    const auto flips = [](S&)
    {
        std::string text;
        for (int hit = 0; hit < 3; ++hit)
        {
            MATH_Vector v{};
            AI_Col_GetQueryHitPoint(0, hit, 0, &v);
            text += V(v);
        }
        return text;
    };
    // The rows keep references to p and along, so both must outlive the Compare call below.
    const std::vector<Row<S>> rows = {
        {"AI_Col_GetQueryHitType", 11163,
         [](S&) {
             return Args{0, 1};
         },
         [](S&) { return I(AI_Col_GetQueryHitType(0, 1)); }},
        {"AI_Col_GetQueryHitType invalid", 11163,
         [](S&) {
             return Args{0, 3};
         },
         [](S&) { return I(AI_Col_GetQueryHitType(0, 3)); }},
        {"AI_Col_GetQueryHitInfo", 11170,
         [](S&) {
             return Args{0, 2};
         },
         [](S&) { return I(AI_Col_GetQueryHitInfo(0, 2)); }},
        {"AI_Col_GetQueryHitObject", 11168,
         [](S&) {
             return Args{0, 1};
         },
         [](S& s) { return Texts::Object(s.Objects(), AI_Col_GetQueryHitObject(0, 1)); }},
        {"AI_Col_GetQueryHitPoint", 11165,
         [](S&) {
             return Args{0, 1, 1};
         },
         [&](S&) { return vector([](MATH_Vector* v) { AI_Col_GetQueryHitPoint(0, 1, 1, v); }); }},
        {"AI_Col_GetQueryHitNormal", 11166,
         [](S&) {
             return Args{0, 2};
         },
         [&](S&) { return vector([](MATH_Vector* v) { AI_Col_GetQueryHitNormal(0, 2, v); }); }},
        {"AI_Col_GetQueryHitValue", 11167,
         [](S&) {
             return Args{0, 1};
         },
         [](S&) { return F(AI_Col_GetQueryHitValue(0, 1)); }},
        {"AI_Col_GetQueryHitExtra", 11184,
         [](S&) {
             return Args{0, 2};
         },
         [](S&) { return I(AI_Col_GetQueryHitExtra(0, 2)); }},
        {"AI_Col_GetQueryHitNearQuery", 11164,
         [](S&) {
             return Args{0, 1};
         },
         [&](S&) { return vector([](MATH_Vector* v) { AI_Col_GetQueryHitNearQuery(0, 1, v); }); }},
        {"AI_Col_GetQueryHitClosestTo", 11175,
         [&](S&) {
             return Args{0, 0, p};
         },
         [&](S&) { return vector([&](MATH_Vector* v) { AI_Col_GetQueryHitClosestTo(0, 0, p, v); }); }},
        {"AI_Col_FindConnectedQueryHitAlong", 11182, [&](S&) { return Args{0, 0, 1, 0, along, 0}; },
         [&](S&) { return I(AI_Col_FindConnectedQueryHitAlong(0, 0, 1, 0, along, 0)); }, flips},
        {"AI_Col_FindConnectedQueryHitAlong backwards", 11182, [&](S&) { return Args{0, 1, 1, 0, along, 1}; },
         [&](S&) { return I(AI_Col_FindConnectedQueryHitAlong(0, 1, 1, 0, along, 1)); }, flips},
    };
    Compare(rows);
    S scene;
    MATH_Vector near{};
    // Compare proves that the two routes agree, not that the answer is right, so the last lines
    // pin some results.
    EXPECT_EQ(AI_Col_GetQueryHitNearQuery(0, 0, &near), 1) << "an edge hit of a sphere query";
    EXPECT_EQ(AI_Col_GetQueryHitNearQuery(0, 5, &near), 0);
    // Hits 1 and 2 both start where hit 0 ends, so the direction alone decides between them.
    EXPECT_EQ(AI_Col_FindConnectedQueryHitAlong(0, 0, 1, 0, along, 0), 1) << "the edge turning towards y";
    EXPECT_EQ(AI_Col_FindConnectedQueryHitAlong(0, 0, 1, 0, {1, 0, 0}, 0), 2) << "the edge going on along x";
}

TEST_F(DirectAndNative, EdgeQueryCrossingsFromALocalPoint)
{
    // The two arrays in the locals area, where the array natives find them: ints at word 2, vectors after.
    constexpr int kCount = 4;
    // Each array has its length in the word before its first element. The four ints fill words 2
    // to 5 with their length in word 1; the vectors then start at 2 + 4 + 1 = 7, with their length
    // in word 6, and fill 12 words up to 18.
    constexpr int kInts = 2;
    constexpr int kVectors = kInts + kCount + 1;
    const auto words = [](int at) { return reinterpret_cast<std::uint32_t*>(AI_Locals) + at; };
    const auto reset = [&]
    {
        // Clears 7 + 12 = 19 words of 4 bytes. The lengths are written after that, since the clear
        // wipes them too.
        std::memset(AI_Locals, 0, (kVectors + 3 * kCount) * 4);
        *words(kInts - 1) = kCount;
        *words(kVectors - 1) = kCount;
    };
    const auto contents = [&]
    {
        std::string text;
        // All four entries are printed, not just those found, so a stray write past the reported
        // crossings shows as well.
        for (int i = 0; i < kCount; ++i)
        {
            text += I(static_cast<std::int32_t>(*words(kInts + i)));
            text += V(reinterpret_cast<const MATH_Vector*>(words(kVectors))[i]);
        }
        return text;
    };
    for (const std::uint32_t id : {11181u, 11180u})
    {
        SCOPED_TRACE(id);
        const MATH_Vector point{0.25f, 0.25f, 0};
        std::string direct;
        std::string directArrays;
        {
            EdgeScene scene;
            reset();
            // The direct call gets pointer and length together; the native is given the address
            // and finds the length in the word before.
            const AI_ColInts ints{reinterpret_cast<std::int32_t*>(words(kInts)), kCount};
            const AI_ColVectors vectors{reinterpret_cast<MATH_Vector*>(words(kVectors)), kCount};
            direct =
                I((id == 11181 ? AI_Col_RunQueryLocal : AI_Col_RunQuery)(0, point, 0.6f, 0, 0, ints, vectors, kCount));
            directArrays = contents();
        }
        EdgeScene scene;
        // The arguments are pushed by hand here, since the Args kinds have no array, so the stacks
        // are emptied first and the order follows the direct call's parameters.
        AI_ClearStacks();
        // The direct run wrote into the same locals, so they must be cleared again; otherwise its
        // results could pass for the native's.
        reset();
        AI_Stack_PushInt(0);
        AI_Stack_PushVector(point);
        AI_Stack_PushFloat(0.6f);
        AI_Stack_PushInt(0);
        AI_Stack_PushInt(0);
        AI_Stack_PushValue({AI_kTypeInt, words(kInts)});
        AI_Stack_PushValue({AI_kTypeVector, words(kVectors)});
        AI_Stack_PushInt(kCount);
        CallNative(id);
        EXPECT_EQ(direct, Pushed(scene.Objects()));
        // Two zeros would be equal too, so this makes sure that crossings were found.
        EXPECT_NE(direct, I(0)) << "the sphere crosses the edges";
        EXPECT_EQ(directArrays, contents());
    }
}

TEST_F(DirectAndNative, StrandDescent)
{
    using S = StrandScene;
    {
        S scene;
        ASSERT_TRUE(scene.loaded);
    }
    // Start, stop and the setters return nothing, so their rows are judged by this text of the
    // descent's fields.
    const auto descent = [](S& s)
    {
        const MDF_StrandDescent& d = s.S()->descent;
        return I(static_cast<std::int32_t>(d.mode)) + I(static_cast<std::int32_t>(d.active)) + F(d.speed) +
               F(d.startSpeed);
    };
    const auto out = [](auto call)
    {
        MATH_Vector v{7, 7, 7};
        call(&v);
        return V(v);
    };
    const std::vector<Row<S>> rows = {
        {"AI_Mdf_Type18ComputePoint", 15765,
         [](S& s) {
             return Args{s.owner, MATH_Vector{1, 2, 2}, MATH_Vector{0, 1, 0}};
         },
         [&](S& s) {
             return out([&](MATH_Vector* v) { AI_Mdf_Type18ComputePoint(s.owner, {1, 2, 2}, {0, 1, 0}, v); });
         },
         descent},
        {"AI_Mdf_SetStrandDescentMode", 15781,
         [](S& s) {
             return Args{s.owner, 1};
         },
         [](S& s)
         {
             AI_Mdf_SetStrandDescentMode(s.owner, 1);
             return kNone;
         },
         descent},
        {"AI_Mdf_StartStrandDescent", 15767, [](S& s) { return Args{s.owner}; },
         [](S& s)
         {
             AI_Mdf_StartStrandDescent(s.owner);
             return kNone;
         },
         descent},
        {"AI_Mdf_StopStrandDescent", 15768, [](S& s) { return Args{s.owner}; },
         [](S& s)
         {
             AI_Mdf_StopStrandDescent(s.owner);
             return kNone;
         },
         descent},
        {"AI_Mdf_GetStrandDescentPoint", 15766, [](S& s) { return Args{s.owner}; },
         [&](S& s) { return out([&](MATH_Vector* v) { AI_Mdf_GetStrandDescentPoint(s.owner, v); }); }},
        {"AI_Mdf_GetStrandPhaseProgress", 15769, [](S& s) { return Args{s.owner}; },
         [](S& s) { return F(AI_Mdf_GetStrandPhaseProgress(s.owner)); }},
        {"AI_Mdf_GetStrandDescentPhase", 15770, [](S& s) { return Args{s.owner}; },
         [](S& s) { return I(AI_Mdf_GetStrandDescentPhase(s.owner)); }},
        {"AI_Mdf_IsStrandDescentActive", 15772, [](S& s) { return Args{s.owner}; },
         [](S& s) { return I(AI_Mdf_IsStrandDescentActive(s.owner)); }},
        {"AI_Mdf_GetStrandDescentSpeed", 15773, [](S& s) { return Args{s.owner}; },
         [](S& s) { return F(AI_Mdf_GetStrandDescentSpeed(s.owner)); }},
        {"AI_Mdf_SetStrandDescentSpeed", 15774,
         [](S& s) {
             return Args{s.owner, 4.5f};
         },
         [](S& s)
         {
             AI_Mdf_SetStrandDescentSpeed(s.owner, 4.5f);
             return kNone;
         },
         descent},
    };
    Compare(rows);
    S scene;
    EXPECT_EQ(AI_Mdf_GetStrandDescentPhase(scene.owner), 1);
    EXPECT_FLOAT_EQ(AI_Mdf_GetStrandPhaseProgress(scene.owner), 0.5f);
    AI_Mdf_SetStrandDescentMode(scene.owner, 1);
    EXPECT_EQ(scene.S()->descent.mode, MDF_DESCENT_SWING_POSITIVE_X);
    AI_Mdf_SetStrandDescentSpeed(scene.owner, 4.5f);
    EXPECT_EQ(AI_Mdf_GetStrandDescentSpeed(scene.owner), 4.5f);
    // The speed setter also writes startSpeed, so the field is checked apart from the getter's
    // result.
    EXPECT_EQ(scene.S()->descent.startSpeed, 4.5f);
    AI_Mdf_StopStrandDescent(scene.owner);
    EXPECT_EQ(AI_Mdf_IsStrandDescentActive(scene.owner), 0);
    MATH_Vector none{7, 7, 7};
    AI_Mdf_GetStrandDescentPoint(nullptr, &none);
    EXPECT_EQ(V(none), V({0, 0, 0})) << "no strand: the zero vector";
}

TEST_F(DirectAndNative, SegmentedRope)
{
    using S = RopeScene;
    // Rope calls without a result are compared by this text. It takes in the kinds of all
    // segments, so a change to one other than the held segment shows too.
    const auto rope = [](S& s)
    {
        const MDF_RopeData* r = s.R();
        std::string text = I(static_cast<std::int32_t>(r->flags)) + F(r->grabDistance) + F(r->spinSpeed) +
                           F(r->spinGain) + F(r->swing.value) + F(r->swing.envelope) + F(r->swing.amplitude) +
                           F(r->swing.period) + V(r->pivot);
        for (std::uint32_t i = 0; i < r->segmentCount; ++i)
        {
            text += I(static_cast<std::int32_t>(r->segments[i].kind));
        }
        return text;
    };
    const auto none = [](auto call)
    {
        // Wraps a void call as a row's direct function. call is captured by copy because the
        // returned lambda outlives the parameter; a reference would dangle by the time Compare
        // runs the row.
        return [call](S& s)
        {
            call(s);
            return kNone;
        };
    };
    const MATH_Vector d{1, 0, 0};
    const std::vector<Row<S>> rows = {
        {"AI_Mdf_FatherStrandProject", 15776,
         [&](S& s) {
             return Args{s.Held(), MATH_Vector{0, 0, -3}, d};
         },
         none(
             [&](S& s) {
                 AI_Mdf_FatherStrandProject(s.Held(), {0, 0, -3}, d);
             }),
         rope},
        {"AI_Mdf_HangRope", 15782,
         [](S& s) {
             return Args{s.Held(), 0.5f};
         },
         none([](S& s) { AI_Mdf_HangRope(s.Held(), 0.5f); }), rope},
        {"AI_Mdf_ReleaseRope", 15718, [](S& s) { return Args{s.Held()}; },
         none([](S& s) { AI_Mdf_ReleaseRope(s.Held()); }), rope},
        {"AI_Mdf_FatherStrandReset", 15713, [](S& s) { return Args{s.Held()}; },
         none([](S& s) { AI_Mdf_FatherStrandReset(s.Held()); }), rope},
        {"AI_Mdf_GetRopeHangPoint", 15779,
         [](S& s) {
             return Args{s.Held(), 0.25f};
         },
         [](S& s)
         {
             MATH_Vector v{7, 7, 7};
             AI_Mdf_GetRopeHangPoint(s.Held(), 0.25f, &v);
             return V(v);
         },
         rope},
        {"AI_Mdf_StartRopeSwing", 15603,
         [](S& s) {
             return Args{s.Held(), 1, 0.5f, 0.25f, 0.75f};
         },
         none([](S& s) { AI_Mdf_StartRopeSwing(s.Held(), 1, 0.5f, 0.25f, 0.75f); }), rope},
        {"AI_Mdf_EaseRopeSwing", 15709,
         [](S& s) {
             return Args{s.Held(), 0.5f};
         },
         none([](S& s) { AI_Mdf_EaseRopeSwing(s.Held(), 0.5f); }), rope},
        {"AI_Mdf_SetupRopePush", 15711,
         [&](S& s) {
             return Args{s.Held(), d, 2.0f, 0.5f};
         },
         none([&](S& s) { AI_Mdf_SetupRopePush(s.Held(), d, 2.0f, 0.5f); }), rope},
        {"AI_Mdf_SetRopePivotBelowRoot", 15780,
         [](S& s) {
             return Args{s.Held(), 1.5f};
         },
         none([](S& s) { AI_Mdf_SetRopePivotBelowRoot(s.Held(), 1.5f); }), rope},
        {"AI_Mdf_SetRopeFrozen", 15732,
         [](S& s) {
             return Args{s.Held(), 1};
         },
         none([](S& s) { AI_Mdf_SetRopeFrozen(s.Held(), 1); }), rope},
        {"AI_Mdf_IsRopeSettled", 15731,
         [](S& s) {
             return Args{s.Held(), 10.0f};
         },
         [](S& s) { return I(AI_Mdf_IsRopeSettled(s.Held(), 10.0f)); }},
        {"AI_Mdf_IsRopePushActive", 15714, [](S& s) { return Args{s.Held()}; },
         [](S& s) { return I(AI_Mdf_IsRopePushActive(s.Held())); }},
        {"AI_Mdf_GetRopeSwingRate", 15708, [](S& s) { return Args{s.Held()}; },
         [](S& s) { return F(AI_Mdf_GetRopeSwingRate(s.Held())); }},
        {"AI_Mdf_GetRopeSwingCrossing", 15710, [](S& s) { return Args{s.Held()}; },
         [](S& s) { return I(AI_Mdf_GetRopeSwingCrossing(s.Held())); }},
        {"AI_Mdf_GetRopeSwingAmplitude", 15604, [](S& s) { return Args{s.Held()}; },
         [](S& s) { return F(AI_Mdf_GetRopeSwingAmplitude(s.Held())); }},
        {"AI_Mdf_GetRopeSwingRamp", 15606, [](S& s) { return Args{s.Held()}; },
         [](S& s) { return F(AI_Mdf_GetRopeSwingRamp(s.Held())); }},
        {"AI_Mdf_SetRopeSwingAmplitude", 15777,
         [](S& s) {
             return Args{s.Held(), 3.5f};
         },
         none([](S& s) { AI_Mdf_SetRopeSwingAmplitude(s.Held(), 3.5f); }), rope},
        {"AI_Mdf_SetRopeSwingQuarterPeriod", 15778,
         [](S& s) {
             return Args{s.Held(), 0.125f};
         },
         none([](S& s) { AI_Mdf_SetRopeSwingQuarterPeriod(s.Held(), 0.125f); }), rope},
        {"AI_Mdf_SetRopeSpinGain", 15730,
         [](S& s) {
             return Args{s.Held(), 2.5f};
         },
         none([](S& s) { AI_Mdf_SetRopeSpinGain(s.Held(), 2.5f); }), rope},
        {"AI_Mdf_GetRopeSpinSpeed", 15733, [](S& s) { return Args{s.Held()}; },
         [](S& s) { return F(AI_Mdf_GetRopeSpinSpeed(s.Held())); }},
        {"AI_Mdf_AddRopeAcceleration", 15734,
         [&](S& s) {
             return Args{s.Held(), d};
         },
         [&](S& s)
         {
             // This row has its own state function: it reads the held segment's previous vector,
             // which the rope text does not contain.
             AI_Mdf_AddRopeAcceleration(s.Held(), d);
             return kNone;
         },
         [](S& s) { return V(s.R()->segments[3].previous); }},
        {"AI_Mdf_FindRopeFixedBelow", 15717, [](S& s) { return Args{s.Held()}; },
         [](S& s) { return I(AI_Mdf_FindRopeFixedBelow(s.Held())); }},
        {"AI_Mdf_FindRopeHolder", 15720, [](S& s) { return Args{s.segments[1]}; },
         [](S& s) { return Texts::Object(s.Objects(), AI_Mdf_FindRopeHolder(s.segments[1])); }},
        {"AI_Mdf_RopeStubA", 15715, [](S& s) { return Args{s.Held()}; },
         [](S& s) { return I(AI_Mdf_RopeStubA(s.Held())); }},
        {"AI_Mdf_RopeStubB", 15716,
         [&](S& s) {
             return Args{s.Held(), d};
         },
         [&](S& s) { return I(AI_Mdf_RopeStubB(s.Held(), d)); }},
    };
    Compare(rows);
    S scene;
    // These are the values that the RopeScene constructor wrote, which shows that the getters read
    // the fields and do not just agree with their natives.
    EXPECT_EQ(AI_Mdf_GetRopeSwingAmplitude(scene.Held()), 2.0f);
    EXPECT_EQ(AI_Mdf_GetRopeSpinSpeed(scene.Held()), 1.25f);
    EXPECT_EQ(AI_Mdf_GetRopeSwingCrossing(scene.Held()), 1);
    MATH_Vector v{7, 7, 7};
    AI_Mdf_GetRopeHangPoint(scene.owner, 0.25f, &v);
    EXPECT_EQ(V(v), V({0, 0, 0})) << "the owner reaches no rope through a father";
}

TEST_F(DirectAndNative, InputQueries)
{
    using S = InputScene;
    const auto buttons = [](S&)
    { return I(static_cast<std::int32_t>(g_current)) + I(static_cast<std::int32_t>(g_previous)); };
    const auto block = [](S&) { return I(static_cast<std::int32_t>(g_block[1])); };
    const auto stick = [](void (*read)(std::int32_t, MATH_Vector*), std::int32_t player)
    {
        MATH_Vector v{7, 7, 7};
        read(player, &v);
        return V(v);
    };
    // Not const, because the button rows are added below. The natives 7000 and 7001 are both
    // compared with the same direct function, once with 256 and once with 1.
    std::vector<Row<S>> rows = {
        {"AI_Inp_EqualsSelected", 7000, [](S&) { return Args{256}; }, [](S&) { return I(AI_Inp_EqualsSelected(256)); }},
        {"AI_Inp_EqualsSelected other", 7001, [](S&) { return Args{1}; },
         [](S&) { return I(AI_Inp_EqualsSelected(1)); }},
        {"AI_Inp_GetMoveStick", 7005, [](S&) { return Args{0}; }, [&](S&) { return stick(AI_Inp_GetMoveStick, 0); }},
        {"AI_Inp_GetCameraStick", 7008, [](S&) { return Args{0}; },
         [&](S&) { return stick(AI_Inp_GetCameraStick, 0); }},
        {"AI_Inp_GetCameraStick other player", 7008, [](S&) { return Args{1}; },
         [&](S&) { return stick(AI_Inp_GetCameraStick, 1); }},
        {"AI_Inp_ResetButtons", 7012, [](S&) { return Args{5}; },
         [](S&)
         {
             AI_Inp_ResetButtons(5);
             return kNone;
         },
         buttons},
        {"AI_Inp_SetOptionWord", 7015, [](S&) { return Args{42}; },
         [](S&)
         {
             AI_Inp_SetOptionWord(42);
             return kNone;
         },
         block},
        {"AI_Inp_GetOptionWord", 7016, [](S&) { return Args{}; }, [](S&) { return I(AI_Inp_GetOptionWord()); }},
    };
    struct Button
    {
        std::uint32_t id;
        std::int32_t (*direct)(std::int32_t, std::int32_t);
    };
    for (const Button b : {Button{7004, AI_Inp_IsButtonDown}, Button{7006, AI_Inp_IsButtonJustPressed},
                           Button{7007, AI_Inp_IsButtonJustReleased}})
    {
        // Button 3 is held, 5 just pressed and 6 just released; 38 is 6 again, since 38 & 31 = 6,
        // and the last pair asks a player whose pad has no buttons. With three functions this adds
        // 15 rows.
        for (const auto& [player, button] :
             {std::pair{0, 3}, std::pair{0, 5}, std::pair{0, 6}, std::pair{0, 38}, std::pair{1, 3}})
        {
            // The rows run after the loops have ended, so the lambdas copy b, player and button
            // instead of referring to loop variables that are gone by then.
            rows.push_back({"a button test", b.id,
                            [player = player, button = button](S&) {
                                return Args{player, button};
                            },
                            [=, player = player, button = button](S&) { return I(b.direct(player, button)); }});
        }
    }
    Compare(rows);
    S scene;
    // 35 & 31 = 3, so this is the held button. The result is not the hook's own: down gives 255
    // where the hook returns 1, while the press and release tests give 1.
    EXPECT_EQ(AI_Inp_IsButtonDown(0, 35), 255) << "button 3, held";
    EXPECT_EQ(AI_Inp_IsButtonJustPressed(0, 5), 1);
    EXPECT_EQ(AI_Inp_IsButtonJustReleased(0, 6), 1);
    MATH_Vector v{};
    AI_Inp_GetMoveStick(0, &v);
    EXPECT_EQ(V(v), V({0.5f, -0.25f, 0})) << "z is always 0";
    EXPECT_EQ(AI_Inp_GetOptionWord(), 7);
}

} // namespace aidirectnative_test
