/*
 * Checks for the data files, opens the named archive and reads the engine's archive by offset; the
 * error hook is set before NFA_Open so that failures while opening already reach the shell.
 */
#include "pc/app/shell.h"

#include "Extern/Base/common/src/base/filemanager.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/nfa.h"
#include "pc/app/errorcode.h"
#include "pc/app/shellstate.h"

void APP_OpenDataArchives()
{
    FileManager* files = FileManager::GetInstance();
    if (!files->FileExists("TVMData.BF"))
    {
        APP_SetErrorCode(APP_ERROR_ARCHIVE_OPEN);
        return;
    }
    // One missing file of the four is enough to clear archiveOnly.
    for (const char* name : {"Sound/Sound.BIG", "Sound/Sound.FAT", "Sound/SoundLocal.BIG", "Sound/SoundLocal.FAT"})
    {
        if (!files->FileExists(name))
        {
            APP_Shell().archiveOnly = 0;
        }
    }
    // The archive reports its failures as the shell's error codes.
    NFA_SetErrorCodeHook(&APP_SetErrorCode);
    APP_Shell().namedArchive = NFA_Open(APP_DATA_ARCHIVE, true);
}

bool APP_ReadEngineArchive(std::uint32_t offset, void* buffer, std::uint32_t length)
{
    // An empty read succeeds without touching the archive, whatever the offset.
    return length == 0 || BIG_ReadAt(offset, buffer, length);
}
