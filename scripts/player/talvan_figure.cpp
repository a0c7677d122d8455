// The linked figure beside the player: its tables of idle and requested actions, the actions it plays,
// its fall-back to random idles, and its showing and hiding with the player's effects.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

#include <iterator>

namespace scripts::Talvan
{
namespace
{
// Keeps the object linked to the player busy with randomly drawn actions. fn_InitFigureTables
// writes the tables that both play functions draw from, so it has to come before them.
// fn_PlayFigureAction records a start time and a hold; fn_UpdateFigureIdle waits for the hold to
// end, then starts an idle through fn_PlayFigureIdle, which stores the delay until the next one.
// Holds and delays both count from mf_FigureActionTime. Showing, freezing and the particles share
// the effect entries of mo_PelvisObject, with mi_Shape choosing the entry.
constexpr std::int32_t kEmpty = -2;
constexpr std::int32_t kIdleColumns = 4;
constexpr std::int32_t kIdleRows = 9;
constexpr std::int32_t kActionColumns = 3;
constexpr std::int32_t kActionRows = 5;
constexpr float kUntilActionEnds = -1.0f;

constexpr std::int32_t kIdleTable[kIdleRows][kIdleColumns] = {
    {2, 3, 4, 5},   {6, 7, 5, -2},  {6, 7, -2, -2},  {19, 15, 23, -2}, {19, 23, -2, -2},
    {6, 8, -2, -2}, {8, 9, -2, -2}, {18, 5, -2, -2}, {22, -2, -2, -2},
};
constexpr std::int32_t kActionTable[kActionRows][kActionColumns] = {
    {7, -2, -2}, {9, 10, -2}, {15, 6, -2}, {13, -2, -2}, {13, 7, 20},
};

// One of the row's non-empty cells, each as likely as the others; kEmpty for a row outside the written
// ones or a row without any, so that no draw can go on forever.
std::int32_t DrawCell(const AI_Instance* instance, Array2<std::int32_t> table, std::int32_t rows, std::int32_t columns,
                      std::int32_t row, std::int32_t* column)
{
    if (row < 0 || row >= rows)
    {
        return kEmpty;
    }
    // Columns of the filled cells, packed to the front. There are kIdleColumns slots, so no table
    // passed here may be wider than 4. For idle row 1, {6, 7, 5, -2}, it holds 0, 1, 2 with count
    // 3, and drawing 2 gives action 5.
    std::int32_t filled[kIdleColumns] = {};
    std::int32_t count = 0;
    for (std::int32_t c = 0; c < columns; ++c)
    {
        if (GetAt(instance, table, {c, row}) != kEmpty)
        {
            filled[count++] = c;
        }
    }
    if (count == 0)
    {
        return kEmpty;
    }
    *column = filled[AI_Rand_Int(0, count)];
    return GetAt(instance, table, {*column, row});
}

OBJ_GameObject* Figure(ObjRef actor)
{
    ObjRef figure = kNoObject;
    fno_GetLinkedFigure(actor, &figure);
    return ObjectOf(figure);
}

OBJ_GameObject* Partner(ObjRef actor)
{
    ObjRef partner = kNoObject;
    fno_GetLinkedPartner(actor, &partner);
    return ObjectOf(partner);
}

// Whether the wait of the given length since the start is over; -1 waits for the figure's action to end.
bool WaitOver(ObjRef actor, float wait, float start)
{
    // An exact comparison is enough, because -1 is a marker passed on unchanged and not a computed
    // time.
    if (wait == kUntilActionEnds)
    {
        return AI_Act_IsActionEnded(Figure(actor)) != 0;
    }
    std::int32_t elapsed = 0;
    fn_IsRealTimeElapsed(actor, &elapsed, start, wait);
    return elapsed != 0;
}
} // namespace

void fn_InitFigureTables(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    for (std::int32_t row = 0; row < kIdleRows; ++row)
    {
        for (std::int32_t c = 0; c < kIdleColumns; ++c)
        {
            SetAt(instance, maai_FigureIdle, {c, row}, 2);
        }
    }
    for (std::int32_t row = 0; row < kIdleRows; ++row)
    {
        for (std::int32_t c = 0; c < kIdleColumns; ++c)
        {
            // The column is the first index here, the reverse of the C++ table; DrawCell reads in
            // the same order.
            SetAt(instance, maai_FigureIdle, {c, row}, kIdleTable[row][c]);
        }
    }
    for (std::int32_t row = 0; row < kActionRows; ++row)
    {
        for (std::int32_t c = 0; c < kActionColumns; ++c)
        {
            SetAt(instance, maai_FigureAction, {c, row}, kActionTable[row][c]);
        }
    }
}

void fn_PlayFigureAction(ObjRef actor, std::int32_t row, float hold)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    // Stored before the draw, so even when the row is empty fn_UpdateFigureIdle waits out the hold
    // and goes on to an idle. With a hold of 0, a pending idle delay counts from this new start
    // time.
    Set(instance, mi_FigureActionRow, row);
    Set(instance, mf_FigureActionTime, now);
    Set(instance, mf_FigureActionHold, hold);
    std::int32_t column = 0;
    const std::int32_t action = DrawCell(instance, maai_FigureAction, kActionRows, kActionColumns, row, &column);
    if (action == kEmpty)
    {
        return;
    }
    Set(instance, mi_FigureActionColumn, column);
    AI_Act_SetAction(Figure(actor), action);
}

