/*
 * Connects script calls to the sound listener, the fades, the music requests and the voice
 * messages. The natives take their arguments off the AI stack in reverse order, pass them on, push
 * a result if they have one and return AI_Next(node). Calls that need the voice manager or the
 * listener in this code fetch it through a helper that gives null while sound is off. Arguments
 * are taken before that test, so the stack ends up the same with sound on or off. The table at the
 * end pairs the natives with their script numbers.
 */
#include "engine/ai/natives/aivoice.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiarrayref.h"
#include "engine/ai/natives/aisound.h"
#include "engine/sound/soundglue.h"
#include "engine/world/soundlistener.h"
#include "engine/world/voicemessages.h"
#include "platform/addr32.h"

#include <algorithm>

namespace
{
// Asks for the listener only while sound is active, so a caller needs no sound test of its own,
// just a null test.
SoundListener* Listener()
{
    return SNDG_IsSoundActive() ? SNDG_GetListener() : nullptr;
}

VoiceMessageManager* Voices()
{
    return SNDG_IsSoundActive() ? SNDG_GetVoiceMessages() : nullptr;
}

AI_Word SetListenerCamera(AI_Node* node)
{
    AI_Snd_SetListenerCamera(AI_Stack_TakeObject());
    return AI_Next(node);
}

AI_Word SetListenerCameraBetween(AI_Node* node)
{
    // The blend and the second object go into locals because C++ does not fix the order in which a
    // call's arguments are evaluated. With a single take left inside the call, the order of the
    // takes is certain.
    const float blend = AI_Stack_TakeFloat();
    OBJ_GameObject* second = AI_Stack_TakeObject();
    AI_Snd_SetListenerCameraBetween(AI_Stack_TakeObject(), second, blend);
    return AI_Next(node);
}

AI_Word SetListenerSecondObject(AI_Node* node)
{
    AI_Snd_SetListenerOrientationObject(AI_Stack_TakeObject());
    return AI_Next(node);
}

AI_Word SetObjectSoundFlags(AI_Node* node)
{
    // The cast keeps the bit pattern, so a flag in the top bit survives: -2147483648 becomes
    // 0x80000000.
    const auto flags = static_cast<std::uint32_t>(AI_Stack_TakeInt());
    SNDG_SetObjectSoundFlags(AI_Stack_TakeObject(), flags);
    return AI_Next(node);
}

AI_Word FadeMasterVolume(AI_Node* node)
{
    // The duration lies above the target volume, so it must be taken first; swapping the two lines
    // would swap their meaning.
    const float seconds = AI_Stack_TakeFloat();
    AI_Snd_FadeMasterVolume(AI_Stack_TakeFloat(), seconds);
    return AI_Next(node);
}

AI_Word FadeOutAllChannels(AI_Node* node)
{
    const std::uint32_t event = AI_Snd_TakeEvent();
    AI_Snd_FadeOutEvent(AI_Stack_TakeFloat(), event);
    return AI_Next(node);
}

AI_Word FadeOutChannel(AI_Node* node)
{
    const std::uint32_t event = AI_Snd_TakeEvent();
    const float seconds = AI_Stack_TakeFloat();
    // The script's channel number goes through SNDG_ChannelOf first, and the event is handed over
    // as a signed number with the same bits.
    SNDG_FadeOutChannel(SNDG_ChannelOf(AI_Stack_TakeInt()), seconds, static_cast<std::int32_t>(event));
    return AI_Next(node);
}

AI_Word AddVoiceMessage(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    const AI_ArrayRef objects = AI_Stack_TakeArray();
    const std::int32_t count = AI_Stack_TakeInt();
    const std::int32_t id = AI_Stack_TakeInt();
    // The count is passed on as the script gave it; AI_Snd_AddVoiceMessage limits it to the
    // array's capacity.
    AI_Snd_AddVoiceMessage(object, id, count, objects.words, objects.capacity);
    return AI_Next(node);
}

// One body for the manager's methods that take just an id. The method is a template argument, so
// each instance is an ordinary function that fits a table row.
template <void (VoiceMessageManager::*Call)(std::int32_t)> AI_Word OnMessage(AI_Node* node)
{
    // Taken outside the test below: if it were skipped while sound is off, the id would stay on
    // the stack and a later take would read it.
    const std::int32_t id = AI_Stack_TakeInt();
    if (VoiceMessageManager* voices = Voices())
    {
        (voices->*Call)(id);
    }
    return AI_Next(node);
}

// Names the line by message id and index, where QueueVoiceTalk passes a listening object instead.
// The stack layouts differ, so the two cannot share a body.
AI_Word QueueVoiceTalkForObject(AI_Node* node)
{
    OBJ_GameObject* speaker = AI_TakeTarget();
    const float duration = AI_Stack_TakeFloat();
    const std::int32_t mode = AI_Stack_TakeInt();
    const std::int32_t index = AI_Stack_TakeInt();
    const std::int32_t id = AI_Stack_TakeInt();
    if (VoiceMessageManager* voices = Voices())
    {
        voices->QueueTalkForObject(speaker, id, index, mode, duration);
    }
    return AI_Next(node);
}

AI_Word QueueVoiceTalk(AI_Node* node)
{
    OBJ_GameObject* speaker = AI_TakeTarget();
    const float duration = AI_Stack_TakeFloat();
    const std::int32_t mode = AI_Stack_TakeInt();
    OBJ_GameObject* listener = AI_Stack_TakeObject();
    if (VoiceMessageManager* voices = Voices())
    {
        voices->QueueTalk(speaker, listener, mode, duration);
    }
    return AI_Next(node);
}

AI_Word IsTalkQueueEmpty(AI_Node* node)
{
    AI_Stack_PushInt(AI_Snd_IsTalkQueueEmpty());
    return AI_Next(node);
}

AI_Word IsVoiceBankReady(AI_Node* node)
{
    const std::int32_t id = AI_Stack_TakeInt();
    const VoiceMessageManager* voices = Voices();
    // With sound off the answer is 0, while IsTalkQueueEmpty answers 1 in the same state. A script
    // loop that waits for this to turn 1 does not end until sound is on.
    AI_Stack_PushInt(voices && voices->IsReady(id) ? 1 : 0);
    return AI_Next(node);
}

AI_Word SetListenerActor(AI_Node* node)
{
    const float farRadius = AI_Stack_TakeFloat();
    const float nearRadius = AI_Stack_TakeFloat();
    AI_Snd_SetListenerActor(AI_Stack_TakeObject(), nearRadius, farRadius);
    return AI_Next(node);
}

AI_Word SetListenerClamp(AI_Node* node)
{
    AI_Snd_SetListenerActorSwitch(AI_Stack_TakeInt());
    return AI_Next(node);
}

AI_Word MusicMessage(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    const std::uint32_t event = AI_Snd_TakeEvent();
    const std::int32_t row = AI_Stack_TakeInt();
    AI_Stack_PushInt(AI_Snd_MusicRequest(object, row, event));
    return AI_Next(node);
}

AI_Word GetListenerActor(AI_Node* node)
{
    AI_Stack_PushObject(AI_Snd_GetListenerActor());
    return AI_Next(node);
}

AI_Word GetListenerPosition(AI_Node* node)
{
    // Needs no initial value, since AI_Snd_GetListenerPosition writes the zero vector before it
    // looks for a listener.
    MATH_Vector position;
    AI_Snd_GetListenerPosition(&position);
    AI_Stack_PushVector(position);
    return AI_Next(node);
}
} // namespace

