// The lock of the project state that the mixing tick reads while the main thread may change it (the data
// directories, the table of contents, the MultiTrack channels): taken innermost, never held across a call
// out, so a tick that holds the tool mutex never waits on the sound mutex through it.
#pragma once

class SndSharedStateLock
{
public:
    SndSharedStateLock();
    ~SndSharedStateLock();
    SndSharedStateLock(const SndSharedStateLock&) = delete;
    SndSharedStateLock& operator=(const SndSharedStateLock&) = delete;
};
