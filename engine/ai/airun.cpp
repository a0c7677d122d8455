/*
 * Runs the AI of a world once per pass and delivers events to objects and their listeners. The
 * pass walks the world's AI table, runs fathers before their children and steps each instance
 * through its tracks; a track's result code decides whether the track, the instance or the whole
 * pass goes on. Events can interrupt running code, so raising one saves the interpreter's context
 * and restores it afterwards. The pass counter's parity, compared with a bit in each object,
 * records who has run. Before an object goes away, it must be forgotten here so that no listener
 * entry still points to it.
 */
#include "engine/ai/airun.h"

#include "engine/ai/aicontext.h"
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/base/engclock.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"

std::uint8_t AI_FrameCounter = 0;
// The object whose event is being raised, not the listener that runs; AI_RaiseEvent puts the outer
// value back when it returns.
OBJ_GameObject* AI_EventObject = nullptr;

namespace
{
constexpr std::uint8_t kProcessed = 0x20;

// The bit's meaning flips with the stamp: set means processed under an even stamp, clear means
// processed under an odd one. An object marked at stamp 4 has the bit set, and at stamp 5 that
// same bit reads as not processed, so a new pass need not reset the objects it marked.
bool Processed(const OBJ_GameObject* object, std::uint32_t stamp)
{
    return ((object->passBits & kProcessed) != 0) == ((stamp & 1) == 0);
}

void MarkProcessed(OBJ_GameObject* object, std::uint32_t stamp)
{
    object->passBits = (stamp & 1) == 0 ? static_cast<std::uint8_t>(object->passBits | kProcessed)
                                        : static_cast<std::uint8_t>(object->passBits & ~kProcessed);
}

OBJ_GameObject* FatherOf(const OBJ_GameObject* object)
{
    const OBJ_BaseData* base = object->base;
    return base && base->hierarchy ? base->hierarchy->father : nullptr;
}

// The topmost father not yet processed in this pass, or the object itself; a chain longer than the
// engine follows is a cycle and stops the walk.
OBJ_GameObject* FirstToProcess(OBJ_GameObject* object, std::uint32_t stamp)
{
    OBJ_GameObject* top = object;
    for (int depth = 0; depth < OBJ_MAX_CHAIN; ++depth)
    {
        OBJ_GameObject* father = FatherOf(top);
        // Stopping below a processed father lets repeated calls come down the chain: for C with
        // father B and grandfather A, they give A, then B, then C. Meeting the starting object
        // again means a cycle.
        if (!father || father == object || Processed(father, stamp))
        {
            break;
        }
        top = father;
    }
    return top;
}

bool Skipped(const OBJ_GameObject* object, std::uint32_t stamp)
{
    if (!(object->secondFlags & OBJ_SF_PRESENT) || Processed(object, stamp))
    {
        return true;
    }
    const OBJ_ExtendedData* extended = object->extended;
    if (!extended)
    {
        return false;
    }
    return ((extended->extendedFlags & AI_kExtVisibleOnly) && object->fadeLevel == 0) ||
           (extended->extendedBits & AI_kWaitForMessage);
}

AI_Instance* RunnableInstance(const OBJ_GameObject* object)
{
    AI_Instance* instance = object->extended ? object->extended->ai : nullptr;
    return instance && instance->model ? instance : nullptr;
}

void RunEventFunction(AI_Function* function, OBJ_GameObject* object, AI_Instance* instance, bool nested)
{
    // A listener may name another model's function, which goes with that model's last instance.
    if (AI_Flow_Refused(function))
    {
        return;
    }
    AI_Word cursor = AI_Flow_StartCursor(function);
    // A nested event keeps the current parameter window, so its function can read the caller's
    // parameters; any other event starts with none.
    if (!nested)
    {
        AI_ParamOffset = 0;
        AI_ParamCount = 0;
    }
    AI_CurObject = AI_CallObject = object;
    AI_CurInstance = AI_CallInstance = instance;
    // The cursor is a local that starts at the function's beginning, so an event function cannot
    // resume in a later frame as a track does. It runs from the current frame base and stack
    // offset, where a track starts from 0.
    AI_RunFunction(function, &cursor, AI_FrameBase, AI_StackOffset, nested);
}

AI_Function* EventFunction(const AI_Instance* instance, int event)
{
    const AI_Variables* v = instance->model->variables;
    if (!v || event < 0 || static_cast<std::uint32_t>(event) >= v->eventCount || !v->events)
    {
        return nullptr;
    }
    return v->events[event];
}

bool HasEventFunctions(const AI_Instance* instance)
{
    const AI_Variables* v = instance->model->variables;
    return v && v->eventCount > 0 && v->events;
}

// Whether event 5 leaves the one-shot bit for a later event 4.
bool Event5WaitsFor4(const AI_Instance* instance)
{
    if (EventFunction(instance, 4) || instance->listenerCount == 0)
    {
        return true;
    }
    const AI_Listener* listeners = AI_Listeners(instance);
    for (std::uint32_t i = 0; i < instance->listenerCount; ++i)
    {
        // The first usable entry for either event decides: a list with 4 before 5 gives true, 5
        // before 4 gives false.
        if (listeners[i].function && (listeners[i].event == 4 || listeners[i].event == 5))
        {
            return listeners[i].event == 4;
        }
    }
    return false;
}

// The refusals and the one-shot rules; false when the event is refused.
bool Admit(OBJ_GameObject* object, AI_Instance* instance, int event)
{
    std::uint8_t& flags = object->thirdFlags;
    // A removed object still takes 8 and 9, but takes 6 only if event 4 or 5 had initialised it.
    if (object->secondFlags & OBJ_SF_REMOVED)
    {
        return event == 8 || event == 9 || (event == 6 && (flags & AI_kObjInitialised));
    }
    if ((event == 4 || event == 5) && (flags & AI_kObjInitialised))
    {
        return false;
    }
    // The bit is set before any function runs, so raising 4 or 5 again from inside that function
    // is refused.
    if (event == 4 || (event == 5 && !Event5WaitsFor4(instance)))
    {
        flags |= AI_kObjInitialised;
    }
    if (event == 7)
    {
        instance->track2Changed = 0;
    }
    return true;
}

// Runs one track (with its reruns); the track's result code.
AI_Word RunTrack(AI_Instance* instance, int t)
{
    AI_Track& track = instance->tracks[t];
    // One first run plus up to AI_kMaxTrackReruns more; only result 5 comes round again.
    for (int run = 0; run <= AI_kMaxTrackReruns; ++run)
    {
        AI_ClearStacks();
        AI_FrameExtent = 0;
        AI_DynDepth = 0;
        AI_RunningTrack = t;
        if (track.wait > 0.0f)
        {
            track.wait -= TIM_Clock.frameTime;
            // The overshoot is dropped and the track runs in this same frame: a wait of 0.01 with
            // a frame time of 0.03 becomes 0 and passes the test below.
            if (track.wait < 0.0f)
            {
                track.wait = 0.0f;
            }
        }
        if (t == 2 && instance->track2Changed)
        {
            const AI_Listener* listeners = AI_Listeners(instance);
            for (std::uint32_t i = 0; i < instance->listenerCount; ++i)
            {
                if (listeners[i].function && listeners[i].event == AI_kEventTrack2Changed)
                {
                    AI_RaiseEvent(listeners[i].listener, AI_kEventTrack2Changed, false);
                    // Only the first matching listener is told. The array pointer is not used
                    // after the raise, during which the array may grow.
                    break;
                }
            }
            instance->track2Changed = 0;
        }
        // A track switched to another model's function keeps it after that model has gone.
        if (AI_Flow_Refused(track.function))
        {
            track.function = nullptr;
            track.cursor = 0;
        }
        if (track.wait > 0.0f || !track.function)
        {
            return 4;
        }
        const AI_Word result = AI_RunFunction(track.function, &track.cursor, 0, 0, false);
        // Leaves before the rewind below, so the cursor stays as the run left it.
        if (result == 6)
        {
            return 6;
        }
        // Result 0 keeps the cursor, and the track goes on from there next time; other results
        // rewind it. The function is read again because the run may have changed or cleared it.
        if (result != 0 && track.function)
        {
            track.cursor = AI_Flow_StartCursor(track.function);
        }
        if (result != 5)
        {
            return result;
        }
    }
    AI_Diagnostic("track %d asked to run again more than %d times in one frame", t, AI_kMaxTrackReruns);
    return 4;
}
} // namespace

