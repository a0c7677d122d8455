// The node interpreter: the control-node handlers, the run of a function from a cursor and the run of a
// node snippet for the event tracks.
#pragma once

#include "engine/ai/aitypes.h"

#include <cstdint>

// Control-node ids.
inline constexpr std::uint8_t AI_kKindConstant = 1;
inline constexpr std::uint8_t AI_kKindOperator = 2;
inline constexpr std::uint8_t AI_kKindNative = 3;
inline constexpr std::uint8_t AI_kKindField = 4;
inline constexpr std::uint8_t AI_kKindLocalVar = 5;
inline constexpr std::uint8_t AI_kKindInstVar = 20;
inline constexpr std::uint8_t AI_kKindTextConstant = 24;
inline constexpr std::uint8_t AI_kKindTakeList = 25;
inline constexpr std::uint8_t AI_kKindEventValue = 26;
inline constexpr std::uint8_t AI_kKindCall = 27;
inline constexpr std::uint8_t AI_kKindArgsEnd = 16;
inline constexpr std::uint8_t AI_kKindBodyStart = 28;
inline constexpr std::uint8_t AI_kKindBodyEnd = 29;
inline constexpr std::uint8_t AI_kKindEnd = 31;

// The control-node ids in table order.
inline constexpr std::uint8_t AI_kControlIds[22] = {1,  2,  3,  4,  5,  6,  7,  8,  20, 21, 22,
                                                    23, 24, 25, 26, 27, 16, 17, 18, 28, 29, 31};
// Linked kind positions that the run loop tests.
inline constexpr std::uint8_t AI_kPosConstant = 0;
inline constexpr std::uint8_t AI_kPosOperator = 1;
inline constexpr std::uint8_t AI_kPosLocalVar = 4;
inline constexpr std::uint8_t AI_kPosInstVar = 8;
inline constexpr std::uint8_t AI_kPosCall = 15;
inline constexpr std::uint8_t AI_kPosArgsEnd = 16;
inline constexpr std::uint8_t AI_kPosBodyStart = 19;
inline constexpr std::uint8_t AI_kPosBodyEnd = 20;
inline constexpr std::uint8_t AI_kPosEnd = 21;

AI_Word AI_Node_Constant(AI_Node* node);
AI_Word AI_Node_Operator(AI_Node* node);
AI_Word AI_Node_Native(AI_Node* node);
AI_Word AI_Node_Field(AI_Node* node);
AI_Word AI_Node_LocalVar(AI_Node* node);
AI_Word AI_Node_LocalArray1(AI_Node* node);
AI_Word AI_Node_LocalArray2(AI_Node* node);
AI_Word AI_Node_LocalArray3(AI_Node* node);
AI_Word AI_Node_InstVar(AI_Node* node);
AI_Word AI_Node_InstArray1(AI_Node* node);
AI_Word AI_Node_InstArray2(AI_Node* node);
AI_Word AI_Node_InstArray3(AI_Node* node);
AI_Word AI_Node_TextConstant(AI_Node* node);
AI_Word AI_Node_TakeList(AI_Node* node);
AI_Word AI_Node_EventValue(AI_Node* node);
AI_Word AI_Node_CallDynFunction(AI_Node* node);
AI_Word AI_Node_Stay(AI_Node* node);
AI_Word AI_Node_Skip(AI_Node* node);

// Runs one node through its kind's handler (an operator through its own).
AI_Word AI_RunHandler(AI_Node* node);

inline AI_Word AI_Next(const AI_Node* node)
{
    return AI_NodeWord(node + 1);
}

// Runs a function from the node at the cursor address (the steps of a track run): frame base F and
// value-stack offset S (in slots) unless nested, when both are raised past the caller's. Returns the
// control code that stopped the run, the end node when the array ran out, or the compiled callback's
// result.
AI_Word AI_RunFunction(AI_Function* function, AI_Word* cursorAddress, std::uint32_t frameBase,
                       std::uint32_t stackOffset, bool nested);
// Runs nodes from a node until the end node or a code (event tracks' AI call); a leading {operand 0,
// member access} pair is skipped so that the caller's target stays. The run has no cursor address: what
// would write a cursor writes nothing, and the context's cursor address is back afterwards.
void AI_RunNodes(AI_Node* node);
// Runs handlers from node until a node of the given linked kind position, which is returned; a code
// stops the walk and is returned instead.
AI_Word AI_RunUntilKind(AI_Node* node, std::uint8_t kindPosition);
// The node-by-node loop from a node (a run over a pre-decoded form goes on with it when a handler leaves
// the form's nodes): until the end node, a node of the stop kind or a code; a function-level run (top)
// as AI_RunFunction's.
AI_Word AI_RunNodesFrom(AI_Node* node, AI_Word* cursorAddress, std::uint8_t stopKind, bool top);

// The word that follows the time in the run state of the event being played: the event-track player
// points it there while an event runs AI nodes and clears it afterwards; null otherwise (an event-value
// node then pushes zero).
extern std::uint32_t* AI_PlayingEventValue;

// The most nested runs (nested function runs and dynamic calls together) the C++ stack is given.
inline constexpr std::uint32_t AI_kMaxRunDepth = 256;
extern std::uint32_t AI_RunDepth;

// Clears the interpreter's state (engine start, world re-initialisation).
void AI_ResetInterpreter();
// Clears frame base and both stacks and resets the universe instance fully.
void AI_ResetUniverse();

// The element address of an AI array (its dimension words first, outermost first); the element's
// position is not checked here.
void* AI_Array_GetElement1(int typeIndex, void* array, std::int32_t i);
void* AI_Array_GetElement2(int typeIndex, void* array, std::int32_t i, std::int32_t j);
void* AI_Array_GetElement3(int typeIndex, void* array, std::int32_t i, std::int32_t j, std::int32_t k);
// The low six bits of the word when they lie in 1-53, else -1.
int AI_GetTypeCode(std::uint32_t word);
bool AI_IsObjectOrModelType(int typeIndex);
