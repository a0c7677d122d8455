// The lock of the state that the mixing tick reads while the main thread may change it (the data
// directories and the table of contents): taken innermost, never held across a call out, so a tick that
// holds the tool mutex never waits on the sound mutex through it.
#pragma once

class SndDirectoryLock
{
public:
    SndDirectoryLock();
    ~SndDirectoryLock();
    SndDirectoryLock(const SndDirectoryLock&) = delete;
    SndDirectoryLock& operator=(const SndDirectoryLock&) = delete;
};