void AI_Snd_SetListenerCameraBetween(OBJ_GameObject* camera, OBJ_GameObject* second, float blend)
{
    if (SoundListener* listener = Listener())
    {
        listener->SetCameraPair(camera, second, blend);
    }
}

void AI_Snd_GetListenerPosition(MATH_Vector* out)
{
    *out = {0.0f, 0.0f, 0.0f};
    if (const SoundListener* listener = Listener())
    {
        listener->GetPosition(out);
    }
}

void AI_Snd_AddVoiceMessage(OBJ_GameObject* object, std::int32_t id, std::int32_t count, const std::uint32_t* objects,
                            std::int32_t capacity)
{
    VoiceMessageManager* voices = Voices();
    if (!voices)
    {
        return;
    }
    // Limits the count to 0..capacity: with room for 3, a count of 5 gives 3 and -2 gives 0. A
    // null array gives 0 whatever the count, so the message is still added, just without objects.
    const std::int32_t n = objects ? std::max(0, std::min(count, capacity)) : 0;
    voices->Add(object, id, n, objects, 1);
}

std::int32_t AI_Snd_IsTalkQueueEmpty()
{
    const VoiceMessageManager* voices = Voices();
    // Reads as (no manager or equal positions) ? 1 : 0. The null test must stay on the left, as it
    // keeps the positions from being read through a null pointer.
    return !voices || voices->playPosition == voices->writePosition ? 1 : 0;
}

// A const array is private to its source file by default; the extern declaration in the header is
// what makes this one visible to others.
const AI_NativeRow AI_VoiceRows[] = {
    {15831, SetListenerCamera},
    {15832, SetListenerCameraBetween},
    {15833, SetListenerSecondObject},
    {15834, SetObjectSoundFlags},
    {15838, FadeMasterVolume},
    {15840, FadeOutAllChannels},
    {15841, FadeOutChannel},
    {15843, AddVoiceMessage},
    {15844, OnMessage<&VoiceMessageManager::Remove>},
    {15845, QueueVoiceTalkForObject},
    {15846, IsTalkQueueEmpty},
    {15847, OnMessage<&VoiceMessageManager::LoadBank>},
    {15848, OnMessage<&VoiceMessageManager::UnloadBank>},
    {15849, OnMessage<&VoiceMessageManager::SelectBank>},
    {15850, IsVoiceBankReady},
    {15853, QueueVoiceTalk},
    {15859, SetListenerActor},
    {15860, SetListenerClamp},
    {15863, MusicMessage},
    {15864, GetListenerActor},
    {15880, GetListenerPosition},
};
// Worked out here because the header declares the array without a size, so sizeof cannot be used
// on it elsewhere.
const std::size_t AI_VoiceRowCount = sizeof AI_VoiceRows / sizeof AI_VoiceRows[0];
