/*
 * Loads the sound project from its ".SP0" file, shares its contents out among the settings store,
 * the table loaders, the table of contents and the renderer, then starts the map or bank scheme.
 * One ProjectLoad object runs the stages in a fixed order, each relying on what the earlier ones
 * read or checked, and its destructor gives back the file and the data block wherever the run
 * stops. The header, load mode and initialised flag stay in g_project, where the unload, the
 * language reload and the small queries find them. The load, unload, reload and name lookup take
 * the sound lock; the table release and the plain queries do not.
 */
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbankscheme.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndfilename.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndtoc.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndfile.h"
#include "Extern/Kelm/private/engine/common/src/maps/sndeventnames.h"
#include "Extern/Kelm/private/engine/common/src/maps/sndmapscheme.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndrolloff.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

#include <array>
#include <cstring>

namespace
{
// The two limits act together: with the four characters of the extension, a name of 29 to 36
// characters passes the first test and fails the second.
constexpr std::size_t kNameLimit = 36;
constexpr std::size_t kFileNameLimit = 32;
constexpr std::uint32_t kNameLength = 32;

struct Project
{
    std::array<std::uint8_t, SND_kProjectHeaderSize> header;
    char name[kNameLimit + 1];
    std::int32_t loadMode;
    bool initialised;
};

Project g_project{{}, {}, -1, false};

// What the renderer is given: its data kind and the two blocks bound when the kind is 2.
struct RendererData
{
    std::uint32_t kind;
    const std::uint8_t* blocks[2];
};

// Header words by byte offset.
namespace word
{
constexpr std::size_t kVersion = 0;
constexpr std::size_t kNameLength = 4;
constexpr std::size_t kLoadType = 8;
constexpr std::size_t kLocalised = 16;
constexpr std::size_t kDataOffset = 56;
constexpr std::size_t kDataSize = 60;
// From here to kBankSets each word starts a pair: the table's offset in the data block, then its
// entry count four bytes later.
constexpr std::size_t kReverbs = 68;
constexpr std::size_t kOcclusions = 76;
constexpr std::size_t kChannels = 84;
constexpr std::size_t kTextures = 92;
constexpr std::size_t kBankSets = 100;
constexpr std::size_t kTocPresent = 108;
constexpr std::size_t kTocOffset = 112;
constexpr std::size_t kRendererKind = 116;
constexpr std::size_t kRendererPairs = 120;
constexpr std::size_t kRollOff = 184;
constexpr std::size_t kEventNames = 200;
} // namespace word

// Copies the bytes because the header is a byte array with no promise of word alignment. The
// offset must not exceed 200, the last whole word of the 204 bytes.
std::uint32_t Word(std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, g_project.header.data() + at, sizeof value);
    return value;
}

