// The node assembler: builds the stored form of an AI function's nodes (control-node ids, type ids,
// operator and native ids, never table positions) with the data block of its string constants. Jumps
// name labels and get relative operands; Finish appends the end node.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tvm_tools
{

struct AiNode
{
    uint32_t operand = 0;
    int16_t field = 0;
    uint8_t flags = 0;
    uint8_t kind = 0;
};

struct AiNodes
{
    std::vector<AiNode> nodes;
    std::vector<uint8_t> data;
};

// Where a named instance variable lies and its type.
struct AiVarInfo
{
    uint32_t offset = 0;
    uint16_t typeId = 0;
};

class AiAssembler
{
public:
    explicit AiAssembler(std::map<std::string, AiVarInfo> variables = {});

    AiAssembler& Constant(uint16_t typeId, uint32_t operand);
    AiAssembler& Int(int32_t value);
    AiAssembler& Float(float value);
    AiAssembler& Bool(bool value);
    // Its text goes into the data block; the operand is its offset there.
    AiAssembler& String(const std::string& text);
    AiAssembler& Ref(uint16_t typeId, uint32_t key);
    AiAssembler& Local(uint32_t offset, uint16_t typeId);
    AiAssembler& LocalArray(uint32_t offset, uint16_t typeId, int dims);
    AiAssembler& Var(uint32_t offset, uint16_t typeId);
    // Throws std::invalid_argument for a name the variables do not hold.
    AiAssembler& Var(const std::string& name);
    AiAssembler& VarArray(const std::string& name, int dims);
    AiAssembler& Text(uint32_t key, int16_t index);
    AiAssembler& Op(uint16_t id);
    // "+", "-", "*", "/", "=", "+=", "==", "<" ... ; throws std::invalid_argument for another symbol.
    AiAssembler& Op(const std::string& symbol);
    AiAssembler& Native(uint16_t id);
    AiAssembler& Field(uint16_t id);
    AiAssembler& Label(const std::string& name);
    // A jump operator (2053, 2300 to 2306) to a label.
    AiAssembler& Jump(uint16_t op, const std::string& label);
    // A dynamic call (kind 27) of the function id; its arguments follow, then ArgsEnd (kind 16).
    AiAssembler& Call(uint16_t dynId);
    AiAssembler& ArgsEnd();
    // A dynamic function's body (kind 28) for the id, closed by BodyEnd (kind 29).
    AiAssembler& Body(uint16_t dynId);
    AiAssembler& BodyEnd();
    AiAssembler& List(uint32_t offset);
    AiAssembler& EventValue(uint16_t typeId);
    AiAssembler& Raw(uint32_t operand, int16_t field, uint8_t flags, uint8_t kind);

    // The nodes with the end node; throws std::invalid_argument for an unknown label.
    AiNodes Finish() const;

private:
    AiAssembler& Add(uint32_t operand, int16_t field, uint8_t kind);

    std::map<std::string, AiVarInfo> m_variables;
    AiNodes m_out;
    std::map<std::string, size_t> m_labels;
    std::vector<std::pair<size_t, std::string>> m_jumps;
};

uint16_t AiOperatorId(const std::string& symbol);

} // namespace tvm_tools
