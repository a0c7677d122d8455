// The display context's camera: projection of the view for a screen size, the side planes of the view
// volume, the placement in the world with its world-to-view matrix, and the conversions between screen,
// camera and world space.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

inline constexpr std::uint32_t DISP_CAMERA_PERSPECTIVE = 0x1;

// Fit flags of the projection block.
inline constexpr std::uint32_t DISP_FIT_SHRINK = 0x1;
inline constexpr std::uint32_t DISP_FIT_GROW = 0x2;
inline constexpr std::uint32_t DISP_FIT_FROM_HEIGHT = 0x4;

// Screen-space x and y of a point on or behind the camera plane.
inline constexpr float DISP_BEHIND_CAMERA = 2147483648.0f;

struct DISP_Camera
{
    std::uint32_t flags;
    float nearDistance;
    float farDistance;
    float fieldOfView; // full angle, radians
    float aspectMultiplier;
    float focalX, focalY;
    float centreX, centreY;
    float viewWidth, viewHeight;
    // The view's rectangle as fractions of the screen.
    float viewLeft, viewTop, viewWidthFraction, viewHeightFraction;
    // Pixel origin of the view, written back by the renderer.
    std::int32_t originX, originY;
    float orthoSize;
    float orthoScale;
    MATH_Vector sidePlanes[4];
    MATH_Matrix placement; // camera to world
    MATH_Matrix worldToView;
    MATH_Matrix spare;
    // The matrix the last object was drawn with.
    const MATH_Matrix* currentMatrix;
};

struct DISP_ProjectionBlock
{
    std::uint32_t fitFlags;
    float pixelAspect;
    float customAspect;
    std::int32_t aspectIndex; // 1 to 7 select the aspect table, others the custom aspect
};

// Screen space: x and y in pixels, z the depth.
extern DISP_Camera DISP_ScreenCamera;
// Sets the screen camera: orthographic, near 1, orthographic size 80, every other field 0.
void DISP_InitScreenCamera();

void DISP_Camera_Init(DISP_Camera* camera);
void DISP_Camera_ComputeProjection(const DISP_ProjectionBlock* projection, DISP_Camera* camera, std::int32_t width,
                                   std::int32_t height);
void DISP_Camera_ComputeSidePlanes(DISP_Camera* camera);
void DISP_Camera_SetFromMatrix(DISP_Camera* camera, const MATH_Matrix* world);
void DISP_Camera_ComputeViewMatrix(DISP_Camera* camera);
void DISP_Camera_ScreenToWorld(const DISP_Camera* camera, MATH_Vector* out, const MATH_Vector* screen);
void DISP_Camera_ScreenToCamera(const DISP_Camera* camera, MATH_Vector* out, const MATH_Vector* screen);
void DISP_Camera_ViewToCamera(const DISP_Camera* camera, MATH_Vector* out, const MATH_Vector* screen);
// Through the camera's current matrix: x and y in pixels, z the reciprocal depth; points on or behind the
// camera plane get DISP_BEHIND_CAMERA in x and y and their depth in z.
void DISP_Camera_ProjectPoints(MATH_Vector* out, const MATH_Vector* in, std::int32_t count, const DISP_Camera* camera);
// One point as DISP_Camera_ProjectPoints gives it, with y as the picture's row: the projection counts rows
// upward from the view's centre, while the picture, the depth image and screen-to-world count them
// downward. A point on or behind the camera plane keeps its marks.
MATH_Vector DISP_Camera_ProjectPointInRows(const DISP_Camera* camera, const MATH_Vector& point);
// The same for points already in camera space, without the behind-the-camera test (callers pass points in
// front of it); the position after the last output.
MATH_Vector* DISP_Camera_ProjectCameraPoints(MATH_Vector* out, const MATH_Vector* in, std::int32_t count,
                                             const DISP_Camera* camera);

struct OBJ_GameObject;
// Distances of the object's world bounding box (its volume as a box, offset by its position), along a ray
// without limit: the entry depth of the ray from the camera towards the object, measured along the
// camera's forward axis; and the distance from the camera to where the ray from 1000 units ahead back to
// the camera enters the box. 0 when the ray misses or the object has no volume.
float DISP_Camera_BoxEntryDepth(const DISP_Camera* camera, const OBJ_GameObject* object);
float DISP_Camera_BoxFarDistance(const DISP_Camera* camera, const OBJ_GameObject* object);
