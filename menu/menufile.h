// The framework reads every file through a replaceable file-system provider; the default file uses the
// platform's C-runtime streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CRT_FILE;

class MenuFile
{
public:
    MenuFile() = default;
    MenuFile(const MenuFile&) = delete;
    MenuFile& operator=(const MenuFile&) = delete;
    virtual ~MenuFile() = default;

    virtual bool Open(const std::string& path) = 0;
    virtual void Close() = 0;
    // Count of whole blocks of the size read (0 or 1).
    virtual std::size_t Read(void* buffer, std::size_t size) = 0;
    // Size in bytes; negative when it cannot be found.
    virtual int64_t GetSize() = 0;
};

class MenuStdioFile : public MenuFile
{
public:
    ~MenuStdioFile() override;
    bool Open(const std::string& path) override;
    void Close() override;
    std::size_t Read(void* buffer, std::size_t size) override;
    int64_t GetSize() override;

private:
    CRT_FILE* m_file = nullptr;
};

class MenuFileSystem
{
public:
    virtual ~MenuFileSystem() = default;
    virtual std::unique_ptr<MenuFile> CreateFile();
};

MenuFileSystem* MENU_GetFileSystem();
// The framework takes ownership; NULL destroys the current provider.
void MENU_SetFileSystem(MenuFileSystem* fileSystem);

// Reads a whole file into a buffer of size + 1 bytes ending in a zero byte. Refuses a size that is negative
// or past the XML reader's signed 32-bit offsets, and a read that delivers less than the size.
bool MENU_ReadWholeFile(const std::string& path, std::vector<char>& contents);
