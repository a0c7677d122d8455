/*
 * Passes changes in an enemy's life on to its spawner and to the dialog manager. Each function
 * opens a Procedure frame for the actor, reads the variables the copy names and forwards to the
 * manager concerned. The spawner link is one actor variable: once Spawner_ReleaseReference has
 * emptied it, notifications over the same variable find no spawner and do nothing.
 */
#include "scripts/enemies/common/common_lifelinks.h"

#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{
namespace
{
const KeySpec kDialogKey[] = {{40, DialogManager::kObjectKey}};

ObjRef DialogManagerRef()
{
    // Static, so one cache serves all callers; it is refreshed at each call before the reference
    // is read.
    static KeyCache<1> cache(kDialogKey);
    cache.Refresh();
    return cache[0];
}

// The spawner the actor names; a removed one counts as none.
ObjRef SpawnerOf(const AI_Instance* self, Var<ObjRef> spawner)
{
    return RefOf(ObjectOf(Get(self, spawner)));
}

ObjRef Child(const AI_Instance* self, Var<ObjRef> child, const Procedure& frame)
{
    return Has(child) ? Get(self, child) : frame.self();
}
} // namespace

void Spawner_NotifyLife(const SpawnerLinkCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    const ObjRef spawner = SpawnerOf(self, copy.spawner);
    if (spawner == kNoObject)
    {
        return;
    }
    // This bit alone picks the message, so the status must be up to date before the call: 0x5
    // holds 0x4 and reports a kill, 0x3 does not and reports the actor alive.
    if ((Get(self, copy.status) & kStatusKilled) == 0)
    {
        Diag_Hook(": resurrection");
        Enemies_Spawner::fn_Child_Activate(spawner, frame.self());
    }
    else
    {
        Diag_Hook(": killed");
        Enemies_Spawner::fn_Msg_ChildActorKilled(spawner, frame.self());
    }
}

void Spawner_NotifyDestroy(const SpawnerLinkCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    const ObjRef spawner = SpawnerOf(self, copy.spawner);
    if (spawner == kNoObject)
    {
        return;
    }
    Diag_Hook(copy.destroyWord);
    // With the default mask of 0 this holds for any status and the child is removed; with a mask
    // of 0x4, a status of 0x4 skips the removal.
    if ((Get(self, copy.status) & copy.keepMask) == 0)
    {
        Enemies_Spawner::fn_Child_Remove(spawner, frame.self());
    }
    Enemies_Spawner::fn_Child_RemoveReference(spawner, frame.self());
}

void Spawner_ReleaseReference(const SpawnerLinkCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    // Tests the stored reference, not the resolved spawner, so a link to a removed spawner is
    // still emptied below although nobody is told.
    if (Get(self, copy.spawner) == kNoObject)
    {
        return;
    }
    if (const ObjRef spawner = SpawnerOf(self, copy.spawner))
    {
        Enemies_Spawner::fn_Child_RemoveReference(spawner, Child(self, copy.child, frame));
    }
    Set(self, copy.spawner, kNoObject);
}

void Death_Start(const DeathCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    DialogManager::fn_Music_RequestRow7(DialogManagerRef());
    copy.dialog(actor, 4);
    copy.visual(actor, 1);
    // Set last, so the dialog and visual procedures still run with the flag's earlier value.
    Set(self, copy.dying, 1);
}

void Dialog_EndSpeech(const SpeechCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    const std::int32_t line = Get(self, copy.dialogId);
    if (line != 0)
    {
        std::int32_t done = 0;
        const ObjRef speaker = Has(copy.speaker) ? Get(self, copy.speaker) : frame.self();
        DialogManager::fn_Dialog_OnSpeakerDone(DialogManagerRef(), &done, line, speaker);
    }
    // Cleared even when no line was running; a second call then reads 0 and sends nothing.
    Set(self, copy.dialogId, 0);
}

} // namespace scripts::common
