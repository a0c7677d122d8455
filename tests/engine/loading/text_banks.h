// Text banks as the loader holds them once read: each bank's texts in one block, entered in the loader's
// address map at its key's archive position, where the text natives look them up. The scope opens an
// archive holding one small item per bank and closes it, with the loader's maps, when it ends.
#pragma once

#include "tests/support/temp_dir.h"

#include <cstdint>
#include <string>
#include <vector>

struct TextBank
{
    std::uint32_t key;
    std::vector<std::string> texts;
};

class TextBanksScope
{
public:
    // At most 8 banks of 128 texts and 4096 bytes each: more fails the test.
    explicit TextBanksScope(const std::vector<TextBank>& banks);
    ~TextBanksScope();
    TextBanksScope(const TextBanksScope&) = delete;
    TextBanksScope& operator=(const TextBanksScope&) = delete;

    // The bank's text as its block holds it.
    const char* StoredText(std::size_t bank, std::uint32_t index) const;
    // Shortens the bank, as one holding fewer texts would be.
    void SetCount(std::size_t bank, std::uint32_t count);

private:
    TempDir m_dir;
};
