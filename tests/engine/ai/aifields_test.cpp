// Field natives: vector components and message fields stay assignable, custom data fields are pushed by
// address.
#include "engine/ai/aicustomdata.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aifields.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <tuple>

using namespace tvm_tools;

namespace aifields_test
{
// Assembles small script functions that select a field of a value, runs them and checks where the
// top stack entry points. A field must lead back into the variable or record it came from, because
// an assignment writes through that address. The vector and message tests therefore compare with
// the instance's live memory, and the custom data tests with the object's own record. The last
// test calls the C++ reader directly, without a script.
class FieldTest : public AiTest
{
};

TEST_F(FieldTest, AVectorComponentAssignmentChangesOnlyThatComponent)
{
    AiVariablesFile vars;
    // Three distinct floats, so that a write to the wrong component cannot go unnoticed. Field 513
    // picks the middle one.
    vars.variables = {AiScalar("v", 37, {FloatWord(1), FloatWord(2), FloatWord(3)})};
    AI_Function* f = Function(AiAssembler(AiVariableMap(vars)).Var("v").Field(513).Float(9).Op("=").Finish());
    AI_Instance* instance = Instance(vars, {f});
    Run(f, instance);
    float v[3];
    std::memcpy(v, instance->live, 12);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 9.0f);
    EXPECT_EQ(v[2], 3.0f);
}

TEST_F(FieldTest, MessageSenderAndObjectAreObjects)
{
    AI_Message message{};
    // These words are no real objects; the test just compares them.
    message.sender = 0x1111;
    message.object = 0x2222;
    message.i1 = 77;
    // 13 words are 52 bytes, which must be enough to hold the whole message copied in below.
    std::vector<std::uint32_t> words(13);
    std::memcpy(words.data(), &message, sizeof message);
    AiVariablesFile vars;
    vars.variables = {AiScalar("m", 41, words)};
    for (auto [id, type, word] :
         {std::tuple{515, AI_kTypeObject, 0x1111u}, {521, AI_kTypeObject, 0x2222u}, {522, AI_kTypeInt, 77u}})
    {
        SCOPED_TRACE(id);
        AI_Function* f =
            Function(AiAssembler(AiVariableMap(vars)).Var("m").Field(static_cast<std::uint16_t>(id)).Finish());
        AI_Instance* instance = Instance(vars, {f});
        Run(f, instance);
        EXPECT_EQ(Top().type, type);
        EXPECT_EQ(static_cast<std::uint32_t>(TopInt()), word);
        // The address has to lie in the live variable itself, at byte 0, 4 or 40; a copy would
        // have the right value but lose any assignment.
        EXPECT_EQ(Top().address, instance->live + (id == 515 ? 0 : id == 521 ? 4 : 40)) << "still assignable";
    }
}

TEST_F(FieldTest, CustomDataFieldsArePushedByAddress)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    // Changing the flags through this call also creates the custom data record, which the next
    // line relies on.
    OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_CUSTOM_DATA, OBJ_CURRENT_FLAGS);
    ASSERT_NE(object->extended->customData, nullptr);
    auto* data = reinterpret_cast<std::uint8_t*>(object->extended->customData);
    // Each row is a field number and its byte offset in the record. The offsets do not simply rise
    // with the numbers: 563 is at 84, 564 at 76.
    const std::pair<int, std::size_t> rows[] = {{550, 0},  {551, 4},  {552, 8},  {553, 12}, {554, 16},
                                                {555, 20}, {556, 32}, {557, 44}, {558, 48}, {559, 52},
                                                {560, 56}, {561, 60}, {562, 68}, {563, 84}, {564, 76}};
    for (const auto& [id, offset] : rows)
    {
        SCOPED_TRACE(id);
        AiAssembler field;
        field.Constant(40, ADDR32_FromPtr(object)).Field(static_cast<std::uint16_t>(id));
        AI_Function* f = FunctionNamingRecords(field.Finish());
        Run(f, nullptr);
        EXPECT_EQ(Top().address, data + offset);
    }
    AiAssembler write;
    // Field 563 is offset 84 in the table above, and the write must arrive in integer3.
    write.Constant(40, ADDR32_FromPtr(object)).Field(563).Int(5).Op("=");
    AI_Function* assign = FunctionNamingRecords(write.Finish());
    Run(assign, nullptr);
    EXPECT_EQ(object->extended->customData->integer3, 5);

    OBJ_GameObject* bare = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    AiAssembler missing;
    // This object has extended data but no custom data record. No value is checked: the assignment
    // just has to run through without one.
    missing.Constant(40, ADDR32_FromPtr(bare)).Field(563).Int(5).Op("=");
    AI_Function* scratch = FunctionNamingRecords(missing.Finish());
    Run(scratch, nullptr);
    OBJ_GameObject_Remove(object, 0);
    OBJ_GameObject_Remove(bare, 0);
}
TEST_F(FieldTest, TheCustomDataReaderAnswersOnlyAnObjectThatCarriesTheRecord)
{
    OBJ_GameObject* carrier = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    OBJ_ChangeIdentityFlags(carrier, carrier->identityFlags | OBJ_ID_CUSTOM_DATA, OBJ_CURRENT_FLAGS);
    OBJ_GameObject* extendedOnly = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    OBJ_GameObject* bare = OBJ_GameObject_Create(0);
    ASSERT_NE(carrier->extended->customData, nullptr);
    // The carrier has both the extended data and the flag; the next two objects lack one or both.
    EXPECT_EQ(AI_Obj_GetCustomData(carrier), carrier->extended->customData);
    EXPECT_EQ(AI_Obj_GetCustomData(extendedOnly), nullptr) << "no custom-data flag";
    EXPECT_EQ(AI_Obj_GetCustomData(bare), nullptr) << "no extended data";
    EXPECT_EQ(AI_Obj_GetCustomData(nullptr), nullptr);
    for (OBJ_GameObject* object : {carrier, extendedOnly, bare})
    {
        OBJ_GameObject_Remove(object, 0);
    }
}

} // namespace aifields_test
