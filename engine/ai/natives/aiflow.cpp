/*
 * Controls which script function each track of an instance runs, and lets scripts call functions,
 * listen for events and spread work over frames. Handlers take arguments from the stack and pass
 * them to the AI_Flow, AI_Inst and AI_Glob functions. Natives for the current track use
 * AI_CurInstance and AI_RunningTrack, while those that switch, stop or test a numbered track use
 * the target in AI_CallInstance. A function reference is checked when it is taken, for its type,
 * and again before it is run or put on a track, for being loaded. A track's function and cursor
 * are written together, since a cursor has meaning only within its function.
 */
#include "engine/ai/natives/aiflow.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aicontext.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airun.h"
#include "engine/ai/aistack.h"
#include "engine/world/gameobject.h"
#include "platform/addr32.h"

#include <cstring>

namespace
{
// A second way to say "no function", besides null. It is compared as a 32-bit value widened to
// pointer size.
constexpr std::uint32_t kNoFunctionWord = 0xFFFFFFFFu;

// Guards the index into the tracks array, for numbers from scripts and for AI_RunningTrack alike.
bool ValidTrack(int track)
{
    return track >= 0 && track < AI_kTrackCount;
}

bool NoFunction(const AI_Function* function)
{
    return !function || reinterpret_cast<std::uintptr_t>(function) == kNoFunctionWord;
}

void Switch(AI_Instance* instance, int track, AI_Function* function)
{
    AI_Track& t = instance->tracks[track];
    // Switching to the function that the track already has keeps its cursor, so a script can
    // repeat the request each frame without starting over. A refused function leaves the track as
    // it was.
    if (t.function == function || AI_Flow_Refused(function))
    {
        return;
    }
    // Track 2 has a change mark, set only once the switch is certain. AI_Flow_SetEventListener
    // clears it when a listener for that event is stored.
    if (track == 2)
    {
        instance->track2Changed = 1;
    }
    t.function = function;
    t.cursor = AI_Flow_StartCursor(function);
}

void Stop(AI_Instance* instance, int track)
{
    if (track == 2)
    {
        instance->track2Changed = 1;
    }
    // Null with cursor 0 is the empty track, the same state that switching to a null function
    // gives.
    instance->tracks[track].function = nullptr;
    instance->tracks[track].cursor = 0;
}

std::uint32_t Phase(const OBJ_GameObject* object)
{
    // The address shifts the count, so different objects can get their turn on different frames.
    // An object at word 0x1000 adds 1024: with the counter at 1 the phase is 1025, which divides
    // by 5, and its next fifth-frame turn comes at counter 6.
    return AI_FrameCounter + ADDR32_FromPtr(object) / 4;
}

std::uint32_t TakeWord()
{
    // Sized for the largest value because the entry on top may be of any type; only its first four
    // bytes are used.
    std::uint8_t value[AI_kLargestValue];
    AI_Stack_Take(value);
    std::uint32_t word;
    std::memcpy(&word, value, 4);
    return word;
}

// The function reference on top. Only a function entry's word is a function's address: an entry of
// another type comes from damaged script data, so it is refused (false, with a diagnostic and the run
// ended) and the native does nothing.
bool TakeFunction(AI_Function** function)
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(value);
    if (tag.type != AI_kTypeFunction)
    {
        AI_Diagnostic("function argument of type %u", static_cast<unsigned>(tag.type));
        AI_Fault = true;
        return false;
    }
    // The no-function word is kept out of the address translation and rebuilt as it is, so that
    // NoFunction can recognise it later.
    std::uint32_t word;
    std::memcpy(&word, value, 4);
    *function = word == kNoFunctionWord ? reinterpret_cast<AI_Function*>(std::uintptr_t{kNoFunctionWord})
                                        : ADDR32_ToPtrAs<AI_Function>(word);
    return true;
}

// A native whose first argument taken is a function reference; nothing runs when it is refused.
template <AI_Word (*native)(AI_Node*, AI_Function*)> AI_Word WithFunction(AI_Node* node)
{
    AI_Function* function;
    // On refusal the word of this same node is returned instead of the next one, and the remaining
    // arguments stay on the stack; AI_Fault is already set by then.
    return TakeFunction(&function) ? native(node, function) : AI_NodeWord(node);
}

