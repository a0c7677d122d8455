// The in-game message boxes: five pages of the script menus, each a title line and up to three answers
// linked into an up/down ring, bound to the message-box slots 0 to 4; their input conditions, the move and
// select sounds, the menu strings in the display's text slots and the boxes' backdrop effects. Every
// element belongs to the menu owner object, whose removal takes them all.
#include "scripts/camera/menus.h"

#include "engine/ai/natives/aitext.h"
#include "engine/display/textvisual.h"
#include "engine/gfx/effectscript.h"
#include "menu/scriptmenugui.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenutext.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Menus
{
namespace
{
// The page procedures take no page argument except where they return one: fn_PageCreate stores the
// current page, item, text element and line position here, and the later calls continue from them.
// Pages must therefore be built one after the other.
constexpr auto mi_Page = VarOf<std::int32_t>(kVars, "mi_Page");
constexpr auto mi_MoveSound = VarOf<std::int32_t>(kVars, "mi_MoveSound");
constexpr auto mi_ItemCount = VarOf<std::int32_t>(kVars, "mi_ItemCount");
constexpr auto mi_LastItem = VarOf<std::int32_t>(kVars, "mi_LastItem");
constexpr auto mi_LastText = VarOf<std::int32_t>(kVars, "mi_LastText");
constexpr auto mv_ItemOffset = VarOf<MATH_Vector>(kVars, "mv_ItemOffset");
// Counts on from page to page, so that no two lines of the boxes share a string number.
constexpr auto mi_StringNumber = VarOf<std::int32_t>(kVars, "mi_StringNumber");
constexpr auto mi_SelectSound = VarOf<std::int32_t>(kVars, "mi_SelectSound");
// The current page's ring; its first mi_ItemCount cells are valid, the rest may still hold an
// earlier page's items.
constexpr auto mai_Items = ArrayOf<std::int32_t>(kVars, "mai_Items");
constexpr auto mi_TrigAccept = VarOf<std::int32_t>(kVars, "mi_TrigAccept");
constexpr auto mi_TrigButton3 = VarOf<std::int32_t>(kVars, "mi_TrigButton3");
constexpr auto mi_TrigUpButton = VarOf<std::int32_t>(kVars, "mi_TrigUpButton");
constexpr auto mi_TrigUpStick = VarOf<std::int32_t>(kVars, "mi_TrigUpStick");
constexpr auto mi_TrigDownButton = VarOf<std::int32_t>(kVars, "mi_TrigDownButton");
constexpr auto mi_TrigDownStick = VarOf<std::int32_t>(kVars, "mi_TrigDownStick");
constexpr auto mi_TrigLeftButton = VarOf<std::int32_t>(kVars, "mi_TrigLeftButton");
constexpr auto mi_TrigLeftStick = VarOf<std::int32_t>(kVars, "mi_TrigLeftStick");
constexpr auto mi_TrigRightButton = VarOf<std::int32_t>(kVars, "mi_TrigRightButton");
constexpr auto mi_TrigRightStick = VarOf<std::int32_t>(kVars, "mi_TrigRightStick");
constexpr auto mi_TrigButton9 = VarOf<std::int32_t>(kVars, "mi_TrigButton9");
constexpr auto mi_TrigButton1 = VarOf<std::int32_t>(kVars, "mi_TrigButton1");
constexpr auto mf_LineStep = VarOf<float>(kVars, "mf_LineStep");
constexpr auto mt_MenuTexts = VarOf<AI_TextRef>(kVars, "mt_MenuTexts");
constexpr auto mv_LinePos = VarOf<MATH_Vector>(kVars, "mv_LinePos");
constexpr auto mi_ItemStyle = VarOf<std::int32_t>(kVars, "mi_ItemStyle");

constexpr std::uint32_t kOwnerKey = 0x0B0044F7;
constexpr std::uint32_t kMoveSoundKey = 0xF0190002;
constexpr std::uint32_t kSelectSoundKey = 0xF0190001;
constexpr std::uint32_t kMenuTextsKey = 0x0B00461D;
// The owner's 64 strings are numbered 0 to 63.
constexpr std::int32_t kLastString = 63;
constexpr std::int32_t kMenuStrings = 7;
// Counted from the start of the menu text bank, past the seven strings that fn_LoadMenuStrings
// copies.
constexpr std::int32_t kExtraLineString = 8;

constexpr std::uint32_t kBright = 0xFFD0F0F5u;
constexpr std::uint32_t kDim = 0xFF606570u;
constexpr std::uint16_t kTitleStyle = 9;
constexpr std::uint16_t kExtraStyle = 2;
// Kept in a 32-bit variable but cast to 16 bits for the line, so a new value must fit in 16.
constexpr std::int32_t kItemStyle = 2053;
constexpr MATH_Vector kTitleOffset = {-0.8f, 0.0f, 0.0f};
constexpr MATH_Vector kItemOffset = {-1.0f, 0.0f, 0.0f};
// Distance from the title to the first answer: with the title at 0.45 the answers start at 0.55.
constexpr float kTitleGap = 0.1f;
constexpr std::int32_t kShownList = 1;
constexpr std::int32_t kNavigableList = 0;

// The fades: kind 0 the element, 1 its focus element; alpha from and to; duration and delay in seconds.
struct Fade
{
    std::int32_t kind;
    std::int32_t from;
    std::int32_t to;
    float duration;
    float delay;
    // Not part of the fade itself: the callers of MakeFade pass it when they attach the fade to a
    // page or an item.
    std::int32_t event;
};
constexpr Fade kAlphaOut = {0, 255, 0, 0.1f, 0.0f, 3};
// Starts 0.05 seconds late, halfway through the 0.1 seconds that kAlphaOut takes.
constexpr Fade kAlphaIn = {0, 0, 255, 0.1f, 0.05f, 0};
constexpr Fade kFocusIn = {1, 0, 255, 0.2f, 0.0f, 4};
constexpr Fade kFocusOut = {1, 255, 0, 0.15f, 0.0f, 5};

constexpr std::int32_t kStickUp = 0;
constexpr std::int32_t kStickDown = 1;
constexpr std::int32_t kStickLeft = 2;
constexpr std::int32_t kStickRight = 3;

// The backdrop of the boxes (kind 23, id 11) and their text layer (kind 17, id 10).
constexpr std::int32_t kBackdropKind = 23;
constexpr std::int32_t kBackdropId = 11;
constexpr std::int32_t kTextLayerKind = 17;
constexpr std::int32_t kTextLayerId = 10;

// The five message boxes: slot 0 and 4 a title and one silent answer, 1 to 3 that many answers returning
// 1, 2, 3 with the box's extra line.
struct Box
{
    // Also the highest value a returning box can give back.
    std::int32_t answers;
    bool returns;
    bool extraLine;
};
// The position in this table is the message-box slot the page is bound to.
constexpr Box kBoxes[] = {{1, false, false}, {1, true, true}, {2, true, true}, {3, true, true}, {1, false, false}};
// The five boxes take strings 4 to 19: 4 and 5, then 6 to 8, 9 to 12, 13 to 17, and 18 and 19. A
// box uses one for its title, one for each answer and one for the extra line if it has it.
constexpr std::int32_t kFirstTitle = 4;
constexpr float kBoxX = 0.5f;
constexpr float kBoxY = 0.45f;
constexpr float kBoxStep = 0.066667f;

// The order must match the KeySpec list in Resolved, which is read by these numbers; kKeys is the
// count.
enum Key : std::size_t
{
    kOwner,
    kMoveSound,
    kSelectSound,
    kKeys,
};

std::uint32_t Resolved(Key key)
{
    // One static cache serves all three keys and is refreshed on each call before it is read.
    static KeyCache<kKeys> keys({KeySpec{type::Object, kOwnerKey}, KeySpec{type::SoundEvent, kMoveSoundKey},
                                 KeySpec{type::SoundEvent, kSelectSoundKey}});
    keys.Refresh();
    return keys[key];
}

ScriptMenuStringFields Line(std::int32_t stringNumber, std::uint16_t style, std::uint32_t normal, std::uint32_t focus,
                            const MATH_Vector& position, const MATH_Vector& offset)
{
    ScriptMenuStringFields fields;
    fields.stringNumber = stringNumber;
    fields.attribute = -1;
    fields.flags = style;
    fields.colourA = normal;
    fields.colourB = focus;
    fields.position[0] = position.x;
    fields.position[1] = position.y;
    fields.position[2] = position.z;
    // The offset goes into the size fields of the line, which is where both title and items pass
    // theirs.
    fields.size[0] = offset.x;
    fields.size[1] = offset.y;
    fields.size[2] = offset.z;
    return fields;
}

std::int32_t MakeFade(OBJ_GameObject* owner, const Fade& fade)
{
    return ScriptMenuMgr::CreateAlphaFade(owner, fade.kind, fade.from, fade.to, fade.duration, fade.delay, 0.0f);
}

// The action list that runs the action then the sound, fired by either condition (-1: none).
std::int32_t ActionWithSound(OBJ_GameObject* owner, std::int32_t action, std::int32_t sound, std::int32_t first,
                             std::int32_t second)
{
    // The order of the two arguments matters: the action runs first, then the sound.
    const std::int32_t list = ScriptMenuMgr::CreateActionList(owner, action, sound);
    AI_Gui_AddActionCondition(list, first);
    // Condition numbers below 0 mean none, so an action with one button passes -1 here.
    if (second >= 0)
    {
        AI_Gui_AddActionCondition(list, second);
    }
    return list;
}

void MakeTriggers(OBJ_GameObject* owner, AI_Instance* self)
{
    // Serves the sticks too; for them the second field holds the push direction and not a button
    // number.
    struct Button
    {
        Var<std::int32_t> var;
        std::int32_t button;
    };
    const Button buttons[] = {{mi_TrigUpButton, 12},    {mi_TrigDownButton, 14}, {mi_TrigLeftButton, 15},
                              {mi_TrigRightButton, 13}, {mi_TrigAccept, 0},      {mi_TrigButton3, 3},
                              {mi_TrigButton9, 9},      {mi_TrigButton1, 1}};
    const Button sticks[] = {{mi_TrigUpStick, kStickUp},
                             {mi_TrigDownStick, kStickDown},
                             {mi_TrigLeftStick, kStickLeft},
                             {mi_TrigRightStick, kStickRight}};
    for (const Button& b : buttons)
    {
        // The numbers of the created conditions are kept in the block, where fn_ItemBindAction and
        // fn_PageLinkItems pick them up, so this has to run before a page is built.
        Set(self, b.var, AI_Gui_CreateButtonPressed(owner, 0, b.button));
    }
    for (const Button& s : sticks)
    {
        Set(self, s.var, AI_Gui_CreateStickPush(owner, 0, 0, s.button));
    }
}

void MakeBackdrops(OBJ_GameObject* owner)
{
    const std::int32_t backdrop = GFX_CreateEffectForObjectWithId(owner, kBackdropKind, kBackdropId);
    GFX_SetEffectInt(owner, backdrop, 23100, 6);
    GFX_SetEffectFloat(owner, backdrop, 23000, 0.0f);
    GFX_SetEffectFloat(owner, backdrop, 23001, 0.0f);
    GFX_SetEffectInt(owner, backdrop, 23101, -3);
    GFX_SetEffectFloat(owner, backdrop, 23002, 0.9f);
    GFX_SetEffectFloat(owner, backdrop, 23003, 0.85f);
    // Both effects are created once for the five boxes and left with their flag 0 at 0.
    GFX_SetEffectFlagById(owner, backdrop, 0, 0);
    const std::int32_t layer = GFX_CreateEffectForObjectWithId(owner, kTextLayerKind, kTextLayerId);
    GFX_SetEffectFlagById(owner, layer, 0, 0);
}

void BuildBox(ObjRef menus, ObjRef owner, AI_Instance* self, std::int32_t slot, const Box& box)
{
    OBJ_GameObject* object = ObjectOf(owner);
    std::int32_t page = -1;
    // Slot 0 starts the numbering; the other boxes go on from where the box before stopped. The
    // slots must be built in order, beginning with 0.
    const std::int32_t title = slot == 0 ? kFirstTitle : Get(self, mi_StringNumber);
    fn_PageCreate(menus, &page, owner, title, kBoxX, kBoxY, kBoxStep);
    // Has to be read at once, since each answer added below overwrites mi_LastText with its own
    // text element.
    const std::int32_t titleText = Get(self, mi_LastText);
    // Counts from 1 because the number is also the value the answer returns.
    for (std::int32_t answer = 1; answer <= box.answers; ++answer)
    {
        std::int32_t item = -1;
        fn_PageAddTogglableItem(menus, &item, owner);
        // A box that does not return gets its answer without an accept action.
        if (box.returns && item >= 0)
        {
            std::int32_t list = -1;
            fn_ItemBindAction(menus, &list, owner, ScriptMenuMgr::CreateReturnAction(object, answer), item);
        }
    }
    if (box.extraLine)
    {
        const AI_TextRef texts = Get(self, mt_MenuTexts);
        const std::int32_t number = Get(self, mi_StringNumber);
        // The extra line joins the title's text element and not an item, so it takes no focus. The
        // line position has moved past the answers by now: with two of them it is 0.55 + 2 *
        // 0.066667, about 0.683.
        AI_Gui_AddValueEntry(object, titleText, AI_TextRef{texts.key, texts.index + kExtraLineString},
                             Line(number, kExtraStyle, kBright, kBright, Get(self, mv_LinePos), kTitleOffset));
        // Taken by hand because this line does not go through fn_PageAddFadableItem.
        Set(self, mi_StringNumber, number + 1);
    }
    // Comes after the last answer, because the ring closes over the final item count.
    fn_PageLinkItems(menus, owner);
    ScriptMenuMgr::BindPageToSlot(slot, page);
}
} // namespace

void fn_LoadMenuStrings(ObjRef menus)
{
    Procedure frame(menus, kModel);
    // The text reference must be in the block already; bhv_BuildPages stores it just before
    // calling.
    const AI_TextRef texts = Get(frame.instance(), mt_MenuTexts);
    for (std::int32_t i = 0; i < kMenuStrings; ++i)
    {
        DISP_TextSlot_Set(i, AI_Txt_GetString(AI_TextRef{texts.key, texts.index + static_cast<std::uint32_t>(i)}));
    }
}

void fn_PageCreate(ObjRef menus, std::int32_t* page, ObjRef owner, std::int32_t title, float x, float y, float step)
{
    *page = -1;
    Procedure frame(menus, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = ObjectOf(owner);
    if (!self)
    {
        return;
    }
    Set(self, mi_StringNumber, title);
    // Empties the ring of the page before; the old cells need no clearing because the count hides
    // them.
    Set(self, mi_ItemCount, 0);
    MATH_Vector at{x, y, 0.0f};
    Set(self, mv_ItemOffset, kItemOffset);
    Set(self, mf_LineStep, step);
    Set(self, mi_ItemStyle, kItemStyle);
    *page = AI_Gui_CreatePage(object);
    Set(self, mi_Page, *page);
    const std::int32_t item = ScriptMenuMgr::CreateItem(object);
    Set(self, mi_LastItem, item);
    // In the shown list and left out of mai_Items, so up and down never reach the title.
    AI_Gui_AddItemToPage(*page, item, kShownList, 0);
    const std::int32_t text = ScriptMenuMgr::CreateTextElement(object);
    Set(self, mi_LastText, text);
    AI_Gui_SetItemTextElement(item, text);
    // Normal and focus colour are the same, so the title's look does not depend on focus.
    AI_Gui_AddTextEntry(object, text, "", Line(title, kTitleStyle, kBright, kBright, at, kTitleOffset));
    // The same two numbers as kBackdropId and kTextLayerId.
    AI_Gui_AddDisplayId(text, 11);
    AI_Gui_AddDisplayId(text, 10);
    // Fade-out is attached under event 3, fade-in under event 0; each page gets fades of its own.
    for (const Fade& fade : {kAlphaOut, kAlphaIn})
    {
        AI_Gui_AddPageTransition(*page, MakeFade(object, fade), fade.event);
    }
    at.y += kTitleGap;
    // Leaves the position of the first line below the title for the item procedures.
    Set(self, mv_LinePos, at);
    Set(self, mi_StringNumber, title + 1);
}

void fn_PageAddFadableItem(ObjRef menus, std::int32_t* item, ObjRef owner, std::int32_t list)
{
    *item = -1;
    Procedure frame(menus, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = ObjectOf(owner);
    if (!self)
    {
        return;
    }
    const std::int32_t number = Get(self, mi_StringNumber);
    // Tested before anything is created, so a refused item leaves page, counters and line position
    // as they were.
    if (number > kLastString)
    {
        // The owner's text display holds 64 strings.
        Diag_Hook("Menus fn_PageAddFadableItem: Index of string too high");
        return;
    }
    *item = ScriptMenuMgr::CreateItem(object);
    Set(self, mi_LastItem, *item);
    // Goes to the page stored by the last fn_PageCreate. Neither the line position nor the item
    // count is changed here; fn_PageAddTogglableItem does both, and a caller using this directly
    // gets its next line at the same place.
    AI_Gui_AddItemToPage(Get(self, mi_Page), *item, list, 0);
    for (const Fade& fade : {kFocusIn, kFocusOut})
    {
        AI_Gui_AddItemTransition(*item, MakeFade(object, fade), fade.event);
    }
    const std::int32_t text = ScriptMenuMgr::CreateTextElement(object);
    Set(self, mi_LastText, text);
    AI_Gui_AddTextEntry(object, text, "",
                        Line(number, static_cast<std::uint16_t>(Get(self, mi_ItemStyle)), kDim, kBright,
                             Get(self, mv_LinePos), Get(self, mv_ItemOffset)));
    AI_Gui_SetItemTextElement(*item, text);
    Set(self, mi_StringNumber, number + 1);
}

void fn_PageAddTogglableItem(ObjRef menus, std::int32_t* item, ObjRef owner)
{
    *item = -1;
    Procedure frame(menus, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t count = Get(self, mi_ItemCount);
    // Checked before the item is created; without it an eleventh item would be written past the
    // end of mai_Items.
    if (count >= static_cast<std::int32_t>(kItems))
    {
        // The page's ring holds ten items.
        Diag_Hook("Menus fn_PageAddTogglableItem: Too much items used in page");
        return;
    }
    // Does the creating and the string numbering; this procedure adds the item to the ring and
    // moves the line.
    fn_PageAddFadableItem(frame.self(), item, owner, kNavigableList);
    // When the strings have run out, no ring cell, line step or count is used up.
    if (*item < 0)
    {
        return;
    }
    SetAt(self, mai_Items, count, *item);
    Set(self, mi_LastItem, *item);
    MATH_Vector at = Get(self, mv_LinePos);
    // The item already sits at the old position, so this sets the place of the next one: three
    // answers land at about 0.55, 0.617 and 0.683.
    at.y += Get(self, mf_LineStep);
    Set(self, mv_LinePos, at);
    Set(self, mi_ItemCount, count + 1);
}

void fn_ItemBindAction(ObjRef menus, std::int32_t* list, ObjRef owner, std::int32_t action, std::int32_t item)
{
    Procedure frame(menus, kModel);
    AI_Instance* self = frame.instance();
    *list = -1;
    if (!self)
    {
        return;
    }
    *list = ActionWithSound(ObjectOf(owner), action, Get(self, mi_SelectSound), Get(self, mi_TrigAccept), -1);
    // Added to what the item already has, so the up and down actions bound later by
    // fn_PageLinkItems stand beside it.
    AI_Gui_AddItemAction(item, *list);
}

void fn_PageLinkItems(ObjRef menus, ObjRef owner)
{
    Procedure frame(menus, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = ObjectOf(owner);
    const std::int32_t count = Get(self, mi_ItemCount);
    // A lone item would be linked to itself.
    if (count <= 1)
    {
        return;
    }
    const std::int32_t sound = Get(self, mi_MoveSound);
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kItems); ++i)
    {
        const std::int32_t b = GetAt(self, mai_Items, i);
        // The remainder closes the ring: with three items the last pass pairs item 2 with item 0.
        const std::int32_t c = GetAt(self, mai_Items, (i + 1) % count);
        // Each pass links one pair both ways, up on c moving to b and down on b moving to c. With
        // three items the first pass gives 1 up to 0 and 0 down to 1, the last gives 0 up to 2 and
        // 2 down to 0.
        AI_Gui_AddItemAction(c, ActionWithSound(object, ScriptMenuMgr::CreateItemAction(object, b), sound,
                                                Get(self, mi_TrigUpButton), Get(self, mi_TrigUpStick)));
        AI_Gui_AddItemAction(b, ActionWithSound(object, ScriptMenuMgr::CreateItemAction(object, c), sound,
                                                Get(self, mi_TrigDownButton), Get(self, mi_TrigDownStick)));
    }
}

int bhv_BuildPages()
{
    const ObjRef menus = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    const ObjRef owner = Resolved(kOwner);
    OBJ_GameObject* object = ObjectOf(owner);
    // Clears the owner's elements first, so that running the event again rebuilds the pages
    // instead of adding a second set.
    AI_Gui_RemoveElements(object);
    MakeTriggers(object, self);
    // Both sound actions are read from the block while the boxes are bound and linked, so they
    // must exist before the loop.
    Set(self, mi_MoveSound, AI_Gui_CreateSoundAction(object, Resolved(kMoveSound)));
    Set(self, mi_SelectSound, AI_Gui_CreateSoundAction(object, Resolved(kSelectSound)));
    AI_TextRef texts{};
    AI_Txt_MakeRef(kMenuTextsKey, 0, &texts);
    // Needed by fn_LoadMenuStrings right after and by the boxes' extra lines.
    Set(self, mt_MenuTexts, texts);
    fn_LoadMenuStrings(menus);
    MakeBackdrops(object);
    // Goes upwards from slot 0, which the running string number in BuildBox relies on.
    for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(std::size(kBoxes)); ++slot)
    {
        BuildBox(menus, owner, self, slot, kBoxes[slot]);
    }
    return kGoOn;
}

} // namespace scripts::Menus
