// One row per registered function native: its arguments in push order, its result, whether it resets
// the target pair. Rows come from the natives' own tables, not from the registration code.
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/airecord.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

using namespace tvm_tools;

namespace ainatives_test
{
// Runs a small script for each native id in a table of expectations and inspects the interpreter's
// stack and objects afterwards. A kind has two jobs: RunRows turns it into a pushed argument, and
// TypeOf turns it into the type tag expected of a result. Rows joins three tables and feeds both
// the comparison with the registered ids and the run over the whole table; the object and
// collision tables run once more on a bare object. The runs work on global interpreter state, so
// it is reset before each one, and the fixture puts back two process-wide values after each test.
enum class Kind
{
    // As an argument this pushes the shared variable v, just as Int, Vector and TextRef do. The
    // distinction between them documents what the native reads; it does not change the script that
    // is built.
    Any,
    Int,
    Float,
    // Used for arguments, where it pushes a text constant. TypeOf has no case for it, so a native
    // that leaves a string has to be listed with String instead.
    Text,
    Vector,
    String,
    // Used for results: it stands for the function type tag. To pass a function reference as an
    // argument, use NullFunction.
    Word,
    Object,
    Message,
    // Works on both sides: 13505 is expected to push one, while as an argument it falls into the
    // default case of RunRows and pushes v.
    TextRef,
    NullFunction, // a null function reference argument
    NullObject,   // a null object reference argument
    // Kept apart from Int because the type tags differ. The row of 15817 expects this one, and an
    // int left on the stack would fail there even with the same value.
    Bool,
    IntZero, // an integer 0 (a set of flags or a reason that must not change the fixture)
    // Stands for the result of 9507. The waypoint rows pass their null network as IntZero, so this
    // kind does not occur in an argument list.
    Network, // a network reference (null as an argument)
    // The native pushes nothing, so only the marker may remain on the stack after the run.
    None,
};

// What one group of natives should do, shared by each id in the group. The rows fill it by
// position, so a new field belongs at the end with a default, and a row that sets a late field
// must spell out the ones before it: the row of 12013 writes -1 and false only to reach its value
// 0.0. The absence of a control code is -1 and not 0 because 0 is a real code, expected of 7100.
struct NativeRow
{
    // Kept at 32 bits so that the ids go straight into the set compared with the registered keys.
    // RunRows narrows them to 16 bits, which loses nothing here, as the highest id listed is
    // 19004.
    std::vector<std::uint32_t> ids;
    // The first entry is pushed first, so the last one is on top when the native runs. The list
    // must name exactly what the native pops: an entry too many leaves a value above the marker,
    // an entry too few makes the native take the marker, and the stack count is wrong either way.
    std::vector<Kind> args;
    // Any kind but None means exactly one value above the marker, whose type tag must equal what
    // TypeOf gives for the kind.
    Kind result;
    // Checked only in runs that have a target. True expects AI_CallObject to be back at the
    // running object afterwards, false expects it still to be the target that the prefix chose. A
    // run without a target could not tell the two apart, because both pointers start as null.
    bool resetsTarget;
    // The control code that ends the run, or -1 when the walk goes on to the next node.
    int code = -1;
    // Empties the value stack (the marker below the arguments goes too).
    bool clearsStack = false;
    // The fixed number an inert native pushes, checked when given.
    std::optional<float> value = std::nullopt;
};

// Both ends are included: Range(12081, 12084) gives the four ids 12081, 12082, 12083 and 12084. A
// first above last gives an empty list. The value of last must stay below the largest 32-bit
// number, since the loop ends only once id has passed it.
std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t last)
{
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = first; id <= last; ++id)
    {
        ids.push_back(id);
    }
    return ids;
}

// Lets a row mix single ids with ranges while keeping their order. A braced part is a list of ids
// even when it has one element, so {18004} adds the single id 18004 and does not create that many
// entries. Joining {14000, 14001} with Range(16204, 16208) gives seven ids. Duplicates are kept.
std::vector<std::uint32_t> Join(std::initializer_list<std::vector<std::uint32_t>> parts)
{
    std::vector<std::uint32_t> ids;
    for (const auto& p : parts)
    {
        ids.insert(ids.end(), p.begin(), p.end());
    }
    return ids;
}

