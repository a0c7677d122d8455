/*
 * Gives the framework its file access: a provider makes file objects, and MENU_ReadWholeFile takes
 * one through open, size, read and close to fill a buffer. One global holds the provider, made on
 * first use.
 */
#include "menu/menufile.h"

#include "platform/crtfile.h"
#include "platform/staticorder.h"

#include <cstdio>
#include <limits>

namespace
{
std::unique_ptr<MenuFileSystem> g_fileSystem PLAT_STATIC_STEP(PLAT_kStepMenuGlue);
PLAT_STATIC_MARK(g_fileSystemMark, PLAT_kStepMenuGlue);
} // namespace

MenuStdioFile::~MenuStdioFile()
{
    Close();
}

bool MenuStdioFile::Open(const std::string& path)
{
    Close();
    m_file = crt_fopen(path.c_str(), "rb");
    if (!m_file)
        return false;
    crt_fseek(m_file, 0, SEEK_SET);
    return true;
}

void MenuStdioFile::Close()
{
    if (m_file)
        crt_fclose(m_file);
    // Clearing the pointer lets the destructor call Close again after an explicit one.
    m_file = nullptr;
}

std::size_t MenuStdioFile::Read(void* buffer, std::size_t size)
{
    if (!m_file)
        return 0;
    // Asks for one block of the full size, so a short read counts as 0.
    return crt_fread(buffer, size, 1, m_file);
}

int64_t MenuStdioFile::GetSize()
{
    if (!m_file || crt_fseek(m_file, 0, SEEK_END) != 0)
        return -1;
    const int64_t size = crt_ftell(m_file);
    // Rewinds, so the next Read starts at the first byte.
    crt_fseek(m_file, 0, SEEK_SET);
    return size;
}

std::unique_ptr<MenuFile> MenuFileSystem::CreateFile()
{
    return std::make_unique<MenuStdioFile>();
}

MenuFileSystem* MENU_GetFileSystem()
{
    if (!g_fileSystem)
        g_fileSystem = std::make_unique<MenuFileSystem>();
    return g_fileSystem.get();
}

void MENU_SetFileSystem(MenuFileSystem* fileSystem)
{
    g_fileSystem.reset(fileSystem);
}

bool MENU_ReadWholeFile(const std::string& path, std::vector<char>& contents)
{
    contents.clear();
    std::unique_ptr<MenuFile> file = MENU_GetFileSystem()->CreateFile();
    if (!file || !file->Open(path))
        return false;
    const int64_t size = file->GetSize();
    if (size < 0 || size >= std::numeric_limits<int32_t>::max())
        return false;
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    // An empty file skips the read, since a block size of 0 would count as 0 blocks, and yields a
    // single zero byte.
    if (size > 0 && file->Read(buffer.data(), static_cast<std::size_t>(size)) != 1)
        return false;
    file->Close();
    // Filled only on success; after a failure the caller's buffer is empty.
    contents = std::move(buffer);
    return true;
}