AI_Listener* AI_Listeners(const AI_Instance* instance)
{
    return static_cast<AI_Listener*>(instance->listeners);
}

int AI_RunInstance(AI_Instance* instance)
{
    if (!instance || !instance->model)
    {
        return 1;
    }
    AI_CurInstance = AI_CallInstance = instance;
    for (int t = 0; t < AI_kTrackCount; ++t)
    {
        const AI_Word result = RunTrack(instance, t);
        // Results 1 and 6 skip the remaining tracks of this instance only, while 3 returns 0,
        // which makes AI_RunWorldAI end its pass. Other results go on to the next track.
        if (result == 1 || result == 6)
        {
            return 1;
        }
        if (result == 3)
        {
            return 0;
        }
    }
    return 1;
}

std::uint32_t AI_RunWorldAI(WOR_World* world)
{
    ++AI_FrameCounter;
    AI_Msg_DeliverDelayed();
    std::uint32_t& stamp = world->passCounters[WOR_PASS_AI];
    WOR_ObjectTable* table = &world->ai;
    for (std::size_t i = 0; table->start; ++i)
    {
        // Start and end are read afresh for each index, so if scripts change the table the walk
        // keeps to its current bounds.
        auto* entry = static_cast<MEM_Pair*>(table->start) + i;
        if (entry >= static_cast<MEM_Pair*>(table->end))
        {
            break;
        }
        if (ENG_IsFreeSlot(entry) || !entry->ptr)
        {
            continue;
        }
        OBJ_GameObject* listed = static_cast<OBJ_GameObject*>(entry->ptr);
        // Fathers first: each step processes one object of the chain, topmost first, until the listed
        // object itself has been processed.
        for (int steps = 0; steps <= OBJ_MAX_CHAIN && !Skipped(listed, stamp); ++steps)
        {
            OBJ_GameObject* object = FirstToProcess(listed, stamp);
            // Marked before it runs, so an object that ends the pass early is not run again when
            // the pass resumes next frame.
            MarkProcessed(object, stamp);
            AI_Instance* instance = object->extended ? object->extended->ai : nullptr;
            if (!instance)
            {
                // An object without AI still uses up a step; being marked, it lets the next step
                // move down to its child.
                continue;
            }
            AI_CurObject = AI_CallObject = object;
            // The pass ends without a new stamp: the objects not yet run go first next frame.
            if (!(object->secondFlags & OBJ_SF_REMOVED) && AI_RunInstance(instance) == 0)
            {
                return stamp;
            }
        }
    }
    // Changing the parity makes the objects marked in this pass count as unprocessed in the next.
    return ++stamp;
}

