// The view natives: a world's views (camera object, field of view, viewport), projection of points to the
// screen and back, and the visibility of an object in a view's frustum. They act on the current world;
// without one, or for a view number outside its views, getters give 0 (or null) and setters do nothing.
// A view's field of view is its display context's camera's.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// Makes the camera view n's camera object; returns the previous one.
OBJ_GameObject* AI_View_SetCameraObject(OBJ_GameObject* camera, std::int32_t view);
OBJ_GameObject* AI_View_GetCameraObject(std::int32_t view);
float AI_View_GetFieldOfView(std::int32_t view);
// A field of view of 0 stands for 0.71. The rewind recorder hears of a change when notifyOnChange is set,
// and of an unchanged value when notifyAlways is set.
void AI_View_SetFieldOfViewEx(std::int32_t view, float fieldOfView, bool notifyOnChange, bool notifyAlways);
void AI_View_SetFieldOfView(std::int32_t view, float fieldOfView);
void AI_View_SetFieldOfViewUnrecorded(std::int32_t view, float fieldOfView);
void AI_View_SetFieldOfViewRecorded(std::int32_t view, float fieldOfView);
// Inside an event, from + (to - from) x the part of the event already played; outside event tracks, to.
void AI_View_RampFieldOfView(std::int32_t view, float from, float to);
// Screen fractions, (0.5, 0.5) the centre and y upward, and the projected depth; three invalid marks for a
// point behind the camera (or a camera without size); the zero vector without a display context.
MATH_Vector AI_View_ProjectPoint(std::int32_t view, const MATH_Vector& point);
// The world point under the screen fractions at depth z; the zero vector without a display context.
MATH_Vector AI_View_UnprojectPoint(std::int32_t view, const MATH_Vector& screen);
std::int32_t AI_View_IsObjectVisible(OBJ_GameObject* object, std::int32_t view);

inline constexpr float AI_VIEW_DEFAULT_FIELD_OF_VIEW = 0.71f;

extern const AI_NativeRow AI_ViewRows[];
extern const std::size_t AI_ViewRowCount;