std::uint32_t StoredWord(const std::uint8_t* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The range is half open: the word at last is kept.
void ClearWords(std::size_t first, std::size_t last)
{
    std::memset(g_project.header.data() + first, 0, last - first);
}

// A table of count entries of `size` bytes at `offset` lies within the data block.
bool Inside(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t blockSize)
{
    // Testing the offset first keeps the subtraction from wrapping, and the 64-bit product does
    // not overflow for a 32-bit count of small entries. In a block of 100 bytes, two entries of 8
    // fit at offset 84 but not at 90, where only 10 bytes are left.
    return offset <= blockSize && count * size <= blockSize - offset;
}

struct Table
{
    std::size_t word;
    std::size_t entrySize;
};

constexpr Table kTables[] = {{word::kReverbs, SND_kReverbEntrySize},
                             {word::kOcclusions, SND_kOcclusionEntrySize},
                             {word::kChannels, SND_kMttChannelEntrySize},
                             {word::kTextures, SND_kSoundTextureEntrySize},
                             {word::kBankSets, SND_kStoredBankSetSize}};

class ProjectLoad
{
public:
    // Runs after success and failure alike, so a stage that fails just returns false and leaves
    // its file and block to this. After a full success the file is already closed and only the
    // block remains.
    ~ProjectLoad()
    {
        if (data_ != nullptr)
        {
            SND_fn_vFreeSnd(data_);
        }
        if (file_ != SND_kInvalidFileHandle)
        {
            SND_fn_vCloseFileSnd(file_);
        }
    }

    bool Run(const char* name);

private:
    // Returns false so that a stage can report and stop in one statement.
    bool Fail(std::int32_t code, const char* text)
    {
        SND_fn_vDisplayError(code, text);
        return false;
    }
    bool Corrupted() { return Fail(13, "ERROR: Error reading, project file is corrupted."); }

    bool Open(const char* name);
    bool ReadHeader();
    bool ReadData();
    bool Bind();
    bool HandOver();
    bool StartScheme();

    // The table at its header pair, or null when it has no entries or there is no data block.
    const std::uint8_t* Address(std::size_t pair) const
    {
        return Word(pair + 4) != 0 && data_ != nullptr ? data_ + Word(pair) : nullptr;
    }

    SndFileHandle* file_ = SND_kInvalidFileHandle;
    std::uint8_t* data_ = nullptr;
    std::uint32_t dataSize_ = 0;
    RendererData renderer_{};
};

bool ProjectLoad::Run(const char* name)
{
    // The chain stops at the first stage that returns false, so a stage may take the work of those
    // before it as done.
    return Open(name) && ReadHeader() && ReadData() && Bind() && HandOver() && StartScheme();
}

bool ProjectLoad::Open(const char* name)
{
    // The length is tested before any copy: 36 characters and the terminator exactly fill the 37
    // bytes of the stored name.
    if (name == nullptr || std::strlen(name) > kNameLimit)
    {
        return Fail(12, "ERROR: Project name length is too long.");
    }
    // The name is replaced before the file is looked for, so it changes even when the load fails
    // later.
    std::memset(g_project.name, 0, sizeof g_project.name);
    std::memcpy(g_project.name, name, std::strlen(name));
    // The renderer names the event name table after it.
    if (RDSound3D* renderer = SND_GetRenderer())
    {
        SND_fn_vStrncpy(renderer->projectName, name, sizeof renderer->projectName);
    }
    // The longest name needs 36 + 4 + 1 = 41 of these 44 bytes, so the extension can be appended
    // before the file name limit is tested.
    char fileName[kNameLimit + 8];
    std::memcpy(fileName, name, std::strlen(name) + 1);
    std::strcat(fileName, ".SP0");
    if (std::strlen(fileName) > kFileNameLimit)
    {
        return Fail(8, "ERROR: Filename is too long.");
    }
    char path[SND_kDirectorySize];
    SND_fn_vResolveInMasterDirectory(fileName, path, sizeof path);
    // An empty path is not handed to the open call; it ends in the same error as a failed open.
    file_ = path[0] != 0 ? SND_fn_hOpenFileReadSnd(path) : SND_kInvalidFileHandle;
    if (file_ == SND_kInvalidFileHandle)
    {
        return Fail(12, "ERROR: Cannot open project file.");
    }
    return true;
}

bool ProjectLoad::ReadHeader()
{
    // The read goes straight into the shared header, so the words of an earlier project are lost
    // from here on, whatever the later checks say.
    if (SND_fn_ulReadFileSnd(file_, SND_kProjectHeaderSize, g_project.header.data()) != SND_kProjectHeaderSize)
    {
        return Corrupted();
    }
    if (Word(word::kVersion) != SND_kProjectVersion)
    {
        return Fail(13, "ERROR: Obsolete project file; KELM's version and project's version doesn't match.");
    }
    if (Word(word::kNameLength) != kNameLength)
    {
        return Fail(13,
                    "ERROR: Obsolete project file; KELM's name length and project's name length doesn't match.");
    }
    return true;
}

bool ProjectLoad::ReadData()
{
    const std::uint32_t offset = Word(word::kDataOffset);
    dataSize_ = Word(word::kDataSize);
    // The block must lie in the file before it is allocated: a size word of 4 GB would exhaust memory.
    const std::uint64_t fileSize = SND_fn_ulSeekFileSnd(file_, 0, 2);
    // The sum is made in 64 bits: an offset of 0xFFFFFFF0 with a size of 0x20 would wrap to 0x10
    // in 32 bits and pass.
    if (std::uint64_t{offset} + dataSize_ > fileSize)
    {
        return Corrupted();
    }
    if (SND_fn_ulSeekFileSnd(file_, static_cast<std::int32_t>(offset), 0) != offset)
    {
        return Fail(13, "ERROR: Error seeking, project file is corrupted.");
    }
    if (Word(word::kLocalised) != 0 && SND_fn_szGetCurrentLangDirectory()[0] == 0)
    {
        return Fail(13, "ERROR: This project is localised and you have not set any language.");
    }
    if (dataSize_ != 0)
    {
        data_ = static_cast<std::uint8_t*>(SND_fn_pvMallocSnd(dataSize_));
        if (SND_fn_ulReadFileSnd(file_, dataSize_, data_) != dataSize_)
        {
            return Corrupted();
        }
    }
    return true;
}

bool ProjectLoad::Bind()
{
    // HandOver turns these offsets into addresses without testing them again, so each table must
    // be proved to lie in the block here. Without a block the test is skipped, and the table of
    // contents check below ends the load.
    for (const Table& table : kTables)
    {
        if (data_ != nullptr && !Inside(Word(table.word), Word(table.word + 4), table.entrySize, dataSize_))
        {
            return Corrupted();
        }
    }
    if (const std::uint8_t* sets = Address(word::kBankSets))
    {
        for (std::uint32_t i = 0; i < Word(word::kBankSets + 4); ++i)
        {
            // Each bank set has a member table of its own, with its offset at 40 and its count at
            // 44, measured from the start of the data block. A count of zero leaves the offset
            // unchecked.
            const std::uint8_t* set = sets + SND_kStoredBankSetSize * i;
            if (StoredWord(set + 44) != 0 &&
                !Inside(StoredWord(set + 40), StoredWord(set + 44), SND_kStoredBankSetMemberSize, dataSize_))
            {
                return Corrupted();
            }
        }
    }
    if (Word(word::kTocPresent) == 0)
    {
        return Fail(13, "ERROR: Error reading, Size of SndToc is 0.");
    }
    // The table of contents lives in the data block: without one, or past its end, the file is damaged.
    if (data_ == nullptr || Word(word::kTocOffset) > dataSize_)
    {
        return Corrupted();
    }
    renderer_.kind = Word(word::kRendererKind);
    // The kind is part of the loop condition, so for other kinds both block pointers stay null.
    // The pairs are at 120 and 128; a zero second word also leaves its pointer null.
    for (std::size_t i = 0; renderer_.kind == 2 && i < 2; ++i)
    {
        const std::size_t pair = word::kRendererPairs + 8 * i;
        if (Word(pair + 4) != 0)
        {
            if (Word(pair) >= dataSize_)
            {
                return Corrupted();
            }
            renderer_.blocks[i] = data_ + Word(pair);
        }
    }
    return true;
}

// Passes everything on while the data block is still alive. The block is freed when the load
// object goes, so a receiver must copy whatever it wants to keep. The table addresses are worked
// out from header words that are cleared further down, so this order matters.
bool ProjectLoad::HandOver()
{
    SND_fn_vSetProjectSetting(SND_kSettingStreamTime, Word(SND_kSettingStreamTime));
    SND_fn_vLoadReverbTable(Address(word::kReverbs), Word(word::kReverbs + 4));
    SND_fn_vLoadOcclusionTable(Address(word::kOcclusions), Word(word::kOcclusions + 4));
    SND_fn_vLoadMttChannelTable(Address(word::kChannels), Word(word::kChannels + 4));
    SND_fn_vLoadSoundTextureTable(Address(word::kTextures), Word(word::kTextures + 4));
    // The block's start goes along because the member offsets inside the sets count from it.
    SND_fn_vLoadBankSets(Address(word::kBankSets), Word(word::kBankSets + 4), data_);
    const std::uint32_t tocOffset = Word(word::kTocOffset);
    // The length is what remains after the offset: a block of 1000 bytes with the table at 300
    // passes 700. Bind has refused offsets beyond the block, so the subtraction cannot wrap.
    if (!SND_LoadSndToc(data_ + tocOffset, dataSize_ - tocOffset))
    {
        return Corrupted();
    }
    for (const std::int32_t setting : {32, 36, 40, 44, 48, 52, 28, 24, 20})
    {
        SND_fn_vSetProjectSetting(setting, Word(static_cast<std::size_t>(setting)));
    }
    if (!SND_fn_bSetRendererProjectSettingsSnd(&renderer_))
    {
        return false;
    }
    // The two calls wipe bytes 68 to 115, the table pairs and the table of contents words, which
    // describe a block about to be freed. The localised word at 16 and the defaults from 136 on
    // are outside the range and stay readable.
    ClearWords(word::kReverbs, word::kTocPresent);
    ClearWords(word::kTocPresent, word::kRendererKind);
    // Twelve words, 136 to 180: six times followed by their six second words.
    for (std::int32_t setting = SND_kSettingDefaultsFirst; setting < SND_kSettingDefaultsFirst + 48; setting += 4)
    {
        SND_fn_vSetProjectSetting(setting, Word(static_cast<std::size_t>(setting)));
    }
    float rollOff[4];
    for (std::size_t i = 0; i < 4; ++i)
    {
        // The words are 16.16 fixed point, so 98304 becomes 1.5. In the last three, a raw -1 is a
        // marker and is passed on as -1.0 instead of -1/65536; the first word is always scaled.
        const auto value = static_cast<std::int32_t>(Word(word::kRollOff + 4 * i));
        rollOff[i] = i > 0 && value == -1 ? -1.0f : static_cast<float>(value) / 65536.0f;
    }
    SND_fn_vSetDefaultSoundRollOff(rollOff);
    SND_fn_vSetProjectSetting(SND_kSettingEventNames, Word(word::kEventNames));
    return true;
}

bool ProjectLoad::StartScheme()
{
    // The stored tag is eight bytes and need not end in a zero; the ninth byte supplies the
    // terminator.
    char loadType[9] = {};
    std::memcpy(loadType, g_project.header.data() + word::kLoadType, 8);
    bool started = false;
    if (SND_fn_lStriCmp(loadType, "MAP ") == 0)
    {
        // The mode is stored before the scheme starts, so code run by that start already sees it.
        // A tag that matches neither name leaves the mode alone and fails the load.
        g_project.loadMode = SND_kLoadModeMaps;
        started = SND_fn_bInitMapSchemeSnd() != 0;
    }
    else if (SND_fn_lStriCmp(loadType, "BANK") == 0)
    {
        g_project.loadMode = SND_kLoadModeBanks;
        started = SND_fn_bInitBankSchemeSnd() != 0;
    }
    if (!started)
    {
        return false;
    }
    SND_fn_vCloseFileSnd(file_);
    // Resetting the handle keeps the destructor from closing the file a second time.
    file_ = SND_kInvalidFileHandle;
    return SND_GetManager().RefreshVoiceLimits() == 1;
}
} // namespace

