// A camera scene as a level holds one: the camera with its four companions, the camera manager, a default
// zone D and zones A and B of type 2 (priorities 1 and 2), a zone C used as an alternate camera, and a main
// actor with a collision volume in global slot 0. The camera and its spheres carry sphere collision zones.
// The universe is described, so that the manager's presence flag is there to read.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "tests/support/script_fixture.h"

#include <cstdint>
#include <memory>
#include <vector>

struct DISP_DisplayContext;

class CameraScene : public ScriptTest
{
protected:
    static constexpr std::uint32_t kInnerKey = 0x5C001010;
    static constexpr std::uint32_t kOuterKey = 0x5C001011;
    static constexpr std::uint32_t kSlaveKey = 0x5C001012;
    static constexpr std::uint32_t kRayKey = 0x5C001013;
    static constexpr std::uint32_t kActorKey = 0x5C001014;
    static constexpr std::uint32_t kZoneDKey = 0x5C001020;
    static constexpr std::uint32_t kZoneAKey = 0x5C001021;
    static constexpr std::uint32_t kZoneBKey = 0x5C001022;
    static constexpr std::uint32_t kZoneCKey = 0x5C001023;
    static constexpr MATH_Vector kAtA{0.0f, 0.0f, 0.0f};
    static constexpr MATH_Vector kAtB{5.0f, 0.0f, 0.0f};
    static constexpr MATH_Vector kOutside{20.0f, 20.0f, 0.0f};

    struct Options
    {
        std::int32_t keepCollisionA = 0;
        float holdA = 0.5f;
        float holdB = 0.1f;
        float returnHoldB = 2.0f;
        const scripts::ModelDescription* actorModel = nullptr; // the main actor's model (none by default)
    };

    CameraScene();
    ~CameraScene() override;
    void TearDown() override;
    // Loads the scene with the main actor at the position; B is A's related zone at entry 5 (relation 3,
    // rates 0.05 and 0.8), so that the manager's refresh still offers it.
    // Further objects of the test come after the scene's own.
    void LoadCameraScene(const MATH_Vector& actorAt, const Options& options, std::vector<SceneObject> extra = {});
    void MoveActor(const MATH_Vector& at);
    // Makes the zone a free-camera zone (type 4): distances -2 (span 1) to 4, heights 1.5 to 4 with exponent
    // 1, the preferred distance 1 and angle 30 in use, look offsets (0, 0, 0.5) near and (0, 0, 1.5) far.
    void MakeFreeCameraZone(OBJ_GameObject* zone);
    // Gives view 0 of the loaded scene a display context of its own at field of view 1.0, so that the
    // camera's field of view can be set and read; taken back when the test ends.
    void ShowView();
    // Points the shown view's display camera where view 0 stands, with its projection, so that points can
    // be projected onto the screen as the last drawn frame would.
    void LookThroughView();

    OBJ_GameObject* camera = nullptr;
    OBJ_GameObject* manager = nullptr;
    OBJ_GameObject* inner = nullptr;
    OBJ_GameObject* outer = nullptr;
    OBJ_GameObject* actor = nullptr;
    OBJ_GameObject* zoneD = nullptr;
    OBJ_GameObject* zoneA = nullptr;
    OBJ_GameObject* zoneB = nullptr;
    OBJ_GameObject* zoneC = nullptr;

    scripts::ObjRef Ref(OBJ_GameObject* object) const;
    // The history's zones, oldest first, up to its first empty entry.
    std::vector<scripts::ObjRef> History();
    std::int32_t HistoryKey(int index);
    bool Track2Runs(std::uint32_t functionKey);
    // The diagnostics that are the text.
    int Diagnosed(const char* text) const;

private:
    std::unique_ptr<DISP_DisplayContext> m_display;
    DISP_DisplayContext* m_savedDisplay = nullptr;
};

// The scene with the main actor at A, and zone A a free-camera zone (MakeFreeCameraZone).
class FreeCameraScene : public CameraScene
{
protected:
    void SetUp() override;
    // The camera object's position.
    MATH_Vector Position() const;

    AI_Instance* cam = nullptr;
    AI_Instance* zone = nullptr;
};