// The object natives, run also on a bare object (no base, no extended part).
const std::vector<NativeRow>& ObjectRows()
{
    // Each id here runs three times over the suite: on the fully equipped target, without any
    // object and on a bare one, so its expectations have to hold in all three cases. To read a
    // row, take 8165: the script pushes v, 2.0, 2.0 and v, names the target and calls the native.
    // Afterwards one float must lie above the marker, and because the row says true, the call
    // object must be the running object again.
    static const std::vector<NativeRow> rows = {
        // Placement.
        {{8100, 8180, 8102, 8104, 8108, 8118, 8124, 8200, 8126}, {Kind::Vector}, Kind::None, true},
        {{8121, 8125, 8198, 8199}, {Kind::Vector, Kind::Vector}, Kind::None, true},
        {{8101, 8120, 8119, 8166, 8122, 8123, 8182, 8183, 8184, 8185, 8127}, {}, Kind::Vector, true},
        {{8154, 8155, 8151}, {Kind::NullObject}, Kind::None, true},
        {{8172, 8171}, {}, Kind::None, true},
        {{8105, 8106, 8107, 8109, 8110, 8111, 8128, 8169}, {Kind::Float}, Kind::None, true},
        {{8164}, {Kind::Vector, Kind::Float}, Kind::None, true},
        {{8181}, {Kind::Vector, Kind::Vector, Kind::Vector, Kind::Vector}, Kind::None, true},
        {{8129, 8471, 8143, 8144}, {}, Kind::Float, true},
        {{8168, 8170}, {Kind::NullObject}, Kind::Float, true},
        {{8165}, {Kind::Vector, Kind::Float, Kind::Float, Kind::Int}, Kind::Float, true},
        // Modifier switches, force sources, object references and index rows.
        {{8173}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{8174, 8195, 8196, 8263}, {Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{8482, 8265}, {Kind::NullObject}, Kind::None, true},
        {{8250, 8251}, {}, Kind::Int, true},
        {{8252, 8254}, {Kind::Int}, Kind::Float, true},
        {{8253, 8255}, {Kind::Int, Kind::Float}, Kind::None, true},
        {{8256}, {Kind::Int, Kind::Int}, Kind::Int, true},
        {{8257}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{8261}, {Kind::NullObject, Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{8262}, {Kind::NullObject, Kind::Int, Kind::Int}, Kind::None, true},
        {{8264, 15722}, {Kind::Int, Kind::Int}, Kind::None, true},
        // Modifier settings.
        {{15721, 15726, 15727, 15728, 15729}, {Kind::Float}, Kind::None, true},
        {{15723, 15724, 15725}, {Kind::Int, Kind::Float}, Kind::None, true},
        {{15842}, {Kind::Int}, Kind::None, false},
        {{15797, 15798, 15746}, {Kind::Int}, Kind::None, true},
        {{15799, 15865}, {}, Kind::Int, true},
        {{15747}, {Kind::Int, Kind::Vector, Kind::Vector, Kind::Vector, Kind::Vector}, Kind::None, true},
        {{15748}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{15758}, {Kind::Int}, Kind::Int, true},
        {{15749}, {Kind::Int, Kind::NullObject}, Kind::None, true},
        {{15759, 15760}, {Kind::Int}, Kind::Object, true},
        // Multi-kind effects and floating objects.
        {{15741}, {Kind::Int, Kind::Int, Kind::Float}, Kind::None, true},
        {{15761}, {Kind::Int, Kind::Int}, Kind::Float, true},
        {{15742, 15743}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{15744}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{15745}, {Kind::Int, Kind::Int, Kind::NullObject}, Kind::None, true},
        {{15762}, {Kind::Int, Kind::Int, Kind::Vector, Kind::Vector, Kind::Vector, Kind::Vector}, Kind::None, true},
        {{15872}, {Kind::Int}, Kind::None, true},
        // Bone trails and sprite fields.
        {{15700, 15867}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{15701}, {Kind::Int, Kind::Int, Kind::Float}, Kind::None, true},
        {{15866}, {Kind::NullObject}, Kind::None, true},
        {{15738}, {}, Kind::Int, true},
        {{15735, 15737}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{15736}, {Kind::Int, Kind::Int, Kind::Float}, Kind::None, true},
        // Effect sequences.
        {{15869, 15873, 15870, 15871}, {Kind::Int}, Kind::None, true},
        {{15875}, {Kind::Int, Kind::Float}, Kind::None, true},
        {{15874}, {Kind::Int}, Kind::Int, true},
        {{15876, 15879, 15877, 15878}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{15881}, {Kind::Int, Kind::Int, Kind::Float}, Kind::None, true},
        {{15882}, {Kind::Int, Kind::Int}, Kind::Int, true},
        // Strands: the descent natives take their object first and leave the context alone.
        {{15707}, {}, Kind::Object, true},
        {{15739}, {}, Kind::Float, true},
        {{15763}, {Kind::Vector, Kind::Vector}, Kind::None, true},
        {{15764}, {}, Kind::None, true},
        {{15868}, {Kind::NullObject}, Kind::None, true},
        {{15765}, {Kind::NullObject, Kind::Vector, Kind::Vector}, Kind::Vector, false},
        {{15781, 15732}, {Kind::NullObject, Kind::Int}, Kind::None, false},
        {{15767, 15768, 15718, 15713}, {Kind::NullObject}, Kind::None, false},
        {{15766}, {Kind::NullObject}, Kind::Vector, false},
        {{15769, 15771, 15773, 15783, 15708, 15605, 15604, 15606, 15733, 15719},
         {Kind::NullObject},
         Kind::Float,
         false},
        {{15770, 15772, 15714, 15710, 15717, 15715}, {Kind::NullObject}, Kind::Int, false},
        {{15774, 15784, 15782, 15709, 15780, 15777, 15778, 15730}, {Kind::NullObject, Kind::Float}, Kind::None, false},
        // Segmented ropes: every one takes its object first and leaves the context alone.
        {{15712, 15734}, {Kind::NullObject, Kind::Vector}, Kind::None, false},
        {{15776}, {Kind::NullObject, Kind::Vector, Kind::Vector}, Kind::None, false},
        {{15779}, {Kind::NullObject, Kind::Float}, Kind::Vector, false},
        {{15603}, {Kind::NullObject, Kind::Int, Kind::Float, Kind::Float, Kind::Float}, Kind::None, false},
        {{15711}, {Kind::NullObject, Kind::Vector, Kind::Float, Kind::Float}, Kind::None, false},
        {{15731}, {Kind::NullObject, Kind::Float}, Kind::Int, false},
        {{15720}, {Kind::NullObject}, Kind::Object, false},
        {{15775}, {Kind::NullObject, Kind::Int, Kind::Int, Kind::Int}, Kind::None, false},
        {{15796}, {Kind::NullObject, Kind::Int, Kind::Vector}, Kind::None, false},
        {{15716}, {Kind::NullObject, Kind::Vector}, Kind::Int, false},
        // Hierarchy.
        {{8156}, {Kind::NullObject}, Kind::Object, true},
        {{8157}, {}, Kind::None, true},
        {{8150}, {}, Kind::Object, true},
        {{8159}, {Kind::Any, Kind::Int}, Kind::Int, true},
        {{8201}, {Kind::Int, Kind::Any, Kind::Int}, Kind::Int, true},
        {{8259}, {Kind::NullObject, Kind::NullObject, Kind::Float, Kind::Float}, Kind::None, true},
        {{8258}, {}, Kind::None, true},
        {{8260}, {Kind::Vector, Kind::Float, Kind::Int}, Kind::None, true},
        {{15303}, {Kind::Int, Kind::NullObject}, Kind::None, true},
        {{8483}, {Kind::Int}, Kind::None, true},
        {{8178}, {}, Kind::None, true},
        {{8175}, {}, Kind::Int, true},
        // Lifecycle and worlds.
        {{8103}, {Kind::Vector, Kind::NullObject}, Kind::Object, true},
        {{8113, 8478, 8479, 8481}, {}, Kind::None, true},
        {{8179}, {Kind::NullObject}, Kind::Int, false},
        {{8112}, {}, Kind::Object, false},
        {{8114}, {Kind::IntZero}, Kind::None, true},
        {{8152, 8153, 15300, 15301}, {Kind::Int}, Kind::None, true},
        {{8160, 8476}, {Kind::NullObject}, Kind::Int, true},
        {{8475}, {Kind::NullObject}, Kind::None, true},
        {{8485, 8116, 8117, 8132, 8134, 8130, 8139, 8162}, {}, Kind::Int, true},
        {{8197}, {}, Kind::String, true},
        {{8470}, {Kind::Float}, Kind::None, true},
        {{8480}, {}, Kind::Vector, true},
        {{8484}, {Kind::Text}, Kind::Int, true},
        {{8163, 15302}, {Kind::Any, Kind::Any}, Kind::None, true},
        {{15352}, {Kind::Any, Kind::Any, Kind::Any}, Kind::None, true},
        // Text objects.
        {{8350}, {Kind::Int, Kind::Text}, Kind::None, true},
        {{8351, 8353, 8369, 8376, 8377, 8378, 8387, 8397}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{8352, 8384, 8386}, {Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{8354, 8356}, {Kind::Int, Kind::Int, Kind::Int, Kind::Vector}, Kind::None, true},
        {{8355}, {Kind::Int, Kind::Int, Kind::Text}, Kind::None, true},
        {{8357, 8368}, {Kind::Int}, Kind::Int, true},
        {{8358, 8359, 8360}, {Kind::Int, Kind::Int, Kind::Int}, Kind::Vector, true},
        {{8364, 8381, 8385, 8388}, {Kind::Int, Kind::Int}, Kind::Int, true},
        {{8365}, {Kind::Int, Kind::Vector}, Kind::None, true},
        {{8366}, {Kind::Int}, Kind::Vector, true},
        {{8367, 8371}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{8370}, {Kind::Int, Kind::Float}, Kind::None, true},
        {{8372, 8382, 8389}, {Kind::Int, Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{8373}, {Kind::Int, Kind::Vector, Kind::Vector}, Kind::None, true},
        {{8374}, {Kind::Int, Kind::Float, Kind::Int}, Kind::None, true},
        {{8375}, {Kind::Int, Kind::Int, Kind::Float, Kind::Int}, Kind::None, true},
        {{8379}, {Kind::Int, Kind::Int, Kind::Int}, Kind::Int, true},
        {{8380, 8390}, {Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::Int, true},
        {{8383}, {Kind::Int, Kind::Int, Kind::Int, Kind::TextRef}, Kind::None, true},
        {{8391}, {Kind::Int}, Kind::None, true},
        {{8392}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{8393}, {Kind::Int, Kind::Int, Kind::Float}, Kind::None, true},
        {{8396, 8452}, {}, Kind::None, true},
        {{8450}, {Kind::Text}, Kind::None, true},
        {{8451}, {Kind::Text, Kind::Int}, Kind::None, true},
        // Flags.
        {{8115, 8138}, {Kind::Int, Kind::Int}, Kind::Int, true},
        {{8131, 8133, 8167, 8140, 8177}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{8161}, {Kind::IntZero, Kind::IntZero}, Kind::None, true},
        {{8135, 8136, 8137, 8145, 8142, 15789}, {Kind::Int}, Kind::Int, true},
        {{8141}, {Kind::Int}, Kind::None, true},
        // Actions.
        {{13200, 13202, 13204, 13205, 13206, 13207, 13213, 13215}, {}, Kind::Int, true},
        {{13201, 13222}, {Kind::Int}, Kind::None, true},
        {{13203, 13214, 13219}, {Kind::Int}, Kind::Int, true},
        {{13208, 13209}, {Kind::NullObject, Kind::Int, Kind::Int}, Kind::None, true},
        {{13210}, {}, Kind::None, true},
        {{13211}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{13212}, {Kind::Int, Kind::Float}, Kind::None, true},
        {{13216}, {Kind::Int}, Kind::Float, true},
        {{13217}, {Kind::Int, Kind::Int}, Kind::Float, true},
        {{13218}, {Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{13220, 13221}, {Kind::NullObject}, Kind::None, true},
        // Animation players, layers, channels and the layered controller.
        {{13000, 13002}, {Kind::Int}, Kind::Float, true},
        {{13001}, {Kind::Int, Kind::Float}, Kind::None, true},
        {{13003}, {Kind::Int, Kind::Float, Kind::Int}, Kind::None, true},
        {{13004, 13007, 13010, 13020, 13101, 13106, 13107, 13156, 13158}, {Kind::Int}, Kind::Int, true},
        {{13008}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{13009}, {Kind::Int, Kind::Int}, Kind::Int, true},
        {{13011, 13013, 13160}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{13014}, {Kind::Int}, Kind::Object, true},
        {{13021}, {Kind::Int, Kind::Int}, Kind::Object, true},
        {{13015, 13022, 13100, 13102, 13110, 13150, 13152, 13153, 13155, 13157, 13161}, {}, Kind::Int, true},
        {{13016, 13108}, {}, Kind::None, true},
        {{13017, 13018, 13024}, {Kind::NullObject}, Kind::None, true},
        {{13019}, {Kind::NullObject, Kind::Int}, Kind::None, true},
        {{13103}, {Kind::Int, Kind::Float}, Kind::None, true},
        {{13104}, {Kind::Int}, Kind::Float, true},
        {{13105}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{13109, 13151, 13154, 13159}, {Kind::Int}, Kind::None, true},
        // Particle generators.
        {{8400}, {Kind::Vector, Kind::Vector, Kind::Vector, Kind::Vector, Kind::NullObject}, Kind::Int, true},
        {{8401, 8403}, {Kind::Int}, Kind::None, true},
        {{8402}, {Kind::Vector, Kind::Vector, Kind::Vector, Kind::Vector, Kind::Int}, Kind::None, true},
        {{8458}, {Kind::Vector, Kind::Float, Kind::Float, Kind::Float}, Kind::None, true},
        {{8459}, {Kind::Int, Kind::Any}, Kind::None, true},
        {{8406, 8460}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{8407, 8461}, {}, Kind::Int, true},
        {{8408}, {Kind::Int, Kind::Float}, Kind::None, true},
        {{8409}, {Kind::Int}, Kind::Float, true},
        {{8453}, {Kind::NullObject}, Kind::None, true},
        {{8454, 8456}, {}, Kind::None, true},
        {{8457}, {Kind::Vector, Kind::Vector, Kind::Vector, Kind::Vector}, Kind::None, true},
        // Views acting on the call object.
        {{12500}, {Kind::Int}, Kind::Object, true},
        {{12516}, {Kind::Int}, Kind::Int, true},
        // Event tracks.
        {{15200, 15201, 15202, 15203, 15208}, {}, Kind::None, true},
        {{15204, 15205, 15206, 15207, 15209, 15212}, {Kind::Int}, Kind::None, true},
        {{15210}, {Kind::Int}, Kind::Int, true},
        {{15211, 8500}, {}, Kind::Int, true},
        {{15213}, {Kind::Float}, Kind::None, true},
        {{15214, 15215, 8503, 8504}, {}, Kind::Float, true},
        // Lights.
        {{8501}, {Kind::Int}, Kind::None, true},
        {{8502}, {Kind::Float, Kind::Float}, Kind::None, true},
        {{8507}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{8508}, {Kind::Int}, Kind::Int, true},
        // Materials.
        {{15000, 15002, 15004}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{15001, 15003, 15005, 15012}, {Kind::Int}, Kind::Int, true},
        {{15006, 15008, 15010, 15011}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{15007, 15009, 15050}, {Kind::Int, Kind::Int}, Kind::Int, true},
        {{15013, 15055}, {Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{15053}, {Kind::Int, Kind::Int, Kind::Int, Kind::Float}, Kind::None, true},
        {{15054}, {Kind::Int, Kind::Int, Kind::Int}, Kind::Float, true},
        {{15056}, {Kind::NullObject}, Kind::None, true},
        {{15052}, {Kind::Int}, Kind::None, true},
        {{8189}, {}, Kind::None, true},
        // Display links.
        {{8186, 8193, 8191, 8190}, {Kind::NullObject}, Kind::None, true},
        {{8187, 8194}, {}, Kind::Object, true},
        {{8188}, {}, Kind::None, true},
        {{8192}, {Kind::Int}, Kind::None, true},
        {{8158}, {Kind::NullObject, Kind::Int}, Kind::None, true},
        // The rewind recorder: only marking and removing act on an object.
        {{15754, 15792}, {}, Kind::None, true},
        {{15750, 15751, 15752, 15785, 15786, 15787, 15788, 15790}, {}, Kind::None, false},
        {{15753, 15794, 15793, 15795}, {}, Kind::Int, false},
        {{15755, 15757}, {}, Kind::Float, false},
        {{15756, 15791}, {Kind::Float}, Kind::None, false},
        // Navigation grids (none loaded).
        {{12650}, {Kind::Vector}, Kind::None, true},
        {{12651, 12656}, {Kind::Vector, Kind::Int}, Kind::None, true},
        {{12652, 12653}, {Kind::Vector}, Kind::Int, true},
        {{12654},
         {Kind::Any, Kind::Vector, Kind::Vector, Kind::Int, Kind::Int, Kind::Int, Kind::Int, Kind::Int, Kind::Float,
          Kind::NullObject},
         Kind::Int,
         true},
        {{12655}, {Kind::Vector}, Kind::Vector, true},
        {{12657}, {Kind::Vector, Kind::Int, Kind::Int}, Kind::Int, true},
        {{12658}, {Kind::Any, Kind::Int, Kind::Int}, Kind::Int, true},
        {{12659}, {Kind::Vector, Kind::Int, Kind::Int, Kind::Vector}, Kind::Int, true},
        {{12660, 12661}, {Kind::NullObject}, Kind::None, false},
        {{12662, 12671}, {Kind::IntZero}, Kind::None, false},
        {{12663}, {Kind::Vector, Kind::Float}, Kind::Vector, true},
        {{12664}, {Kind::Vector, Kind::Any, Kind::Float, Kind::Int}, Kind::Int, true},
        {{12665}, {}, Kind::Int, true},
        {{12666}, {Kind::Vector, Kind::Vector, Kind::Int}, Kind::Int, true},
        {{12667}, {}, Kind::Int, false},
        {{12668}, {Kind::Float, Kind::Int, Kind::Vector}, Kind::Vector, false},
        {{12669}, {Kind::Float, Kind::Vector, Kind::Vector, Kind::Any, Kind::Int}, Kind::Int, false},
        {{12670}, {}, Kind::None, false},
        // Waypoint networks (a null network).
        {{9500}, {Kind::IntZero, Kind::NullObject, Kind::Int, Kind::Int}, Kind::Object, true},
        {{9501}, {Kind::IntZero, Kind::NullObject, Kind::Any}, Kind::Int, false},
        {{9502}, {Kind::IntZero, Kind::Int, Kind::Int, Kind::Int}, Kind::Object, true},
        {{9503}, {Kind::IntZero, Kind::Any, Kind::NullObject, Kind::NullObject}, Kind::Int, true},
        {{9504, 9508}, {Kind::IntZero, Kind::NullObject, Kind::NullObject, Kind::Int, Kind::Int}, Kind::None, false},
        {{9505, 9509, 9515}, {Kind::IntZero, Kind::NullObject, Kind::NullObject}, Kind::Int, false},
        {{9506}, {Kind::IntZero, Kind::Int, Kind::Int, Kind::Int, Kind::NullObject, Kind::Int}, Kind::Object, true},
        {{9507}, {}, Kind::Network, true},
        {{9510}, {Kind::IntZero}, Kind::Object, false},
        {{9511}, {Kind::IntZero, Kind::NullObject}, Kind::Int, false},
        {{9512}, {Kind::IntZero, Kind::NullObject, Kind::NullObject, Kind::Float}, Kind::None, false},
        {{9513}, {Kind::IntZero, Kind::NullObject, Kind::NullObject}, Kind::Float, false},
        {{9514}, {Kind::IntZero, Kind::NullObject}, Kind::Object, true},
        // The listener, the sound fades, music rows and voice messages (sound off).
        {{15831, 15833}, {Kind::NullObject}, Kind::None, false},
        {{15832}, {Kind::NullObject, Kind::NullObject, Kind::Float}, Kind::None, false},
        {{15834}, {Kind::NullObject, Kind::Int}, Kind::None, false},
        {{15838}, {Kind::Float, Kind::Float}, Kind::None, false},
        {{15840}, {Kind::Float, Kind::Int}, Kind::None, false},
        {{15841}, {Kind::Int, Kind::Float, Kind::Int}, Kind::None, false},
        {{15843}, {Kind::Int, Kind::Int, Kind::Any}, Kind::None, true},
        {{15844, 15847, 15848, 15849, 15860}, {Kind::Int}, Kind::None, false},
        {{15845}, {Kind::Int, Kind::Int, Kind::Int, Kind::Float}, Kind::None, true},
        {{15846}, {}, Kind::Int, false},
        {{15850}, {Kind::Int}, Kind::Int, false},
        {{15853}, {Kind::NullObject, Kind::Int, Kind::Float}, Kind::None, true},
        {{15859}, {Kind::NullObject, Kind::Float, Kind::Float}, Kind::None, false},
        {{15863}, {Kind::Int, Kind::Int}, Kind::Int, true},
        {{15864}, {}, Kind::Object, false},
        {{15880}, {}, Kind::Vector, false},
        // Camera collision, camera rays, tracks, input devices and debug texts.
        {{18020}, {Kind::Any, Kind::Any, Kind::Any, Kind::Any, Kind::Any}, Kind::None, false},
        {{18022}, {Kind::Vector, Kind::Vector, Kind::Int, Kind::Int, Kind::Int, Kind::NullObject}, Kind::Object, true},
        {{18023},
         {Kind::Vector, Kind::Vector, Kind::Int, Kind::Int, Kind::Int, Kind::NullObject, Kind::Float, Kind::Float},
         Kind::Object,
         true},
        {{18032}, {Kind::NullObject}, Kind::Int, false},
        {{18033}, {Kind::Vector, Kind::Float, Kind::Vector, Kind::Vector}, Kind::Int, false},
        {{18034, 18035, 18052}, {}, Kind::Int, false},
        {{18054, 18055}, {}, Kind::Float, false},
        {{18040}, {Kind::Text, Kind::Float}, Kind::String, false},
        {{18041}, {Kind::Text, Kind::Int}, Kind::String, false},
        {{18042}, {Kind::Text, Kind::Vector}, Kind::String, false},
        {{18051}, {}, Kind::None, true},
        {{18053}, {}, Kind::Float, true},
    };
    return rows;
}

// The collision natives, run also on a bare object. The edge-hit natives, the shared float, the pass
// parity and the quadrilateral test act on no object and leave the context alone.
const std::vector<NativeRow>& CollisionRows()
{
    using K = Kind;
    // Used by the row of 11001 alone. The static table copies it when it is first built; later
    // calls create this vector again without touching the rows.
    const std::vector<Kind> filter = {K::Int, K::Int, K::Int};
    // Arguments are matched by position, which matters most for the long ray rows. For 11009 the
    // script pushes v, v, 2.0, v, v, v and then a literal 0: only the seventh argument is IntZero,
    // while the ints before it carry the variable. Swapping IntZero with a neighbouring Int keeps
    // the stack count right but hands the native a different value in that place.
    static const std::vector<NativeRow> rows = {
        // Zones.
        {{11300, 11021, 11302, 11304, 11183}, {K::Int, K::Int}, K::None, true},
        {{11301, 11046, 11303, 11190, 11025}, {}, K::Int, true},
        {{11047, 11305, 11026, 11158, 11159}, {K::Int}, K::None, true},
        {{11115}, {K::Vector}, K::None, true},
        {{11160, 11154, 11152}, {K::Int}, K::Int, true},
        {{11151, 11150}, {K::Int, K::Vector}, K::None, true},
        {{11153}, {K::Int}, K::Float, true},
        {{11157, 11156, 11155}, {K::Int}, K::Vector, true},
        // Reports.
        {{11007, 11014, 11017, 11045, 11038, 11134}, {K::Int}, K::Int, true},
        {{11008, 11029, 11135}, {K::Int}, K::Vector, true},
        {{11040}, {K::Int, K::Vector, K::Float, K::Any}, K::Int, true},
        {{11013}, {K::Int}, K::Object, true},
        {{11015, 11016}, {K::Int}, K::Float, true},
        {{11041, 11042}, {K::Int, K::Int}, K::Int, true},
        {{11030}, {K::Int, K::Any}, K::Vector, true},
        {{11024, 11037}, {K::Vector, K::Any}, K::Object, true},
        {{11133}, {K::Vector, K::Float, K::Any}, K::Object, true},
        {{11131}, {K::Any, K::Int}, K::Int, true},
        {{11048, 11051}, {K::Any, K::Int, K::Int}, K::Int, true},
        {{11052}, {K::Any, K::Any, K::Any, K::Int, K::Int}, K::Int, true},
        {{11022}, {K::Any, K::Vector, K::Int}, K::Int, true},
        // Rays; 11005, 11011, 11012, 11027 and 11028 act on no object but reset the context.
        {{11010}, {K::Vector, K::Vector, K::Int, K::Int, K::Int, K::IntZero}, K::Object, true},
        {{11009}, {K::Vector, K::Vector, K::Float, K::Int, K::Int, K::Int, K::IntZero}, K::Object, true},
        {{11050}, {K::Vector, K::Vector, K::Int, K::Int, K::Int, K::IntZero, K::Int, K::NullObject}, K::Object, true},
        {{11049},
         {K::Vector, K::Vector, K::Float, K::Int, K::Int, K::Int, K::IntZero, K::Int, K::NullObject},
         K::Object,
         true},
        {{11005}, {K::Vector, K::Vector, K::Float, K::Int, K::Int, K::Int}, K::Object, true},
        {{11006}, {K::Vector, K::Vector, K::Int, K::Int, K::Int}, K::Object, true},
        {{11011, 11012}, {}, K::Vector, true},
        {{11028}, {}, K::Int, true},
        {{11027}, {K::Int}, K::Object, true},
        {{11023}, {K::Vector, K::Vector, K::Int, K::Int, K::Int, K::Int, K::Any}, K::Vector, true},
        {{11020}, {K::Float, K::Int, K::Int}, K::Vector, true},
        // Zone tests and collections.
        {{11102}, {K::NullObject, K::Int, K::Int}, K::Int, true},
        {{11103, 11104, 11112}, {K::NullObject, K::Int}, K::Int, true},
        {{11110, 11111}, {K::NullObject}, K::Int, true},
        {{11117}, {K::Vector}, K::Int, true},
        {{11100}, {K::Int, K::Int, K::Int, K::Int, K::Int, K::Any}, K::Int, true},
        {{11101, 11107, 11105, 11108, 11113, 11114}, {K::Int, K::Int, K::Int, K::Int, K::Any}, K::Int, true},
        {{11106, 11109, 11132}, {K::Int, K::Int, K::Int, K::Any}, K::Int, true},
        {{11043}, {K::Vector, K::Vector, K::NullObject, K::Int}, K::Int, true},
        {{11054}, {K::Vector, K::Vector, K::Vector, K::Vector, K::NullObject, K::Int}, K::Int, false},
        {{11044}, {K::Int, K::Vector, K::Vector, K::Int, K::Int, K::Int, K::Int, K::Any}, K::Int, true},
        // Edge queries and their hits.
        {{11169, 11161}, {K::Int, K::Vector, K::Float}, K::Int, true},
        {{11176}, {K::Int, K::Vector, K::Vector}, K::Int, true},
        {{11177}, {K::Int, K::Vector, K::Vector, K::Vector, K::Vector}, K::Int, true},
        {{11178}, {K::Int, K::Vector, K::Float, K::Float}, K::Int, true},
        {{11179}, {K::Int, K::Vector, K::Vector, K::Vector}, K::Int, true},
        {{11162}, {K::Int}, K::Int, false},
        {{11163, 11170, 11184}, {K::Int, K::Int}, K::Int, false},
        {{11168}, {K::Int, K::Int}, K::Object, false},
        {{11165}, {K::Int, K::Int, K::Int}, K::Vector, false},
        {{11166, 11164}, {K::Int, K::Int}, K::Vector, false},
        {{11167}, {K::Int, K::Int}, K::Float, false},
        {{11175}, {K::Int, K::Int, K::Vector}, K::Vector, false},
        {{11171}, {K::Int, K::Vector, K::Int, K::Int}, K::Int, false},
        {{11172}, {K::Int, K::Int, K::Int, K::Int, K::Int}, K::Int, false},
        {{11182}, {K::Int, K::Int, K::Int, K::Int, K::Vector, K::Int}, K::Int, false},
        {{11173}, {K::Int, K::Int, K::Int}, K::None, false},
        {{11174}, {K::Int, K::Int, K::Vector}, K::None, false},
        {{11180, 11181}, {K::Int, K::Vector, K::Float, K::Int, K::Int, K::Any, K::Any, K::Int}, K::Int, false},
        // Proximity, broad phase and bodies.
        {{11000, 11185, 11187}, {}, K::Int, true},
        {{11001}, filter, K::Object, true},
        {{11002}, {K::Int, K::Int, K::Int, K::Any}, K::Int, true},
        {{11004, 11053}, {K::NullObject}, K::Int, true},
        {{11039}, {K::Vector, K::Float, K::Int, K::Int, K::Int, K::Int, K::Int, K::Any}, K::Int, true},
        {{11116}, {K::Vector, K::Float, K::Int, K::Int, K::Int}, K::Object, true},
        {{11186}, {K::Float, K::Float}, K::Int, true},
        {{11188}, {}, K::None, true},
        // Bounding volumes, the shared float and the pass parity.
        {{11201, 11207, 11208}, {}, K::Float, true},
        {{11202}, {K::Int}, K::Vector, true},
        {{11203, 11205, 11210}, {}, K::Vector, true},
        {{11204, 11206, 11211}, {K::Vector}, K::None, true},
        {{11209}, {K::Float}, K::None, true},
        {{11018}, {K::Float}, K::None, false},
        {{11019}, {}, K::Float, false},
        {{11136}, {}, K::None, false},
    };
    return rows;
}

// The natives that are not run on a bare object: they are run with the full target and with no
// object, but ObjectNativesTakeABareObject leaves them out. A native whose handling of missing
// object parts needs a check belongs in ObjectRows or CollisionRows instead.
const std::vector<NativeRow>& OtherRows()
{
    // Natives that take two values, push nothing and leave the call context alone. They are named
    // apart from the table only because the list is long; a single row pairs them with the
    // two-argument list below.
    const std::vector<std::uint32_t> drop2 = {4111,  12006, 12007, 12024, 12025, 12041, 12062, 12064,
                                              12065, 12067, 12068, 12071, 12072, 12073, 12074, 12521};
    // The same for natives that take three values. 15421 also has a row of its own among the
    // effects with equal expectations, so it runs twice in each pass. The totals still agree,
    // because IdCount counts it twice as well, and the set of ids holds it once.
    const std::vector<std::uint32_t> drop3 = {4112,  4113,  12005, 12019, 12026, 12055,
                                              12056, 12057, 12070, 15051, 15421};
    // Shared by the inert natives that take two arguments. Their rows give Any because only the
    // number of values taken is of interest, not their types.
    const std::vector<Kind> two = {Kind::Any, Kind::Any};
    const std::vector<Kind> four = {Kind::Any, Kind::Any, Kind::Any, Kind::Any};
    // Built on the first call, copying the lists above. The inert rows name their fixed number
    // last, so those of 12014 and its neighbours read -1 for no control code, false for an
    // untouched stack and -1.0 for the expected number. Three rows name a control code that ends
    // the run instead: 0 for 7100, 5 for 6025 and 3 for 8009. Only 6037 is expected to empty the
    // stack.
    static const std::vector<NativeRow> rows = {
        // Colours and the display option: no object, the call context left alone.
        {{15100}, {Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::Int, false},
        {{15101, 15102, 15103, 8514}, {Kind::Int}, Kind::Int, false},
        {{15105}, {Kind::Int, Kind::Int, Kind::Float}, Kind::Int, false},
        {{15107}, {}, Kind::Int, false},
        {{8404}, {}, Kind::Int, false},
        // Views: all but 12500 and 12516 reset the call context without reading it.
        {{12501}, {Kind::Any, Kind::Any, Kind::Any, Kind::Any, Kind::Any}, Kind::Int, true},
        {{12502}, {Kind::Int}, Kind::None, true},
        {{12504}, {Kind::Int}, Kind::Object, true},
        {{12505, 12524, 12525}, {Kind::Int, Kind::Float}, Kind::None, true},
        {{12506}, {Kind::Int}, Kind::Float, true},
        {{12507, 12509}, {Kind::Int, Kind::Vector}, Kind::None, true},
        {{12508, 12510}, {Kind::Int}, Kind::Vector, true},
        {{12511, 12517}, {Kind::Int, Kind::Vector}, Kind::Vector, true},
        {{12512, 12513}, {Kind::Int}, Kind::Int, true},
        {{12518}, {Kind::Int, Kind::Float, Kind::Float}, Kind::None, true},
        // Inert natives.
        {{12522, 15104}, {Kind::Any}, Kind::Int, false, -1, false, 0.0f},
        {{13005, 15350, 12054, 12063}, {Kind::Any}, Kind::Int, true, -1, false, -1.0f},
        {{12013}, {}, Kind::Float, false, -1, false, 0.0f},
        {{12014, 12015, 12020, 12027, 12028, 12031, 12040, 12047, 12049, 12052, 12053, 12075, 12077, 12079},
         {Kind::Any},
         Kind::Int,
         false,
         -1,
         false,
         -1.0f},
        {{12016, 12021, 12048, 12051}, {Kind::Any}, Kind::Float, false, -1, false, 0.0f},
        {{8455, 12008, 12009, 12036, 12037, 12058, 12059, 12060}, {Kind::Any}, Kind::None, true},
        {drop2, two, Kind::None, false},
        {{12061, 12080}, two, Kind::None, true},
        {{12029, 12030, 12045, 12046, 12050, 12066, 12078}, two, Kind::Int, false, -1, false, -1.0f},
        {{12018, 12038, 12022, 12039}, two, Kind::Int, true, -1, false, -1.0f},
        {{12076}, two, Kind::Float, false, -1, false, 0.0f},
        {drop3, {Kind::Any, Kind::Any, Kind::Any}, Kind::None, false},
        {{12069}, four, Kind::None, false},
        {{12033, 12034}, four, Kind::Int, false, -1, false, 0.0f},
        {{12032}, {Kind::Any, Kind::Any, Kind::Any, Kind::Any, Kind::Any}, Kind::Int, false, -1, false, 0.0f},
        // Natives without effect.
        {Join({{4100, 4107, 4127, 4128, 6506},
               Range(12081, 12084),
               {14000, 14001},
               Range(16204, 16208),
               {16225, 16229, 18031}}),
         {},
         Kind::None,
         false},
        {Join({Range(4096, 4098),
               {4101, 4102, 4109, 4119, 4120, 4129, 7013, 7014, 8013, 12000, 12002, 12010, 12017, 12023, 12519, 16203,
                16226, 16320, 16602},
               Range(18000, 18002),
               {18004}}),
         {Kind::Any},
         Kind::None,
         false},
        {{4115, 4125}, {Kind::Any}, Kind::None, false},
        {{4099, 4103, 4121, 4126, 16236, 16239, 16241, 18003}, {Kind::Text}, Kind::None, false},
        {{4108, 4114, 4116, 4117, 4123, 4124}, {Kind::Text, Kind::Any}, Kind::None, false},
        {{4118}, {Kind::Text, Kind::Any, Kind::Any}, Kind::None, false},
        {{4104}, {Kind::Any, Kind::Any, Kind::Any}, Kind::None, true},
        {{4122}, {Kind::Any, Kind::Any, Kind::Any, Kind::Any}, Kind::None, false},
        {{4110}, {Kind::Any, Kind::Any, Kind::Any, Kind::Any}, Kind::None, true},
        {{4105, 15353, 15354}, {}, Kind::None, true},
        {{4106}, {}, Kind::Vector, true},
        // Shared stubs of the interface Parts.
        {Join({{16232, 6507, 8017}, Range(16506, 16513)}), {}, Kind::Int, false},
        {{16202, 16227, 16228, 16234, 16240, 4130, 7020, 7021, 12520}, {}, Kind::Int, false},
        {{16213, 16235, 16237}, {Kind::Any}, Kind::String, false},
        {{16238}, {Kind::Text}, Kind::Int, false},
        {{8027, 12004, 12011, 15106}, {}, Kind::Int, false},
        {{16233, 7022}, {Kind::Any}, Kind::Int, false},
        {{16212, 16242, 16603, 16604, 7023}, {Kind::Any, Kind::Any}, Kind::None, false},
        {{6510}, {Kind::Any, Kind::Any, Kind::Any}, Kind::None, false},
        // The vector constructor.
        {{6000}, {Kind::Float, Kind::Float, Kind::Float}, Kind::Vector, false},
        // Scalar maths, bits and random draws.
        {{6040, 6041, 6042, 6145, 6141, 6046, 6167, 6168}, {Kind::Int, Kind::Int}, Kind::Int, false},
        {{6108, 6137}, {Kind::Int}, Kind::Int, false},
        {{6043, 6044, 6162, 6138, 6139, 6140, 6107, 6136}, {Kind::Float}, Kind::Float, false},
        {{6163, 6118, 6119, 6126, 6148, 6045}, {Kind::Float, Kind::Float}, Kind::Float, false},
        {{6117, 6133}, {Kind::Float, Kind::Float, Kind::Float}, Kind::Float, false},
        {{6120}, {Kind::Float}, Kind::Int, false},
        {{6135}, {Kind::Float, Kind::Float}, Kind::Int, false},
        {{6153}, {Kind::Float, Kind::Float, Kind::Float}, Kind::Int, false},
        {{6121}, {Kind::Float}, Kind::None, false},
        {{6122}, {}, Kind::Float, false},
        {{6143}, {Kind::Float, Kind::Float, Kind::Float, Kind::Float}, Kind::Float, false},
        // Bit sets and int lists.
        {{10507, 10508, 10512}, {Kind::Any, Kind::Int}, Kind::None, false},
        {{10511}, {Kind::Any, Kind::Int}, Kind::Int, false},
        {{10509, 10510}, {Kind::Any, Kind::Int, Kind::Int}, Kind::None, false},
        {{10513, 10514}, {Kind::Any, Kind::Any, Kind::Any, Kind::Int, Kind::Int}, Kind::Int, false},
        {{10515}, {Kind::Any, Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::Int, false},
        {{10517}, {Kind::Any}, Kind::None, false},
        {{10518, 10519}, {Kind::Int}, Kind::None, false},
        {{10520}, {Kind::Int}, Kind::Int, false},
        {{10501}, {Kind::Any, Kind::Any, Kind::Int}, Kind::None, false},
        {{10522}, {Kind::Int, Kind::Int, Kind::Int}, Kind::Int, false},
        {{10523, 10525}, {Kind::Any, Kind::Int, Kind::Int}, Kind::Int, false},
        {{10524}, {Kind::Any, Kind::Int, Kind::Int, Kind::Int}, Kind::Int, false},
        {{10500}, {Kind::Any, Kind::Int, Kind::Vector}, Kind::Int, false},
        {{10505}, {Kind::Any, Kind::Int, Kind::Vector, Kind::Vector, Kind::Float}, Kind::Int, false},
        {{10506}, {Kind::Any, Kind::Int, Kind::Any}, Kind::Int, false},
        {{10502, 10504}, {Kind::Any, Kind::Any, Kind::Int, Kind::Int, Kind::Int}, Kind::Int, false},
        {{10521}, {Kind::Any, Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::Int, false},
        // The AI clock, pauses, time scale and timers.
        {{7099, 7105, 7106}, {}, Kind::Int, false},
        {{7101, 7103, 7109, 7114, 7116, 7119}, {}, Kind::Float, false},
        {{7100}, {Kind::Float}, Kind::None, true, 0},
        {{7102, 7115, 7117}, {Kind::Float, Kind::Float}, Kind::Int, false},
        {{7104}, {Kind::Float}, Kind::None, false},
        {{7107}, {}, Kind::Word, false},
        {{7108}, {Kind::Any, Kind::Any}, Kind::Int, false},
        {{7110}, {}, Kind::None, false},
        {{7111, 7118}, {Kind::Int, Kind::Float}, Kind::None, false},
        {{7112}, {Kind::Int}, Kind::Float, false},
        {{7113}, {Kind::Int}, Kind::None, false},
        // Flow control.
        {{6016, 6017, 6018, 6029, 6035}, {}, Kind::Int, true},
        {{6019}, {Kind::Int, Kind::NullFunction}, Kind::Int, true},
        {{6020, 6023}, {Kind::NullFunction}, Kind::None, true},
        {{6025}, {Kind::NullFunction}, Kind::None, true, 5},
        {{6021}, {Kind::Int, Kind::NullFunction}, Kind::None, true},
        {{6022, 6030, 6031, 6036}, {Kind::Int}, Kind::None, true},
        {{6024, 6038}, {}, Kind::None, true},
        {{6037}, {}, Kind::None, true, -1, true},
        {{6026}, {Kind::Int}, Kind::Word, true},
        {{6027}, {}, Kind::Word, true},
        {{6028}, {Kind::Any}, Kind::Int, true},
        {{6032}, {Kind::Int}, Kind::Object, true},
        {{6033}, {Kind::NullObject, Kind::Int, Kind::NullFunction}, Kind::None, true},
        {{6034}, {Kind::NullObject, Kind::Int}, Kind::None, true},
        // Messages.
        {{8050, 8063, 8065}, {Kind::Any}, Kind::None, true},
        {{8066}, {Kind::Any, Kind::Float}, Kind::None, true},
        {{8051}, {}, Kind::Message, true},
        {{8055, 8058, 8059, 8069}, {Kind::Int}, Kind::Message, true},
        {{8052, 8053, 8062}, {}, Kind::None, true},
        {{8054}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{8067}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, true},
        {{8056},
         {Kind::Int, Kind::NullObject, Kind::NullObject, Kind::Vector, Kind::Vector, Kind::Float, Kind::Float,
          Kind::Int, Kind::Int},
         Kind::None,
         true},
        {{8061},
         {Kind::Int, Kind::NullObject, Kind::Vector, Kind::Vector, Kind::Float, Kind::Float, Kind::Int, Kind::Int},
         Kind::None,
         true},
        {{8057, 8068}, {Kind::Int, Kind::Int}, Kind::Int, true},
        {{8060}, {}, Kind::Int, true},
        {{8064}, {Kind::Int, Kind::Any, Kind::Int, Kind::Int}, Kind::None, true},
        // Per-instance records and the title choice.
        {{16000, 16001}, {Kind::Vector}, Kind::None, true},
        {{16002, 16007, 16017, 16021, 16022, 16023}, {Kind::Int}, Kind::None, true},
        {{16003, 16004}, {}, Kind::Vector, true},
        {{16005, 16018, 16019, 16020}, {}, Kind::Int, true},
        {{16006, 16009, 16012}, {Kind::Int}, Kind::Int, true},
        {{16008, 16010, 16015, 16016}, {}, Kind::None, true},
        {{16011}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{16013}, {Kind::Int, Kind::Float}, Kind::None, true},
        {{16014}, {Kind::Int}, Kind::Float, true},
        // Two-bone IK.
        {{15900}, {Kind::Vector}, Kind::None, true},
        {{15901}, {Kind::NullObject, Kind::Vector}, Kind::None, true},
        {{15902}, {}, Kind::Vector, true},
        // Saved games and the progress flags.
        {{6500, 6503}, {}, Kind::None, false},
        {{6501}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, false},
        {{6502}, {Kind::Int}, Kind::None, false},
        {{6504}, {Kind::Any, Kind::Int}, Kind::Int, false},
        {{6505}, {Kind::Any, Kind::Any}, Kind::String, false},
        {{6508}, {Kind::Any}, Kind::Int, false},
        {{6509, 6512}, {Kind::Int}, Kind::Int, false},
        {{6511, 6513}, {Kind::Int, Kind::Int}, Kind::None, false},
        {{6514}, {Kind::Int, Kind::Int}, Kind::Int, false},
        // Texts.
        {{8394}, {Kind::Text, Kind::Int}, Kind::None, false},
        {{8395}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, false},
        {{13501, 13650}, {Kind::Any}, Kind::String, false},
        {{13502, 13503, 13603, 13651, 13652, 13601}, {Kind::Any}, Kind::Int, false},
        {{13504, 13653}, {Kind::Int}, Kind::None, false},
        {{13505}, {Kind::Int, Kind::Int}, Kind::TextRef, false},
        {{13506, 13507}, {}, Kind::Int, false},
        {{13600}, {Kind::Any, Kind::Any}, Kind::Int, false},
        {{13602}, {Kind::Any, Kind::Int}, Kind::Int, false},
        // The world trace.
        {{8005}, {Kind::Int, Kind::Any}, Kind::None, false},
        // The world list (no super world here: nothing loads).
        {{8006}, {Kind::Int}, Kind::Int, false},
        // Worlds, the world-list key table and the game-state words (no world is loaded here).
        {{8000, 8016, 8032, 8041, 8043}, {Kind::Int}, Kind::Int, false},
        {{8001, 8002, 8007, 8034, 8036, 8037, 8039, 8040, 8044}, {Kind::Int}, Kind::None, false},
        {{8003}, {Kind::Int, Kind::Int}, Kind::Int, false},
        {{8009}, {}, Kind::None, false, 3},
        {{8010, 8011, 8015, 8042}, {Kind::Int, Kind::Int}, Kind::None, false},
        {{8012, 8031, 8033, 8035, 8038, 8045, 8046, 8047}, {}, Kind::Int, false},
        {{8024}, {Kind::Int, Kind::Any}, Kind::None, false},
        {{8025}, {Kind::Int}, Kind::Object, false},
        {{8026}, {Kind::Int, Kind::Int, Kind::Any, Kind::Int, Kind::Int}, Kind::None, true},
        {{8028}, {Kind::Float}, Kind::None, false},
        {{8029}, {}, Kind::Float, false},
        {{8030}, {}, Kind::None, true},
        // Input (no shell here: every button idle, every stick zero).
        {{7000, 7001, 7002, 7003}, {Kind::Int}, Kind::Int, false},
        {{7004, 7006, 7007, 7009}, {Kind::Int, Kind::Int}, Kind::Int, false},
        {{7005, 7008}, {Kind::Int}, Kind::Vector, false},
        {{7010}, {Kind::Any, Kind::Any}, Kind::None, false},
        {{7011}, {Kind::Any, Kind::Any, Kind::Any}, Kind::None, false},
        {{7012, 7015, 7018, 7019}, {Kind::Any}, Kind::None, false},
        {{7016, 7017}, {}, Kind::Int, false},
        // Sound (sound is off here).
        {{15800, 15821}, {Kind::Int, Kind::Any}, Kind::None, true},
        {{15828}, {Kind::Int, Kind::Any}, Kind::Int, true},
        {{15803}, {}, Kind::Int, false},
        {{15804, 15818, 15822, 15823, 15824, 15825}, {Kind::Int}, Kind::None, false},
        {{15805, 15806, 15851, 15854, 15857}, {}, Kind::None, false},
        {{15807, 15811}, {Kind::Int}, Kind::Float, false},
        {{15808, 15812}, {Kind::Int, Kind::Float}, Kind::None, false},
        {{15809}, {Kind::Int}, Kind::Float, true},
        {{15810}, {Kind::Int, Kind::Float}, Kind::None, true},
        {{15820, 15826, 15827}, {Kind::Int}, Kind::None, true},
        {{15815}, {Kind::Float}, Kind::None, false},
        {{15816}, {Kind::Float, Kind::Float, Kind::Int}, Kind::None, false},
        {{15817}, {Kind::Int}, Kind::Bool, false},
        {{15819, 15829}, {Kind::Int}, Kind::Int, false},
        {{15830}, {Kind::Int, Kind::Float}, Kind::None, false},
        // Effects (no current world here: creates give -1, getters 0).
        {{15400, 15423, 15602}, {Kind::Int}, Kind::Int, false},
        {{15401}, {Kind::Int}, Kind::None, false},
        {{15402, 15403}, {Kind::Int, Kind::Int}, Kind::Int, false},
        {{15410, 15418}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, false},
        {{15412}, {Kind::Int, Kind::NullObject, Kind::Int}, Kind::None, false},
        {{15414}, {Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::Int, false},
        {{15415, 15601}, {Kind::Int, Kind::Int}, Kind::Float, false},
        {{15416}, {Kind::Int, Kind::Int, Kind::Float}, Kind::None, false},
        {{15417}, {Kind::Int, Kind::Int}, Kind::Int, false},
        {{15419}, {Kind::Int, Kind::Int}, Kind::Vector, false},
        {{15420}, {Kind::Int, Kind::Int, Kind::Vector}, Kind::None, false},
        {{15421}, {Kind::Any, Kind::Any, Kind::Any}, Kind::None, false},
        {{15422}, {Kind::Int, Kind::Float}, Kind::None, false},
        {{15424}, {Kind::Int, Kind::Int, Kind::NullObject}, Kind::None, false},
        {{15425}, {}, Kind::None, false},
        {{15426}, {Kind::Int, Kind::Int}, Kind::None, false},
        {{15444}, {Kind::Int, Kind::Int}, Kind::Int, false},
        {{15445}, {Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::None, false},
        {{15446, 15448, 15462}, {Kind::Int, Kind::Int}, Kind::Float, false},
        {{15447, 15449, 15463}, {Kind::Int, Kind::Int, Kind::Float}, Kind::None, false},
        {{15450, 15451}, {Kind::Int, Kind::Int, Kind::Int}, Kind::None, false},
        {{15452}, {Kind::Int, Kind::Int, Kind::Int, Kind::Float, Kind::Float}, Kind::None, false},
        {{15453, 15454, 15455, 15456, 15466},
         {Kind::Int, Kind::Int, Kind::Int, Kind::Float, Kind::Float, Kind::Float, Kind::Float, Kind::Int, Kind::Int},
         Kind::None,
         false},
        {{15459}, {Kind::Int, Kind::Int, Kind::Float, Kind::Float, Kind::Float}, Kind::None, false},
        {{15461}, {Kind::Int, Kind::Int}, Kind::None, false},
        {{15464}, {Kind::Int, Kind::Int, Kind::Float, Kind::Float, Kind::Float, Kind::Float}, Kind::None, false},
        {{15465},
         {Kind::Int, Kind::Int, Kind::Float, Kind::Float, Kind::Float, Kind::Float, Kind::Int, Kind::Int},
         Kind::None,
         false},
        {{15515}, {Kind::Int, Kind::NullObject, Kind::Int, Kind::Int}, Kind::None, false},
        {{15514}, {Kind::Float, Kind::Float, Kind::Vector, Kind::NullObject}, Kind::None, false},
        {{15516}, {Kind::Int, Kind::Float, Kind::Float, Kind::Float}, Kind::None, false},
        {{15600}, {Kind::Int, Kind::Int, Kind::Int, Kind::Float}, Kind::None, false},
        // Cinematics, videos, screen texts and the navigation map (no shell here).
        {{16200}, {Kind::Text, Kind::Int, Kind::Int}, Kind::Int, false},
        {{16201}, {Kind::Int, Kind::Int, Kind::Int, Kind::Int}, Kind::Int, false},
        {{16500}, {Kind::Int}, Kind::None, false},
        {{16503}, {Kind::Int}, Kind::Int, false},
        {{16501}, {}, Kind::None, false},
        {{16504}, {}, Kind::Int, false},
        {{16502, 19004}, {Kind::Int, Kind::Int}, Kind::None, false},
        {{16505}, {}, Kind::Float, false},
        {{16600, 16601}, {Kind::Any}, Kind::Vector, false},
        {{17550}, {Kind::TextRef, Kind::Int, Kind::Float, Kind::Int, Kind::Float, Kind::Float}, Kind::Int, false},
        {{17551, 19000, 19001}, {}, Kind::None, false},
        {{17553},
         {Kind::Float, Kind::Int, Kind::Int, Kind::Float, Kind::Float, Kind::Int, Kind::Float, Kind::Float},
         Kind::Int,
         false},
        {{17554}, {Kind::Int, Kind::Int}, Kind::None, false},
        {{17555, 19002}, {}, Kind::Int, false},
        {{17556}, {Kind::Float}, Kind::None, false},
        {{19003}, {Kind::Text, Kind::Int}, Kind::None, false},
        // The menus: a message box's close and outcome, and a menu message (no shell here).
        {{16184, 16185}, {Kind::Int}, Kind::Int, false},
        {{16186}, {Kind::Int, Kind::Int}, Kind::Int, false},
        // Whether a menu page is open, the packed settings, the flag-word mirror (no shell here).
        {{16101, 16319}, {}, Kind::Int, false},
        {{16318}, {Kind::Int}, Kind::None, false},
        {{10516}, {Kind::Any, Kind::Int, Kind::Vector, Kind::Vector, Kind::Float}, Kind::Int, false},
        // Vectors and geometry.
        {{6100, 6164}, {Kind::Vector}, Kind::Float, true},
        {{6050, 6102, 6103, 6129, 6131}, {Kind::Vector, Kind::Vector}, Kind::Float, true},
        {{6130, 6132, 6111}, {Kind::Vector, Kind::Vector, Kind::Vector}, Kind::Float, true},
        {{6101, 6105, 6106, 6166}, {Kind::Vector}, Kind::Vector, true},
        {{6104, 6159}, {Kind::Vector, Kind::Vector}, Kind::Vector, true},
        {{6116, 6112, 6113, 6157}, {Kind::Vector, Kind::Vector, Kind::Vector}, Kind::Vector, true},
        {{6123, 6128, 6142}, {Kind::Vector, Kind::Vector, Kind::Float}, Kind::Vector, true},
        {{6156, 6154, 6155}, {Kind::Vector, Kind::Vector, Kind::Vector, Kind::Vector}, Kind::Vector, true},
        {{6161}, {Kind::Vector, Kind::Vector, Kind::Vector, Kind::Float}, Kind::Vector, true},
        {{6114}, {Kind::Vector, Kind::Vector, Kind::Vector, Kind::Vector, Kind::Float}, Kind::Vector, true},
        {{6165}, {Kind::Float, Kind::Vector, Kind::Vector, Kind::Vector}, Kind::Vector, true},
        {{6144}, {Kind::Vector, Kind::Vector, Kind::Float, Kind::Int}, Kind::Vector, true},
        {{6160}, {Kind::Vector, Kind::Vector, Kind::Float, Kind::Vector}, Kind::Vector, true},
        {{6060, 6061, 6062}, {}, Kind::Vector, true},
        {{6146, 6147, 6125}, {Kind::Any}, Kind::None, true},
        {{6124, 6127}, {Kind::Any, Kind::Float}, Kind::None, true},
        {{6115},
         {Kind::Any, Kind::Any, Kind::Vector, Kind::Vector, Kind::Vector, Kind::Vector, Kind::Float},
         Kind::None,
         true},
        {{6151}, {Kind::Any, Kind::Any, Kind::Vector, Kind::Vector, Kind::Vector, Kind::Float}, Kind::Int, true},
        {{6109, 6110}, {Kind::Vector}, Kind::Int, true},
        {{6134}, {Kind::Vector, Kind::Float}, Kind::Int, true},
        {{6152}, {Kind::Vector, Kind::Vector, Kind::Float}, Kind::Int, true},
        {{6158}, {Kind::Vector, Kind::Vector, Kind::Vector}, Kind::Int, true},
        // Dynamics.
        {{10000}, {Kind::Vector, Kind::Float}, Kind::Int, true},
        {{10001, 10019}, {Kind::Vector}, Kind::Int, true},
        {{10002, 10057, 10050, 10020, 10028, 10026, 10045, 10054, 11189}, {}, Kind::Vector, true},
        {{10011, 10023, 10021, 10013, 10039, 10041, 10030, 10034, 10032, 10038, 10036, 10053}, {}, Kind::Float, true},
        {{10012, 10040, 10042, 10014, 10029, 10033, 10031, 10037, 10035, 10046, 10047, 10051},
         {Kind::Float},
         Kind::None,
         true},
        {{10043, 10006, 10007, 10008, 10027, 10025, 10048, 10052}, {Kind::Vector}, Kind::None, true},
        {{10049}, {}, Kind::None, true},
        {{10024}, {Kind::Vector, Kind::Float}, Kind::None, true},
        {{10022, 10010, 10009}, {Kind::Float}, Kind::Int, true},
        {{10055, 10004, 10005, 10015}, {}, Kind::Int, true},
        {{10003}, {Kind::Int, Kind::Int}, Kind::Int, true},
        {{10016}, {Kind::Int}, Kind::None, true},
        {{10058}, {Kind::Int, Kind::Int}, Kind::None, true},
        {{10056, 10017}, {Kind::Vector, Kind::Vector}, Kind::None, true},
        {{10018}, {Kind::Vector, Kind::Vector, Kind::Vector, Kind::Float}, Kind::None, true},
    };
    return rows;
}

// The whole table, in the order in which the natives run: the other rows, then the object rows,
// then the collision rows. The order has meaning, because a pass keeps the same two game objects
// from start to end and a native sees what earlier ones did to them.
const std::vector<NativeRow>& Rows()
{
    // The function object runs once, on the first call; later calls return the same vector, so
    // references to its rows stay valid for the rest of the program.
    static const std::vector<NativeRow> rows = []
    {
        std::vector<NativeRow> all = OtherRows();
        // The two calls return a reference to one static vector, which is why begin and end belong
        // together. Were ObjectRows to return a copy, these iterators would come from two
        // different vectors.
        all.insert(all.end(), ObjectRows().begin(), ObjectRows().end());
        all.insert(all.end(), CollisionRows().begin(), CollisionRows().end());
        return all;
    }();
    return rows;
}

// Gives the type tag that a pushed result must carry. Word maps to the function tag; the other
// kinds with a case map to the tag of the same meaning. A kind that becomes a result for the first
// time needs a case here, or its row is compared with -1.
int TypeOf(Kind kind)
{
    switch (kind)
    {
    case Kind::Int:
        return AI_kTypeInt;
    case Kind::Bool:
        return AI_kTypeBool;
    case Kind::Float:
        return AI_kTypeFloat;
    case Kind::Vector:
        return AI_kTypeVector;
    case Kind::String:
        return AI_kTypeString;
    case Kind::Word:
        return AI_kTypeFunction;
    case Kind::Object:
        return AI_kTypeObject;
    case Kind::Message:
        return AI_kTypeMessage;
    case Kind::TextRef:
        return AI_kTypeTextRef;
    case Kind::Network:
        // The tag is written as a plain number here, unlike the other cases, so a change to the
        // type numbering has to be carried over by hand.
        return 9;
    default:
        // Any, Text, IntZero, None and the two null kinds end up here. None is the only one of
        // them that the tables use as a result, and RunRows does not ask for its tag, since
        // nothing was pushed.
        return -1;
    }
}

// Running every native with made-up arguments writes process-wide values that later suites start from:
// the title text index and the shared float are put back at the end.
class NativeTableTest : public AiTest
{
protected:
    // The base fixture is set up first, so the two values saved here are the ones in force when
    // the test body begins.
    void SetUp() override
    {
        AiTest::SetUp();
        m_titleTextIndex = AI_Gui_GetTitleTextIndex();
        m_sharedFloat = AI_Col_GetSharedFloat();
    }
    // Undoes SetUp in reverse: the saved values go back while the base fixture is still up, and
    // only then is the base taken down. It also runs after a failed assertion, so a failing test
    // does not pass its changes on to the next suite.
    void TearDown() override
    {
        AI_Gui_SetTitleTextIndex(m_titleTextIndex);
        AI_Col_SetSharedFloat(m_sharedFloat);
        AiTest::TearDown();
    }

public:
    using AiTest::Function;
    using AiTest::FunctionNamingRecords;
    using AiTest::Instance;
    using AiTest::TopFloat;
    using AiTest::TopInt;

private:
    // Holds the value read in SetUp for the length of one test. GoogleTest creates a new fixture
    // object for each test, so nothing is carried from one test to another.
    std::int32_t m_titleTextIndex = 0;
    float m_sharedFloat = 0.0f;
};

// Compares in both directions: a native that is registered but has no row fails, and so does a row
// whose id is not registered. Anyone who adds or removes a native therefore has to change the
// tables above too. No native is run here.
TEST_F(NativeTableTest, RegisteredIdsAreTheTablesIds)
{
    std::set<std::uint32_t> expected;
    for (const NativeRow& row : Rows())
    {
        // A set takes an id that appears in two rows only once, so repeated rows do not disturb
        // the comparison.
        expected.insert(row.ids.begin(), row.ids.end());
    }
    std::set<std::uint32_t> registered;
    // The walk ends at the first entry without a handler, or at the table's full size if there is
    // none. Entries must therefore be filled from the front without gaps, as one that follows an
    // empty entry is not collected.
    for (int i = 0; i < AI_kFunctionNativeCount && AI_NativeTable[i].fn.handler; ++i)
    {
        registered.insert(AI_NativeTable[i].key);
    }
    EXPECT_EQ(registered, expected);
}

// Runs every id of the rows once: with the target as an object prefix, or with no running object at all
// when the target is null. Returns the number of runs.
int RunRows(NativeTableTest& test, const std::vector<NativeRow>& rows, OBJ_GameObject* actor, OBJ_GameObject* target,
            const char* mode)
{
    // One variable serves as the argument for the kinds without a case of their own in the switch
    // below. It carries three float words, 1, 2 and 3, enough for the components of a vector, and
    // the same variable stands in where a row says Int, TextRef or Any.
    AiVariablesFile vars;
    vars.variables = {AiScalar("v", 37, {FloatWord(1), FloatWord(2), FloatWord(3)})};
    // Counts only scripts that were really run, so that the caller can tell a complete pass from
    // one in which some ids failed to load.
    int runs = 0;
    for (const NativeRow& row : rows)
    {
        for (std::uint32_t id : row.ids)
        {
            // Adds the id and the mode to the message of each failure in this round, for example
            // "8165 on a bare object". Without it a failed check would not show which of the many
            // natives caused it.
            SCOPED_TRACE(std::to_string(id) + " " + mode);
            // A new script for each id, with the one variable known to it by name. Each script
            // holds a single native, so an effect on the stack belongs to that native alone.
            AiAssembler a(AiVariableMap(vars));
            // The marker lies below the arguments and shows whether the native took too much. For
            // 6000 the stack holds 12345, 2.0, 2.0 and 2.0 before the call and must hold 12345 and
            // one vector after it. If the native took four values, the marker would be gone and
            // one value would be left instead of two.
            a.Int(12345);
            for (Kind kind : row.args)
            {
                // Only the kinds that need a special value have a case. The others, among them Int
                // and Vector, share the variable, so Int does not mean a literal integer here.
                switch (kind)
                {
                case Kind::Float:
                    a.Float(2.0f);
                    break;
                case Kind::Text:
                    a.Text(0xFFFFFFFF, 0);
                    break;
                case Kind::NullFunction:
                    // A null reference is a constant 0 that carries the function type, which makes
                    // it different from the plain integer 0 of IntZero. The same holds for the
                    // null object below with the object type.
                    a.Constant(AI_TypeId(AI_kTypeFunction), 0);
                    break;
                case Kind::NullObject:
                    a.Constant(AI_TypeId(AI_kTypeObject), 0);
                    break;
                case Kind::IntZero:
                    // A literal 0 in place of v, whose words are not zero. Changing such an
                    // argument to Int would give the native a value that may act on the objects
                    // used by the rows that follow.
                    a.Int(0);
                    break;
                default:
                    // Reached by Any, Int, Vector and TextRef in the argument lists of the present
                    // tables. A new kind used as an argument also lands here unless it gets a
                    // case, and then silently pushes v.
                    a.Var("v");
                    break;
                }
            }
            if (target)
            {
                // The prefix comes after the arguments and directly before the native, so the
                // target is the call object when the native runs. It must leave no value of its
                // own behind: the stack counts expected below are the same with and without a
                // target.
                a.Constant(40, ADDR32_FromPtr(target)).Op(2054);
            }
            a.Native(static_cast<std::uint16_t>(id));
            // The helpers of the base fixture are reached through the public using-declarations of
            // NativeTableTest, because this is a free function and not a member of the fixture.
            AI_Function* f = test.FunctionNamingRecords(a.Finish());
            // GoogleTest allows its ASSERT macros only in functions that return void, and this one
            // returns a count. Hence the check is an EXPECT followed by an explicit test of the
            // pointer.
            EXPECT_NE(f, nullptr);
            // Skips to the next id so that one refused script does not end the pass. The run is
            // not counted, so the caller's comparison with IdCount fails as well.
            if (!f)
            {
                continue;
            }
            AI_Instance* instance = test.Instance(vars, {f});
            // The counts checked below are absolute, so each script must start from an empty
            // stack, whatever the native before it left there. The objects and the instance are
            // assigned after the reset, so they hold these values at the start of the run no
            // matter what the reset does to them.
            AI_ResetInterpreter();
            // Both pointers start at the actor, and the prefix then moves only the call object to
            // the target. The actor has to be a different object from the target, or the check for
            // a reset further down would pass either way. Without a target both are null and the
            // actor passed in is not used.
            AI_CurObject = AI_CallObject = target ? actor : nullptr;
            AI_CurInstance = AI_CallInstance = instance;
            // Execution starts at the first node. The cursor is a local copy, so a native that
            // moves it cannot affect the run of the next id.
            AI_Word cursor = AI_NodeWord(f->nodes);
            const AI_Word result = AI_RunFunction(f, &cursor, 0, 0, false);
            ++runs;
            // A walk that reaches the end returns the word of the last node, which is the one at
            // nodeCount - 1. A row with a control code expects that code instead: the run of 8009
            // must return 3. This also catches a native that stops the walk although its row does
            // not say so.
            EXPECT_EQ(result,
                      row.code >= 0 ? static_cast<AI_Word>(row.code) : AI_NodeWord(f->nodes + f->nodeCount - 1));
            // With the marker gone there is nothing left to read, so the remaining checks are
            // skipped. For such a row this includes the two checks of the objects at the end of
            // the loop.
            if (row.clearsStack)
            {
                EXPECT_EQ(AI_StackCount, 0u);
                continue;
            }
            const bool pushes = row.result != Kind::None;
            // One entry for the marker and one more if the native pushes. A row with None
            // therefore expects 1, and a row with Int, Vector or another result expects 2, however
            // many arguments went in.
            EXPECT_EQ(AI_StackCount, pushes ? 2u : 1u);
            // The reads below use entries 0 and 1 of the stack tags. If the count is wrong, those
            // entries may not describe what the checks assume, so the id is left with the one
            // failure already reported.
            if (AI_StackCount != (pushes ? 2u : 1u))
            {
                continue;
            }
            std::int32_t marker;
            // The tag holds the address of the value and not the value itself. Copying the four
            // bytes makes no assumption about the alignment or the type behind that address. The
            // comparison matters even with a correct count: a native that took the marker and
            // pushed two values of its own would pass the count but not this.
            std::memcpy(&marker, AI_StackTags[0].address, 4);
            EXPECT_EQ(marker, 12345);
            if (pushes)
            {
                // Entry 1 lies directly above the marker, so it is the result. Only its type is
                // compared, because with made-up arguments most rows have no known number to
                // expect.
                EXPECT_EQ(AI_StackTags[1].type, TypeOf(row.result));
            }
            if (row.value)
            {
                // An integer result is converted to float so that one optional field serves both
                // types. The numbers given in the tables are 0 and -1, which a float holds
                // exactly, so the equality is exact. For 12014 the int -1 becomes -1.0 and
                // matches.
                EXPECT_EQ(row.result == Kind::Float ? test.TopFloat() : static_cast<float>(test.TopInt()), *row.value);
            }
            if (target)
            {
                // For 8165, marked true, the call object must be the actor again; for 12013,
                // marked false, it must still be the target. The flag matters to whatever follows
                // in a script: after a reset, the next native no longer acts on the object named
                // by the prefix.
                EXPECT_EQ(AI_CallObject, row.resetsTarget ? actor : target);
            }
            // The running object must survive the native whether or not the row resets the call
            // object. A native that confused the two pointers would be caught here.
            EXPECT_EQ(AI_CurObject, target ? actor : nullptr);
        }
    }
    return runs;
}

// Counts ids and not rows, since RunRows runs a script for each id. An id listed in two rows
// counts twice, as it does there, so the two totals can be compared directly.
std::size_t IdCount(const std::vector<NativeRow>& rows)
{
    std::size_t ids = 0;
    for (const NativeRow& row : rows)
    {
        ids += row.ids.size();
    }
    return ids;
}

// Runs the whole table twice, first with a target that has many optional parts and then with no
// object at all. The same rows serve both passes, so a native has to take its arguments, push its
// result type and end the run in the same way even when there is nothing to act on.
TEST_F(NativeTableTest, EachNativeTakesItsArgumentsAndPushesItsResult)
{
    // The actor is the object that runs the scripts and the one that a reset returns to. It gets
    // fewer flags than the target, because the object prefix names the target and not the actor.
    OBJ_GameObject* actor = OBJ_GameObject_Create(0x2000 | 0x40);
    // The target has dynamics with every optional record, so that the dynamics natives reach them, and a
    // visual, a hierarchy part, zone sets and a message queue.
    OBJ_GameObject* other = OBJ_GameObject_Create(0x2000 | 0x40 | 0x1000 | 0x4 | OBJ_ID_VISUAL | OBJ_ID_ATTACHED |
                                                  OBJ_ID_ZONE_SETS | OBJ_ID_MESSAGE_QUEUE);
    AI_Dyn_SetFlags(other, 0x4 | 0x10000 | 0x20000 | 0x200000, 0);
    int runs = RunRows(*this, Rows(), actor, other, "on an object");
    // Here both object pointers are null, and the stack, the type tags and the returned word are
    // still checked in full. Only the check of the call object drops out.
    runs += RunRows(*this, Rows(), actor, nullptr, "without an object");
    // The factor 2 stands for the two passes. A script that could not be loaded lowers the count,
    // so a pass with skipped ids cannot go unnoticed.
    EXPECT_EQ(runs, static_cast<int>(2 * IdCount(Rows())));
    // Failed EXPECT checks do not leave the test, so both objects are removed even when some
    // natives behave differently from their rows.
    OBJ_GameObject_Remove(actor, 0);
    OBJ_GameObject_Remove(other, 0);
}

// Gives the object and collision natives a target that has neither a base nor an extended part, so
// a native that reads one without looking first shows up here. The expected stack and context are
// the same as for the full target, which means that a missing part must not change how many values
// are taken or pushed.
TEST_F(NativeTableTest, ObjectNativesTakeABareObject)
{
    OBJ_GameObject* actor = OBJ_GameObject_Create(0x2000 | 0x40);
    OBJ_GameObject* bare = OBJ_GameObject_Create(0);
    // These two checks guard the meaning of the test. If creation with no flags ever supplied a
    // base or an extended part, the rows would pass without trying the missing-part paths, so the
    // test stops at once instead.
    ASSERT_EQ(bare->base, nullptr);
    ASSERT_EQ(bare->extended, nullptr);
    // The two tables are counted separately, so a failure shows which of them was not run in full.
    EXPECT_EQ(RunRows(*this, ObjectRows(), actor, bare, "on a bare object"), static_cast<int>(IdCount(ObjectRows())));
    EXPECT_EQ(RunRows(*this, CollisionRows(), actor, bare, "on a bare object"),
              static_cast<int>(IdCount(CollisionRows())));
    OBJ_GameObject_Remove(actor, 0);
    OBJ_GameObject_Remove(bare, 0);
}
// These ids lie between inert natives that do have rows but are not registered themselves: 12000
// and 12002 are in the tables, 12001 is not. A script that uses one must be refused when the
// function is built, before anything runs.
TEST_F(NativeTableTest, UnregisteredInertIdsAreRefusedAtLoad)
{
    for (std::uint16_t id : {12001, 12003, 12012, 12035, 12042, 12043, 12044})
    {
        // The int is pushed so that the script also offers a value to take, as the rows of many
        // neighbouring ids expect. The id is added to the message because the loop would otherwise
        // hide which one was accepted.
        EXPECT_EQ(Function(AiAssembler().Int(1).Native(id).Finish()), nullptr) << id;
    }
}

// In the table run 12013 always has the marker below it. Here it is the only node that does
// anything with the stack, which shows that the native takes nothing even when nothing is there.
TEST_F(NativeTableTest, TheFloatZeroStubNeedsNothingBelowIt)
{
    AI_Function* f = Function(AiAssembler().Native(12013).Finish());
    // Stops the test if the function was not built, since the lines below pass it on to an
    // instance and run it.
    ASSERT_NE(f, nullptr);
    Run(f, Instance(AiVariablesFile{}, {f}));
    // Exactly one entry, as no marker was pushed this time: the float itself. A native that tried
    // to take an argument first could not be seen this clearly in the table run, where there is
    // always a value below.
    EXPECT_EQ(AI_StackCount, 1u);
    EXPECT_EQ(Top().type, AI_kTypeFloat);
    EXPECT_EQ(TopFloat(), 0.0f);
}

// Looks at the registry directly instead of running a script, because this entry holds a script
// function and not a native handler, and its key is outside the ids that the tables list.
TEST_F(NativeTableTest, TheEntryOfTheEmptyKeyAnswersZero)
{
    // Read first so that it can be compared at the end: looking at the entry and calling its
    // function must not add to the registry.
    const int count = AI_GetRegistryCount();
    EXPECT_EQ(AI_Registry[AI_kSentinelPosition].key, 0xFFFFFFFFu);
    // Comparing the address pins down which function the entry holds. The call below alone would
    // not do that, as any function that returns 0 would pass it.
    EXPECT_EQ(AI_Registry[AI_kSentinelPosition].fn.script, &SND_fn_bIsScriptModeUsed) << "the sound library's body";
    EXPECT_EQ(AI_Registry[AI_kSentinelPosition].fn.script(), 0);
    EXPECT_EQ(AI_GetRegistryCount(), count);
}

} // namespace ainatives_test