extern "C" std::int32_t SND_fn_bLoadProjectSnd(const char* name)
{
    SND_M_LOCK_SOUND();
    bool loaded = false;
    {
        // The inner scope ends the load object here, so the block is freed and the file closed
        // before the outcome is handled.
        ProjectLoad load;
        loaded = load.Run(name);
    }
    if (!loaded)
    {
        SND_fn_vDisplayError(8, "ERROR: Cannot initialize project.");
        // A failure can come before HandOver has cleared its words or after the table of contents
        // was loaded, so both are undone here for every case.
        g_project.initialised = false;
        ClearWords(word::kReverbs, word::kTocPresent);
        ClearWords(word::kTocPresent, word::kRendererKind);
        SND_fn_vFreeSndToc();
        return 0;
    }
    g_project.initialised = true;
    return 1;
}

// Does nothing without an initialised project, yet still returns 1. The unload must therefore call
// it while the flag is up.
extern "C" std::int32_t SND_fn_bReleaseProjectTables()
{
    if (g_project.initialised)
    {
        SND_FreeProjectTables();
        SND_fn_vFreeBankSets();
    }
    return 1;
}

extern "C" std::int32_t SND_fn_bUnLoadProjectSnd()
{
    SND_M_LOCK_SOUND();
    if (!g_project.initialised)
    {
        return 0;
    }
    const bool unloaded = g_project.loadMode == SND_kLoadModeMaps ? SND_fn_bUnLoadMapSchemeSnd() != 0
                                                                   : SND_fn_bUnLoadBankSchemeSnd() != 0;
    // The tables are released only if the scheme unloaded. The flag and the table of contents go
    // in either case, so a second unload returns 0.
    const bool released = unloaded && SND_fn_bReleaseProjectTables() != 0;
    g_project.initialised = false;
    SND_fn_vFreeSndToc();
    return released ? 1 : 0;
}