// Uses the type that TakeFunction insists on, so a script can pass the result on to another
// function native.
void PushFunction(const AI_Function* function)
{
    const std::uint32_t word = ADDR32_FromPtr(function);
    AI_Stack_PushTyped(&word, AI_kTypeFunction);
}

OBJ_GameObject* Target()
{
    return AI_CallObject;
}

AI_Word Done(AI_Node* node)
{
    AI_ResetTarget();
    return AI_Next(node);
}

// For results already worked out: the argument is evaluated before the call, so it may still
// depend on the target.
AI_Word PushIntDone(AI_Node* node, std::int32_t value)
{
    AI_ResetTarget();
    AI_Stack_PushInt(value);
    return AI_Next(node);
}

AI_Word EveryOtherFrame(AI_Node* node)
{
    return PushIntDone(node, AI_Flow_EveryOtherFrame(Target()));
}

AI_Word EveryFifthFrame(AI_Node* node)
{
    return PushIntDone(node, AI_Flow_EveryFifthFrame(Target()));
}

AI_Word EveryEleventhFrame(AI_Node* node)
{
    return PushIntDone(node, AI_Flow_EveryEleventhFrame(Target()));
}

// The wrapper has already taken the function from the top, so the track number is now the next
// entry. SwitchTrack follows the same order.
AI_Word IsTrackFunction(AI_Node* node, AI_Function* function)
{
    const int track = AI_Stack_TakeInt();
    return PushIntDone(node, AI_Flow_IsTrackFunction(track, function));
}

AI_Word CallFunction(AI_Node* node, AI_Function* function)
{
    // Reset before the call and not after it, so the called function does not start with the
    // target of this node.
    AI_ResetTarget();
    const int result = AI_Flow_CallFunction(function);
    // AI_kCompiledResult means carry on with the next node. Other results are control codes and go
    // back to the run loop unchanged.
    return result == AI_kCompiledResult ? AI_Next(node) : static_cast<AI_Word>(result);
}

AI_Word SwitchTrack(AI_Node* node, AI_Function* function)
{
    AI_Flow_SwitchTrack(AI_Stack_TakeInt(), function);
    return Done(node);
}

AI_Word StopTrack(AI_Node* node)
{
    AI_Flow_StopTrack(AI_Stack_TakeInt());
    return Done(node);
}

AI_Word SwitchCurrentTrack(AI_Node* node, AI_Function* function)
{
    AI_Flow_SwitchCurrentTrack(function);
    return Done(node);
}

AI_Word StopCurrentTrack(AI_Node* node)
{
    AI_Flow_StopCurrentTrack();
    return Done(node);
}

// Unlike SwitchCurrentTrack, a jump that succeeds does not go on to the next node: its code is
// returned to the run loop.
AI_Word JumpCurrentTrack(AI_Node* node, AI_Function* function)
{
    AI_ResetTarget();
    const int result = AI_Flow_JumpCurrentTrack(function);
    return result == AI_kCompiledResult ? AI_Next(node) : static_cast<AI_Word>(result);
}

AI_Word GetTrackFunction(AI_Node* node)
{
    AI_Function* function = AI_Flow_GetTrackFunction(AI_Stack_TakeInt());
    AI_ResetTarget();
    PushFunction(function);
    return AI_Next(node);
}

AI_Word GetCurrentTrackFunction(AI_Node* node)
{
    AI_ResetTarget();
    PushFunction(AI_Flow_GetTrackFunction(AI_RunningTrack));
    return AI_Next(node);
}

// The model arrives as a 32-bit address word and is used only for comparison.
AI_Word IsModel(AI_Node* node)
{
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(TakeWord());
    return PushIntDone(node, AI_Inst_IsModel(Target(), model));
}

AI_Word GetStateByte(AI_Node* node)
{
    const OBJ_GameObject* object = Target();
    return PushIntDone(node, object && object->extended ? object->extended->aiState : 0);
}

