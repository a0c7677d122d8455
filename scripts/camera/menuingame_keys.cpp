/*
 * Turns the menu's function and object enums into resolved engine references. One static cache
 * holds the functions first and the objects behind them, so an object lookup adds the function
 * count to its index. Lookups go through Keys(), which refreshes the cache before handing it out.
 */
#include "scripts/camera/menuingame_keys.h"

#include "scripts/camera/global.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/kit/keycache.h"

namespace scripts::MenuInGame
{
namespace
{
constexpr std::uint32_t kWorkInProgressTextKey = 0x0B0044F7;
constexpr std::size_t kFunctions = static_cast<std::size_t>(Function::Count);
constexpr std::size_t kSlots = kFunctions + static_cast<std::size_t>(Object::Count);

KeyCache<kSlots>& Keys()
{
    // The order must match the two enums: Update is slot 0, WaitSavePage 8, Interface 9 and Global
    // 11. A key out of place would resolve the wrong entry.
    static KeyCache<kSlots> keys(
        {KeySpec{type::Function, kUpdateKey}, KeySpec{type::Function, kUpdateDisabledKey},
         KeySpec{type::Function, kMessagesKey}, KeySpec{type::Function, kClosingKey},
         KeySpec{type::Function, kOpeningKey}, KeySpec{type::Function, kOpeningGameOverKey},
         KeySpec{type::Function, kWaitSaveDoneKey}, KeySpec{type::Function, kOpenSavePageKey},
         KeySpec{type::Function, kWaitSavePageKey}, KeySpec{type::Object, GameInterfaceManager::kObjectKey},
         KeySpec{type::Object, kWorkInProgressTextKey}, KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    return keys;
}
} // namespace

AI_Function* FunctionOf(Function f)
{
    return Keys().Function(static_cast<std::size_t>(f));
}

ObjRef RefFor(Object o)
{
    return Keys()[kFunctions + static_cast<std::size_t>(o)];
}

OBJ_GameObject* ObjectFor(Object o)
{
    return ObjectOf(RefFor(o));
}

} // namespace scripts::MenuInGame