// Chooses the reload that matches how the data was loaded: maps, bank sets under bank scheme 2, or
// single banks. A project that is not localised has nothing to reload.
extern "C" void SND_fn_vReloadLocalisedDataSnd()
{
    SND_M_LOCK_SOUND();
    if (!g_project.initialised || Word(word::kLocalised) == 0)
    {
        return;
    }
    if (g_project.loadMode == SND_kLoadModeMaps)
    {
        SND_fn_vReloadLocalisedMaps();
    }
    else if (SND_GetBankScheme() == 2)
    {
        SND_fn_bReloadAllBankSets();
    }
    else
    {
        SND_fn_bReloadAllBanks();
    }
}

extern "C" std::uint32_t SND_fn_ulGetEditorIdFromSoundEventName(const char* name)
{
    SND_M_LOCK_SOUND();
    if (!SND_fn_bGetEventNamesInBinary())
    {
        SND_fn_vDisplayErrorEx(8, "ERROR: Check if you forget to enable the support of event name in binary !", 3);
        return 0xFFFFFFFFu;
    }
    // A missing converter or a null name falls through to the report and 0xFFFFFFFF; otherwise the
    // converter's answer is returned as it is.
    if (CEventNameConverter* converter = SND_GetEventNameConverter(); converter != nullptr && name != nullptr)
    {
        return converter->GetEditorId(name);
    }
    SND_fn_vDisplayErrorEx(8, "ERROR: Cannot find the following event in the *.et? table!", 3);
    return 0xFFFFFFFFu;
}

bool SND_IsProjectInitialised()
{
    return g_project.initialised;
}

bool SND_IsProjectLocalised()
{
    // The flag is tested first because a failed load leaves its localised word in the header.
    return g_project.initialised && Word(word::kLocalised) != 0;
}

std::int32_t SND_GetProjectLoadMode()
{
    return g_project.loadMode;
}

// Points into the shared state, so the text changes with the next load that gets past the name
// length test.
const char* SND_GetProjectLoadName()
{
    return g_project.name;
}
