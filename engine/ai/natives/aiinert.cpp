/*
 * Handlers for natives that do no work but must keep the script running. Each takes the call's
 * arguments off the stack, pushes a fixed answer where the script expects one and goes on to the
 * next node. One template covers the combinations of argument count, answer and target reset, and
 * the table assigns ids to its instances and to a few ready-made stub handlers.
 */
#include "engine/ai/natives/aiinert.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aistubs.h"

namespace
{
// What is left on the stack for the script. None pushes nothing, which differs from pushing zero:
// a caller that expects a result would otherwise take some older value.
enum class Result
{
    None,
    MinusOne,
    Zero,
    FloatZero,
};

// Drops n values and pushes the result; with reset, the call context goes back to the running object.
template <std::uint32_t N, Result R, bool Reset> AI_Word Inert(AI_Node* node)
{
    // Decided at compile time, so each instance holds only its own steps.
    if constexpr (Reset)
    {
        // Without this, an object set for this call would still be the target of the next one.
        AI_ResetTarget();
    }
    // Dropped before the push, or the answer itself would be removed. With N of 5 and a zero
    // result the stack ends four values lower; with N of 0 and a float result it ends one higher.
    AI_Stack_Drop(N);
    if constexpr (R == Result::MinusOne)
    {
        AI_Stack_PushInt(-1);
    }
    else if constexpr (R == Result::Zero)
    {
        AI_Stack_PushInt(0);
    }
    else if constexpr (R == Result::FloatZero)
    {
        AI_Stack_PushFloat(0.0f);
    }
    return AI_Next(node);
}

// In these names the number is the count of values dropped and Reset marks the target reset. This
// one has no number but also drops one value, so it differs from kDrop1MinusOne only in the reset.
constexpr AI_Handler kMinusOneReset = Inert<1, Result::MinusOne, true>;
constexpr AI_Handler kDrop1MinusOne = Inert<1, Result::MinusOne, false>;
constexpr AI_Handler kDrop1FloatZero = Inert<1, Result::FloatZero, false>;
constexpr AI_Handler kDrop1Reset = Inert<1, Result::None, true>;
constexpr AI_Handler kDrop2Reset = Inert<2, Result::None, true>;
constexpr AI_Handler kDrop2MinusOne = Inert<2, Result::MinusOne, false>;
constexpr AI_Handler kDrop2MinusOneReset = Inert<2, Result::MinusOne, true>;
constexpr AI_Handler kDrop2FloatZero = Inert<2, Result::FloatZero, false>;
constexpr AI_Handler kDrop4Zero = Inert<4, Result::Zero, false>;
constexpr AI_Handler kDrop5Zero = Inert<5, Result::Zero, false>;
constexpr AI_Handler kPushFloatZero = Inert<0, Result::FloatZero, false>;
} // namespace

// Rows are grouped by handler and not sorted by id, so a search must not rely on ascending order.
// To move an id to another group, match the argument count, the answer's type and the reset: 12076
// drops two values and pushes 0.0, while 12078 drops two and pushes the integer -1.
const AI_NativeRow AI_InertRows[] = {
    {12522, AI_Stub_ZeroResult_Native},
    {15104, AI_Stub_ZeroResult_Native},
    {13005, kMinusOneReset},
    {15350, kMinusOneReset},
    {12013, kPushFloatZero},
    {12014, kDrop1MinusOne},
    {12015, kDrop1MinusOne},
    {12020, kDrop1MinusOne},
    {12027, kDrop1MinusOne},
    {12028, kDrop1MinusOne},
    {12031, kDrop1MinusOne},
    {12040, kDrop1MinusOne},
    {12047, kDrop1MinusOne},
    {12049, kDrop1MinusOne},
    {12052, kDrop1MinusOne},
    {12053, kDrop1MinusOne},
    {12075, kDrop1MinusOne},
    {12077, kDrop1MinusOne},
    {12079, kDrop1MinusOne},
    {12054, kMinusOneReset},
    {12063, kMinusOneReset},
    {12016, kDrop1FloatZero},
    {12021, kDrop1FloatZero},
    {12048, kDrop1FloatZero},
    {12051, kDrop1FloatZero},
    {8455, kDrop1Reset},
    {12008, kDrop1Reset},
    {12009, kDrop1Reset},
    {12036, kDrop1Reset},
    {12037, kDrop1Reset},
    {12058, kDrop1Reset},
    {12059, kDrop1Reset},
    {12060, kDrop1Reset},
    {4111, AI_Stub_Discard2_Native},
    {12006, AI_Stub_Discard2_Native},
    {12007, AI_Stub_Discard2_Native},
    {12024, AI_Stub_Discard2_Native},
    {12025, AI_Stub_Discard2_Native},
    {12041, AI_Stub_Discard2_Native},
    {12062, AI_Stub_Discard2_Native},
    {12064, AI_Stub_Discard2_Native},
    {12065, AI_Stub_Discard2_Native},
    {12067, AI_Stub_Discard2_Native},
    {12068, AI_Stub_Discard2_Native},
    {12071, AI_Stub_Discard2_Native},
    {12072, AI_Stub_Discard2_Native},
    {12073, AI_Stub_Discard2_Native},
    {12074, AI_Stub_Discard2_Native},
    {12521, AI_Stub_Discard2_Native},
    {12061, kDrop2Reset},
    {12080, kDrop2Reset},
    {12029, kDrop2MinusOne},
    {12030, kDrop2MinusOne},
    {12045, kDrop2MinusOne},
    {12046, kDrop2MinusOne},
    {12050, kDrop2MinusOne},
    {12066, kDrop2MinusOne},
    {12078, kDrop2MinusOne},
    {12018, kDrop2MinusOneReset},
    {12038, kDrop2MinusOneReset},
    {12022, kDrop2MinusOneReset},
    {12039, kDrop2MinusOneReset},
    {12076, kDrop2FloatZero},
    {4112, AI_Stub_Discard3_Native},
    {4113, AI_Stub_Discard3_Native},
    {12005, AI_Stub_Discard3_Native},
    {12019, AI_Stub_Discard3_Native},
    {12026, AI_Stub_Discard3_Native},
    {12055, AI_Stub_Discard3_Native},
    {12056, AI_Stub_Discard3_Native},
    {12057, AI_Stub_Discard3_Native},
    {12070, AI_Stub_Discard3_Native},
    {15051, AI_Stub_Discard3_Native},
    {15421, AI_Stub_Discard3_Native},
    {12069, AI_Native_Drop4},
    {12033, kDrop4Zero},
    {12034, kDrop4Zero},
    {12032, kDrop5Zero},
};
// Taken from the array itself, so the count follows when rows are added or removed.
const std::size_t AI_InertRowCount = sizeof AI_InertRows / sizeof AI_InertRows[0];
