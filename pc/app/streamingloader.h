// The world streaming loader as the video side reaches it: its load-allowed flag, whether it is idle, and a
// turn for it, which only the main thread gives. The game's is the world's loader (none when worlds do not
// stream); a test puts a double in its place.
#pragma once

class StreamingLoader
{
public:
    virtual ~StreamingLoader() = default;
    virtual void SetLoadAllowed(bool allowed) = 0;
    virtual bool IsIdle() const = 0;
    // Main thread: one time slice for the loader when it has work.
    virtual void Resume() = 0;
};

// The loader in place; null when there is none.
StreamingLoader* APP_StreamingLoader();
// Puts the loader in place of the world's, until called again with null.
void APP_SetStreamingLoader(StreamingLoader* loader);