int AI_RaiseEvent(OBJ_GameObject* object, int event, bool nested)
{
    AI_Instance* instance = object ? RunnableInstance(object) : nullptr;
    // Admit must stay last because it changes flags: an object that is not placed, or has nothing
    // to run, keeps its one-shot bit for a later raise.
    if (!instance || (!HasEventFunctions(instance) && instance->listenerCount == 0) ||
        !(object->thirdFlags & AI_kObjPlaced) || !Admit(object, instance, event))
    {
        return 0;
    }
    if (AI_RunDepth >= AI_kMaxRunDepth)
    {
        AI_Diagnostic("event %d raised deeper than %u runs", event, AI_kMaxRunDepth);
        return 0;
    }
    ++AI_RunDepth;
    AI_SavedContext saved;
    AI_SaveContext(&saved);
    OBJ_GameObject* const outerEventObject = AI_EventObject;
    AI_EventObject = object;
    if (AI_Function* function = EventFunction(instance, event))
    {
        RunEventFunction(function, object, instance, nested);
    }
    // The array may grow while a listener runs: index it afresh each time.
    for (std::uint32_t i = 0; i < instance->listenerCount; ++i)
    {
        // Copied by value, since the function it names may cause the array to move or this entry
        // to be blanked.
        const AI_Listener entry = AI_Listeners(instance)[i];
        if (!entry.function || entry.event != event || !entry.listener)
        {
            continue;
        }
        if (AI_Instance* listening = RunnableInstance(entry.listener))
        {
            RunEventFunction(entry.function, entry.listener, listening, nested);
        }
    }
    AI_EventObject = outerEventObject;
    AI_RestoreContext(saved);
    --AI_RunDepth;
    // 1 means the event was admitted, not that a function ran for it.
    return 1;
}

namespace
{
void ForgetListener(AI_Instance* instance, const OBJ_GameObject* object)
{
    AI_Listener* listeners = instance ? AI_Listeners(instance) : nullptr;
    for (std::uint32_t i = 0; listeners && i < instance->listenerCount; ++i)
    {
        if (listeners[i].listener == object)
        {
            // The entry is blanked and the count kept, so the indices of an AI_RaiseEvent loop in
            // progress stay valid; that loop passes over entries without a function.
            listeners[i] = {nullptr, 0, nullptr};
        }
    }
}
} // namespace

void AI_ForgetObject(const OBJ_GameObject* object)
{
    const auto forgetIn = [&](WOR_World* world)
    {
        WOR_Table_ForEach(&world->allObjects, [&](OBJ_GameObject* held)
                          { ForgetListener(held->extended ? held->extended->ai : nullptr, object); });
    };
    // An object without a world counts as visited, which keeps the null world out of forgetIn
    // below.
    bool ownWorldVisited = !object->world;
    ENG_ForEachLoadedWorld(
        [&](WOR_World* world, std::uint32_t)
        {
            forgetIn(world);
            ownWorldVisited = ownWorldVisited || world == object->world;
        });
    // A world being closed has left the loaded ones (a merged world never was one) while its objects go
    // one by one: those still in it may be watched by the one that goes.
    if (!ownWorldVisited)
    {
        forgetIn(object->world);
    }
    // The universe's instance is handled apart from the worlds' object tables, and may be null
    // here.
    ForgetListener(ENG_UniverseInstance, object);
    if (AI_Glob_GetObject(2) == object)
    {
        AI_Glob_ClearObject(2);
    }
    AI_Msg_ForgetPartner(object);
}

bool AI_RaiseWorldEvent(WOR_World* world, int event)
{
    if (!ENG_LoopRunning)
    {
        return false;
    }
    bool any = false;
    WOR_Table_ForEach(&world->ai,
                      [&](OBJ_GameObject* object)
                      {
                          AI_Instance* instance = RunnableInstance(object);
                          // AI_RaiseEvent also returns 1 for objects that merely have listeners or
                          // other event functions, so the object's own function is checked first.
                          // Objects with only listeners for this event are therefore not raised at
                          // all.
                          if ((object->secondFlags & OBJ_SF_PRESENT) && instance && EventFunction(instance, event) &&
                              AI_RaiseEvent(object, event, false))
                          {
                              any = true;
                          }
                      });
    return any;
}