void fn_PlayFigureIdle(ObjRef actor, std::int32_t row, std::int32_t play, float nextDelay)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // With play 0 only the row and delay change, and the delay runs from the start time already
    // stored. With play set the time restarts, and a hold still pending is not cleared but counts
    // again from now.
    Set(instance, mi_FigureIdleRow, row);
    Set(instance, mf_FigureIdleDelay, nextDelay);
    if (!play)
    {
        return;
    }
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_FigureActionTime, now);
    std::int32_t column = 0;
    const std::int32_t action = DrawCell(instance, maai_FigureIdle, kIdleRows, kIdleColumns, row, &column);
    if (action == kEmpty)
    {
        return;
    }
    Set(instance, mi_FigureIdleColumn, column);
    // Drawn within 4..50, so truncating it is defined.
    const float blend = AI_Rand_Float(4.0f, 50.0f);
    AI_Act_SetActionWithParams(Figure(actor), action, static_cast<std::int16_t>(action), 16,
                               static_cast<std::int32_t>(blend));
}

void fn_UpdateFigureIdle(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const float hold = Get(instance, mf_FigureActionHold);
    const float delay = Get(instance, mf_FigureIdleDelay);
    const float start = Get(instance, mf_FigureActionTime);
    // The hold goes before the delay, and when it ends an idle starts at once, whatever the delay
    // is. With start 10 and hold 2 the idle comes at about 12; if a delay of 3 is drawn then, the
    // next comes at about 15.
    if (hold != 0.0f)
    {
        if (!WaitOver(actor, hold, start))
        {
            return;
        }
        Set(instance, mf_FigureActionHold, 0.0f);
    }
    else if (delay == 0.0f || !WaitOver(actor, delay, start))
    {
        return;
    }
    // The new delay is drawn from 1 to 5, not 0, so the idles keep following one another.
    fn_PlayFigureIdle(actor, Get(instance, mi_FigureIdleRow), 1, AI_Rand_Float(1.0f, 5.0f));
}

void fn_ShowLinkedFigure(ObjRef actor, std::int32_t show)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* effects = ObjectOf(Get(instance, mo_PelvisObject));
    OBJ_GameObject* partner = Partner(actor);
    OBJ_GameObject* figure = Figure(actor);
    // In shape 0 the two objects themselves are switched; in other shapes they stay disabled and
    // effect entry 0 is switched in their place. Either way the entry that fn_SetChannel3Particles
    // uses for the shape is reset, so particles wanted after this call must be turned on again.
    if (Get(instance, mi_Shape) == 0)
    {
        AI_Obj_SetUpdateDisabled(partner, !show);
        AI_Obj_SetUpdateDisabled(figure, !show);
        AI_Mdf_ResetType47(effects, 0);
        return;
    }
    if (show)
    {
        AI_Mdf_TriggerType47Entry(effects, 0);
    }
    else
    {
        AI_Mdf_ResetType47(effects, 0);
    }
    AI_Mdf_ResetType47(effects, 1);
    AI_Obj_SetUpdateDisabled(partner, 1);
    AI_Obj_SetUpdateDisabled(figure, 1);
}

void fn_FreezePlayer(ObjRef actor, std::int32_t freeze)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    AI_Obj_SetUpdateDisabled(frame.object(), freeze);
    // Lifting the freeze sets both flags to 1, whatever they held before it.
    Set(instance, mb_HasSecondWeapon, static_cast<std::int32_t>(!freeze));
    Set(instance, mb_HasMainWeapon, static_cast<std::int32_t>(!freeze));
    fn_UpdateWeaponUpdateFlags(actor);
    fn_ShowLinkedFigure(actor, !freeze);
}

void fn_SetChannel3Particles(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* effects = ObjectOf(Get(instance, mo_PelvisObject));
    const std::int32_t entry = Get(instance, mi_Shape) != 0 ? 1 : 0;
    if (on)
    {
        AI_Mdf_TriggerType47Entry(effects, entry);
    }
    else
    {
        AI_Mdf_ResetType47(effects, entry);
    }
}

} // namespace scripts::Talvan