AI_Word SetStateByte(AI_Node* node)
{
    AI_Inst_SetStateByte(Target(), AI_Stack_TakeInt());
    return Done(node);
}

AI_Word SetGlobalObject(AI_Node* node)
{
    AI_Glob_SetObject(Target(), AI_Stack_TakeInt());
    return Done(node);
}

AI_Word GetGlobalObject(AI_Node* node)
{
    OBJ_GameObject* object = AI_Glob_GetObject(AI_Stack_TakeInt());
    AI_ResetTarget();
    AI_Stack_PushObject(object);
    return AI_Next(node);
}

AI_Word SetEventListener(AI_Node* node, AI_Function* function)
{
    const int event = AI_Stack_TakeInt();
    OBJ_GameObject* observed = AI_Stack_TakeObject();
    // Copied before the reset, which must come first because adding a listener can raise an event
    // on it.
    OBJ_GameObject* listener = Target();
    AI_ResetTarget();
    AI_Flow_SetEventListener(listener, observed, event, function);
    return AI_Next(node);
}

AI_Word RemoveEventListener(AI_Node* node)
{
    const int event = AI_Stack_TakeInt();
    OBJ_GameObject* observed = AI_Stack_TakeObject();
    // The index that comes back is not pushed; this native leaves no result.
    AI_Flow_RemoveEventListener(Target(), observed, event);
    return Done(node);
}

AI_Word GetRunningTrack(AI_Node* node)
{
    return PushIntDone(node, AI_Flow_GetRunningTrack());
}

AI_Word ClearGlobalObject(AI_Node* node)
{
    AI_Glob_ClearObject(AI_Stack_TakeInt());
    return Done(node);
}

AI_Word ResetUniverse(AI_Node* node)
{
    AI_ResetUniverse();
    return Done(node);
}

AI_Word Reinit(AI_Node* node)
{
    AI_ResetInstance(AI_CallInstance, false);
    return Done(node);
}
} // namespace

bool AI_Flow_Refused(const AI_Function* function)
{
    // Null is not refused: it stands for an empty track, so switching to it is allowed.
    if (!function || AI_IsLoadedFunction(function))
    {
        return false;
    }
    AI_Diagnostic("function word %08X names no loaded function", ADDR32_FromPtr(function));
    return true;
}

// Picks where a function begins. Interpreted nodes come first; a compiled body counts only without
// nodes and while AI_CompiledMode is on. A result of 0 means that there is nothing to run.
AI_Word AI_Flow_StartCursor(const AI_Function* function)
{
    if (!function)
    {
        return 0;
    }
    if (function->nodes)
    {
        return AI_NodeWord(function->nodes);
    }
    return function->compiled && AI_CompiledMode ? AI_kCompiledStart : 0;
}

int AI_Flow_CallFunction(AI_Function* function)
{
    if (NoFunction(function) || AI_Flow_Refused(function))
    {
        return AI_kCompiledResult;
    }
    // Script calls nest on the native stack, so a function that keeps calling itself is stopped
    // here. The caller then continues as if the call had returned normally.
    if (AI_RunDepth >= AI_kMaxRunDepth)
    {
        AI_Diagnostic("function called deeper than %u runs", AI_kMaxRunDepth);
        return AI_kCompiledResult;
    }
    AI_SavedContext saved;
    AI_SaveContext(&saved);
    // Read before the run, while AI_CurFunction is still the caller.
    const std::uint32_t frameBase = AI_CurFunction ? static_cast<std::uint32_t>(AI_CurFunction->frameSize) : 0;
    // A local cursor, so the call does not move the cursor stored for the track.
    AI_Word cursor = AI_Flow_StartCursor(function);
    ++AI_RunDepth;
    const AI_Word result = AI_RunFunction(function, &cursor, frameBase, 0, false);
    --AI_RunDepth;
    AI_RestoreContext(saved);
    // Passes on only the codes 1, 3, 4 and 5, where 5 is what AI_Flow_JumpCurrentTrack returns.
    // Anything else counts as a normal return.
    return result == 1 || result == 3 || result == 4 || result == 5 ? static_cast<int>(result) : AI_kCompiledResult;
}

