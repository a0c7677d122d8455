// The box's saved position, its announcement and reports, its blockers, the end of a push and the grid
// marking under it.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vec3.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_box.h"
#include "scripts/objects/io_box_body.h"
#include "scripts/objects/io_box_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/objects.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

#include <cmath>

namespace scripts::IO_Box
{
namespace
{
constexpr const char* kNoOwnerText = "IO Box: Object has no mk_owner to use to save it's data";
// Distance between neighbouring sample points. GridPoints and fn_FillGridRect both use it and must
// agree, or the samples would stop short of the high bound or run past it.
constexpr float kGridStep = 0.95f;
// A grid rectangle holds fewer than 200 cells: no axis of a fill takes more points.
constexpr int kMaxGridPoints = 200;
// Half the side of the square for grid shape 3, which is therefore 1.5 units wide.
constexpr float kSquareHalf = 0.75f;

// The saved point: the position, or for a box that tips the pivot it stands upright on.
MATH_Vector SavedPoint(const AI_Instance* self, OBJ_GameObject* box)
{
    if (!Get(self, mb_CanTip))
    {
        return PositionOf(RefOf(box));
    }
    MATH_Vector pivot{};
    AI_Dyn_GetUprightPosition(box, &pivot);
    return pivot;
}

void PlaceAt(OBJ_GameObject* box, const MATH_Vector& at)
{
    // The object and its zone matrix go to the same point, so the collision zones do not stay
    // behind at the old place.
    AI_Obj_SetPosition(box, at);
    AI_Col_SetZoneMatrixPosition(box, at);
}

// Points from the low bound below the high bound, in fill steps; 0 for an empty or non-finite span.
int GridPoints(float low, float high)
{
    // A span from 0 to 2 gives 2 / 0.95 = 2.1, rounded up to 3 points at 0, 0.95 and 1.9.
    const float steps = std::ceil((high - low) / kGridStep);
    // This must come before the cast, since turning a NaN or an infinity into an int is undefined.
    // A reversed span gives no positive count and ends here too.
    if (!std::isfinite(steps) || !(steps > 0.0f))
    {
        return 0;
    }
    // The cap is compared as a float, so a huge span is cut to 200 before it can overflow the int.
    return steps < kMaxGridPoints ? static_cast<int>(steps) : kMaxGridPoints;
}
} // namespace

// Writes the box's point to its record, or to the memory object when mo_Memory is set. In that
// case the record is still saved, but without a vector. A box without an owner key saves nothing,
// not even to its memory objects.
void fn_Mem_Save(ObjRef box)
{
    Procedure frame(box, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t owner = Get(self, mk_owner);
    if (!self || owner == objects::kNone)
    {
        return;
    }
    const MATH_Vector point = SavedPoint(self, frame.object());
    const ObjRef memory = Get(self, mo_Memory);
    objects::SavedState state;
    state.extended = true;
    state.hasVector = memory == kNoObject;
    state.vector = point;
    objects::SaveRecord(owner, kNoOwnerText, state);
    if (memory != kNoObject)
    {
        levels::fn_Memory_SetVector(memory, 0, point);
    }
    // The second memory object gets a copy of the point whether or not the first one is set;
    // fn_Mem_Load does not read it back.
    const ObjRef memory2 = Get(self, mo_Memory2);
    if (memory2 != kNoObject)
    {
        levels::fn_Memory_SetVector(memory2, 0, point);
    }
}

// Puts the box back where fn_Mem_Save left it, from the memory object if there is one and else
// from the box's own record. Only the path without a memory object can announce the box.
void fn_Mem_Load(ObjRef box)
{
    Procedure frame(box, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef memory = Get(self, mo_Memory);
    if (memory != kNoObject)
    {
        // The first int of the memory object is taken as an owner key, and a record under that key
        // is the sign that a point was stored. Without one the vector is not read and the box
        // keeps its place.
        std::int32_t storageOwner = objects::kNone;
        objects::fni_GetFirstInt(memory, &storageOwner);
        if (objects::HasRecord(storageOwner))
        {
            MATH_Vector at{};
            levels::fn_Memory_GetVector(memory, &at, 0);
            PlaceAt(frame.object(), at);
        }
        return;
    }
    objects::SavedState state;
    const objects::LoadResult result = objects::LoadRecord(Get(self, mk_owner), kNoOwnerText, &state);
    if (result == objects::LoadResult::NoRecord)
    {
        fn_Announce(box);
    }
    else if (state.hasVector)
    {
        PlaceAt(frame.object(), state.vector);
    }
}

// Sends the manager a request event that carries the box's id. fn_Mem_Load calls it when the box
// has no record yet; a box whose id is kNone stays silent.
void fn_Announce(ObjRef box)
{
    Procedure frame(box, kModel);
    const std::int32_t id = Get(frame.instance(), mi_IOId);
    if (!frame.instance() || id == objects::kNone)
    {
        return;
    }
    AI_Message message = objects::EventMessage(frame.self(), objects::kEventRequest, id);
    AI_Msg_Send(ObjectOf(IO_Manager::Object()), &message);
}

// Tells two audiences of a move: the filled event object slots get an "on" event, and the manager
// passes a report with the box's id to the GPs. The trace argument only decides whether the
// diagnostic hook is called.
void fn_NotifyMoved(ObjRef box, std::int32_t trace)
{
    Procedure frame(box, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (trace)
    {
        Diag_Hook("IO_Box: moved");
    }
    for (std::uint32_t i = 0; i < mao_EventObjects.count; ++i)
    {
        if (OBJ_GameObject* told = ObjectOf(GetAt(self, mao_EventObjects, i)))
        {
            AI_Msg_SendId(told, objects::kMsgEvent, objects::kEventOn);
        }
    }
    IO_Manager::fn_SendToGPs(IO_Manager::Object(),
                             objects::EventMessage(frame.self(), objects::kEventReport, Get(self, mi_IOId)));
}

void fn_ClearBlockers(ObjRef box)
{
    Procedure frame(box, kModel);
    for (std::uint32_t i = 0; i < mao_Blockers.count; ++i)
    {
        SetAt(frame.instance(), mao_Blockers, i, kNoObject);
    }
}

// Decides what a resting box does once it is halted: tip over, or stay and be held. A box in
// another motion state is left to the track function that is moving it.
void fn_Msg103(ObjRef box)
{
    static KeyCache keys({KeySpec{type::Function, kTipKey}});
    keys.Refresh();
    Procedure frame(box, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || Get(self, mi_MotionState) != kResting)
    {
        return;
    }
    const bool canTip = Get(self, mb_CanTip) != 0;
    if (canTip && TipsOver(object))
    {
        fn_NotifyMoved(box, 0);
        Set(self, mb_Shoving, 0);
        Set(self, mf_ShovePause, 0.0f);
        // bhv_Tip expects kTipping or kFalling, so the state is set before track 2 is switched.
        Set(self, mi_MotionState, static_cast<std::int32_t>(kTipping));
        AI_Dyn_SetSubRecordValue(object, 1.0f);
        AI_Flow_SwitchTrack(2, keys.Function(0));
        return;
    }
    AI_Flow_StopTrack(2);
    HideDust(Get(self, mo_Emitter));
    if (!canTip)
    {
        Hold(object);
    }
    else if (Unturning(object))
    {
        Hold(object);
        fn_ClearBlockers(box);
    }
}

// Keeps the grid cells under the box marked with mi_GridValue. A moved box has its old rectangle
// stamped with the negated value and a new one stamped with the value; a box at rest only has its
// cells refreshed now and then. bhv_Messages calls this on each run.
void fn_UpdateGrid(ObjRef box)
{
    Procedure frame(box, kModel);
    AI_Instance* self = frame.instance();
    if (!Get(self, mb_MarkGrid) || AI_Grid_GetCount() <= 0)
    {
        return;
    }
    const MATH_Vector position = frame.object() ? PositionOf(frame.self()) : MATH_Vector{};
    const MATH_Vector low = Get(self, mv_GridMin);
    const MATH_Vector high = Get(self, mv_GridMax);
    // A zero corner means that no rectangle has been stamped yet; bhv_Init sets both corners to
    // zero.
    const bool marked = !MATH_Vec3IsZero(&low) && !MATH_Vec3IsZero(&high);
    const std::int32_t value = Get(self, mi_GridValue);
    if (levels::AI_Vec_IsEqual(position, Get(self, mv_GridPosition)))
    {
        // Cells that have taken another value since the stamp are set again, but not on each
        // frame, as the fill visits the rectangle point by point.
        if (AI_Flow_EveryEleventhFrame(frame.object()) && value && marked)
        {
            fn_FillGridRect(box, low, high, value);
        }
        return;
    }
    if (marked)
    {
        // A value of 5 is stamped as -5 over the old rectangle. Subtracting as unsigned keeps the
        // lowest int, which has no positive counterpart, from overflowing. The corners are the
        // copies read above, before the switch replaces the fields.
        AI_Grid_StampRect(&low, &high, static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value)));
    }
    switch (Get(self, mi_GridShape))
    {
    case 0:
    case 1:
    case 2:
    {
        MATH_Vector min{}, max{};
        AI_Col_GetBVMin(frame.object(), &min);
        AI_Col_GetBVMax(frame.object(), &max);
        // The bounding corners are relative to the box: at x = 10 a minimum of -0.5 gives a low
        // bound of 9.5.
        Set(self, mv_GridMin, MATH_Vector{position.x + min.x, position.y + min.y, position.z + min.z});
        Set(self, mv_GridMax, MATH_Vector{position.x + max.x, position.y + max.y, position.z + max.z});
        break;
    }
    case 3:
        // The square is flat, with both corners at the box's z: at x = 10 it runs from 9.25 to
        // 10.75.
        Set(self, mv_GridMin, MATH_Vector{position.x - kSquareHalf, position.y - kSquareHalf, position.z});
        Set(self, mv_GridMax, MATH_Vector{position.x + kSquareHalf, position.y + kSquareHalf, position.z});
        break;
    default:
        // Another shape keeps the old corners, so the same rectangle is stamped again below.
        break;
    }
    // Remembering the position sends the next call down the resting path; without it the rectangle
    // would be restamped on each run.
    Set(self, mv_GridPosition, position);
    const MATH_Vector newLow = Get(self, mv_GridMin);
    const MATH_Vector newHigh = Get(self, mv_GridMax);
    AI_Grid_StampRect(&newLow, &newHigh, value);
}

void fn_FillGridRect(ObjRef box, const MATH_Vector& min, const MATH_Vector& max, std::int32_t value)
{
    Procedure frame(box, kModel);
    if (!frame.instance())
    {
        return;
    }
    const float z = PositionOf(frame.self()).z;
    const int columns = GridPoints(min.x, max.x);
    const int rows = GridPoints(min.y, max.y);
    for (int i = 0; i < columns; ++i)
    {
        for (int j = 0; j < rows; ++j)
        {
            // Points are worked out from the index, not by adding up steps, so rounding errors do
            // not pile up: index 2 from a low bound of 4 gives 5.9.
            const MATH_Vector at{min.x + kGridStep * static_cast<float>(i), min.y + kGridStep * static_cast<float>(j),
                                 z};
            // Points off the grid are skipped before their cell is read, and a cell that already
            // holds the value is not written again.
            if (AI_Grid_IsPointInside(&at) && AI_Grid_GetCellAtPoint(&at) != value)
            {
                AI_Grid_SetCellAtPoint(&at, value);
            }
        }
    }
}

} // namespace scripts::IO_Box
