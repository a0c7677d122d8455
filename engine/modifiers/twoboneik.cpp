// stand-in: see twoboneik.h.
#include "engine/modifiers/twoboneik.h"

MDF_TwoBoneIKCall MDF_TwoBoneIKLog[MDF_TWO_BONE_IK_LOG_SIZE];
std::size_t MDF_TwoBoneIKLogCount = 0;

namespace
{
void Note(MDF_TwoBoneIKCallKind kind, OBJ_GameObject* object, MDF_TwoBoneIKData* data)
{
    if (MDF_TwoBoneIKLogCount < MDF_TWO_BONE_IK_LOG_SIZE)
    {
        MDF_TwoBoneIKLog[MDF_TwoBoneIKLogCount] = {kind, object, data};
    }
    ++MDF_TwoBoneIKLogCount;
}
} // namespace

void MDF_BindTwoBoneIK(OBJ_GameObject* object, MDF_TwoBoneIKData* data)
{
    data->bound = 1;
    Note(MDF_TwoBoneIKCallKind::Bind, object, data);
}

void MDF_ApplyTwoBoneIK(MDF_TwoBoneIKData* data)
{
    Note(MDF_TwoBoneIKCallKind::Apply, nullptr, data);
}

void MDF_ClearTwoBoneIKLog()
{
    MDF_TwoBoneIKLogCount = 0;
}