// Returns the current instance whether or not the switch took place, so the result is no sign of
// success.
AI_Instance* AI_Flow_SwitchCurrentTrack(AI_Function* function)
{
    if (AI_CurInstance && ValidTrack(AI_RunningTrack))
    {
        Switch(AI_CurInstance, AI_RunningTrack, function);
    }
    return AI_CurInstance;
}

int AI_Flow_JumpCurrentTrack(AI_Function* function)
{
    // Jumping to the function that is already running does nothing; it does not restart it.
    if (function == AI_CurFunction)
    {
        return AI_kCompiledResult;
    }
    if (!AI_CurInstance || !ValidTrack(AI_RunningTrack) || AI_Flow_Refused(function))
    {
        return AI_kCompiledResult;
    }
    if (AI_RunningTrack == 2)
    {
        AI_CurInstance->track2Changed = 1;
    }
    // A jump also replaces the running function, where a switch changes only the track. The 5
    // returned below tells the run loop about it.
    AI_CurFunction = function;
    AI_CurInstance->tracks[AI_RunningTrack].function = function;
    AI_CurInstance->tracks[AI_RunningTrack].cursor = AI_Flow_StartCursor(function);
    return 5;
}

AI_Function* AI_Flow_GetTrackFunction(int track)
{
    return AI_CurInstance && ValidTrack(track) ? AI_CurInstance->tracks[track].function : nullptr;
}

int AI_Flow_GetRunningTrack()
{
    return AI_RunningTrack;
}

void AI_Flow_StopCurrentTrack()
{
    if (AI_CurInstance && ValidTrack(AI_RunningTrack))
    {
        Stop(AI_CurInstance, AI_RunningTrack);
    }
}

int AI_Flow_IsTrackFunction(int track, AI_Function* function)
{
    // A null function asks whether the track is empty. Without an instance or with a bad track
    // number the answer is 0 even then.
    return AI_CallInstance && ValidTrack(track) && AI_CallInstance->tracks[track].function == function ? 1 : 0;
}

AI_Instance* AI_Flow_SwitchTrack(int track, AI_Function* function)
{
    if (AI_CallInstance && ValidTrack(track))
    {
        Switch(AI_CallInstance, track, function);
    }
    return AI_CallInstance;
}

void AI_Flow_StopTrack(int track)
{
    if (AI_CallInstance && ValidTrack(track))
    {
        Stop(AI_CallInstance, track);
    }
}

void AI_Flow_SetEventListener(OBJ_GameObject* listener, OBJ_GameObject* observed, int event, AI_Function* function)
{
    // The list belongs to the observed object's instance; the listener is only stored in the
    // entries.
    AI_Instance* instance = observed ? AI_InstanceOfObject(observed) : nullptr;
    if (!instance)
    {
        return;
    }
    AI_Listener* entries = AI_Listeners(instance);
    AI_Listener* entry = nullptr;
    // First look for an entry with the same event and listener, which keeps the pair unique. If it
    // has the same function too, nothing changes and no event is raised; otherwise its function is
    // replaced.
    for (std::uint32_t i = 0; i < instance->listenerCount && !entry; ++i)
    {
        if (entries[i].event == event && entries[i].listener == listener)
        {
            if (entries[i].function == function)
            {
                return;
            }
            entry = &entries[i];
        }
    }
    // Next reuse a slot whose function is null, as left behind by AI_Flow_RemoveEventListener,
    // before growing the array.
    for (std::uint32_t i = 0; i < instance->listenerCount && !entry; ++i)
    {
        if (!entries[i].function)
        {
            entry = &entries[i];
        }
    }
    if (!entry)
    {
        // Grows by one entry: with 3 listeners, room for 4 is requested, the new entry gets index
        // 3 and the count becomes 4.
        const std::size_t size = sizeof(AI_Listener) * (instance->listenerCount + 1);
        Allocator* allocator = MEM_GetDefaultAllocator();
        void* grown = instance->listeners ? allocator->Realloc(instance->listeners, size) : allocator->Malloc(size);
        if (!grown)
        {
            throw cvn::MemoryException("There is not enough memory!");
        }
        // Stored only after the null test, so a failed request does not overwrite the pointer in
        // the instance.
        instance->listeners = grown;
        // The array is fetched again because reallocating may have moved it, which makes entries
        // stale.
        entry = AI_Listeners(instance) + instance->listenerCount++;
    }
    *entry = {function, event, listener};
    if (event == AI_kEventTrack2Changed)
    {
        // Drops a change mark from before, so that the new listener does not react to an old
        // change.
        instance->track2Changed = 0;
    }
    else if (event == AI_kEventListenerAdded)
    {
        // Raised on the listener itself, not on the observed object.
        AI_RaiseEvent(listener, AI_kEventListenerAdded, false);
    }
}

