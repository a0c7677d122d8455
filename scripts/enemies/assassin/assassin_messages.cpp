/*
 * Hands the Assassin's camera notices and spoken lines to the common procedures, the lines with a
 * copy record that names its model and the word holding its dialog id.
 */
#include "scripts/enemies/assassin/assassin_messages.h"

#include "scripts/enemies/assassin/assassin_rows.h"
#include "scripts/enemies/common/common_notices.h"

namespace scripts::Assassin
{
namespace
{
constexpr common::DialogCopy kDialog = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_DialogId")};
} // namespace

void fn_Camera_Notify(ObjRef actor, std::int32_t id, std::int32_t value)
{
    common::Camera_Notify(actor, id, value);
}

void fn_Dialog_RandomPlay(ObjRef actor, std::int32_t index)
{
    common::Dialog_RandomPlay(kDialog, actor, index);
}

} // namespace scripts::Assassin
