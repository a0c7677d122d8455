// Two-bone inverse kinematics: the type-25 modifier keeps a three-joint chain (root, middle, end) whole
// when its end has been placed, and the matrix solver bends a chain of three matrices the same way.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct ANI_ChannelList;
struct MDF_Modifier;

inline constexpr std::uint32_t MDF_TYPE_TWO_BONE_IK = 25;

struct MDF_IKData
{
    std::uint32_t storedWord;
    // The end stays within reachFactor x (firstLength + secondLength) of the root.
    float reachFactor;
    OBJ_GameObject* root;
    OBJ_GameObject* middle;
    OBJ_GameObject* end;
    float firstLength;
    float secondLength;
    // The chain's matrices before the last solve.
    MATH_Matrix savedRoot;
    MATH_Matrix savedMiddle;
    MATH_Matrix savedEnd;
};

void MDF_IK_Register();
// End = the object, middle its loaded father, root the middle's; the lengths from their matrices.
void MDF_IK_Bind(OBJ_GameObject* object, MDF_IKData* data);
void MDF_IK_Solve(MDF_IKData* data);
// What a save does: every chain binds when unbound, its joints' world matrices are recomputed and saved (All);
// the same, but a bound chain keeps the matrices saved at the animation step (KeepPosed); only the bound chains
// are saved, their world matrices taken from the joints' local matrices and left unwritten, in the middle of an
// animation step (Posed).
enum class MDF_IKChains
{
    All,
    KeepPosed,
    Posed,
};
// Binds the first type-25 modifier of every channel object and saves its chain's matrices, as `which` says.
void MDF_IK_SaveChains(OBJ_GameObject* object, ANI_ChannelList* channels, MDF_IKChains which = MDF_IKChains::All);
// The data of the object's first type-25 modifier, or null.
MDF_IKData* MDF_IK_Find(const OBJ_GameObject* object);

// Bends the middle toward the root's row 2 so that both bones keep their lengths a and b, the bones
// along row 2; writes the middle's translation and rows 0 to 2 of the root and the middle. A chain whose
// end sits on its root, or whose bend direction is undefined, is left unchanged.
void MDF_SolveTwoBoneIK(MATH_Matrix* root, MATH_Matrix* middle, const MATH_Matrix* end, float a, float b);