int AI_Flow_RemoveEventListener(OBJ_GameObject* listener, OBJ_GameObject* observed, int event)
{
    AI_Instance* instance = observed ? AI_InstanceOfObject(observed) : nullptr;
    if (!instance)
    {
        return 0;
    }
    AI_Listener* entries = AI_Listeners(instance);
    for (std::uint32_t i = 0; i < instance->listenerCount; ++i)
    {
        if (entries[i].event == event && entries[i].listener == listener)
        {
            // The slot stays in place with a null function, so the other indices and the count do
            // not shift. Its event and listener remain, so registering the same pair again finds
            // this slot first.
            entries[i].function = nullptr;
            return static_cast<int>(i);
        }
    }
    // A result equal to the count means that no entry matched.
    return static_cast<int>(instance->listenerCount);
}

int AI_Flow_EveryOtherFrame(const OBJ_GameObject* object)
{
    return Phase(object) % 2 == 0 ? 1 : 0;
}

int AI_Flow_EveryFifthFrame(const OBJ_GameObject* object)
{
    return Phase(object) % 5 == 0 ? 1 : 0;
}

int AI_Flow_EveryEleventhFrame(const OBJ_GameObject* object)
{
    return Phase(object) % 11 == 0 ? 1 : 0;
}

// An object without an instance matches no model, not even a null one.
int AI_Inst_IsModel(const OBJ_GameObject* object, const AI_Model* model)
{
    const AI_Instance* instance = object ? AI_InstanceOfObject(object) : nullptr;
    return instance && instance->model == model ? 1 : 0;
}

void AI_Inst_SetStateByte(OBJ_GameObject* object, int value)
{
    if (object && object->extended)
    {
        // Only the low eight bits are kept: 257 is stored as 1 and -1 as 255.
        object->extended->aiState = static_cast<std::uint8_t>(value);
    }
}

// Rows whose native expects a function reference on top go through WithFunction; a new one of that
// kind needs the wrapper to get its type check.
const AI_NativeRow AI_FlowRows[] = {
    {6016, EveryOtherFrame},
    {6017, EveryFifthFrame},
    {6018, EveryEleventhFrame},
    {6019, WithFunction<IsTrackFunction>},
    {6020, WithFunction<CallFunction>},
    {6021, WithFunction<SwitchTrack>},
    {6022, StopTrack},
    {6023, WithFunction<SwitchCurrentTrack>},
    {6024, StopCurrentTrack},
    {6025, WithFunction<JumpCurrentTrack>},
    {6026, GetTrackFunction},
    {6027, GetCurrentTrackFunction},
    {6028, IsModel},
    {6029, GetStateByte},
    {6030, SetStateByte},
    {6031, SetGlobalObject},
    {6032, GetGlobalObject},
    {6033, WithFunction<SetEventListener>},
    {6034, RemoveEventListener},
    {6035, GetRunningTrack},
    {6036, ClearGlobalObject},
    {6037, ResetUniverse},
    {6038, Reinit},
};
const std::size_t AI_FlowRowCount = sizeof AI_FlowRows / sizeof AI_FlowRows[0];
