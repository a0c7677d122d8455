// The engine archive seen through the file services: the file opened through the file manager and its
// asynchronous read stream (read-ahead 0x300000 bytes), over which speed mode streams a bin.
#pragma once

#include <cstdint>

// Creates the engine's asynchronous reader over the device of the "/exedir/" root. Engine initialisation.
void LOA_InitAsyncReader();

// Opens the archive through the file manager and creates its stream; throws the file manager's
// exceptions (cvn::FileNotFoundException for a missing file). Without an asynchronous reader the archive
// has no stream and speed mode stays off.
void BIG_OpenAsyncStream(const char* path);
void BIG_CloseAsyncStream();

// Opens the stream on a byte range of the archive; false when the archive has no stream.
bool BIG_StartStreaming(std::uint64_t offset, std::uint32_t size);
void BIG_StopStreaming();
// Copies what has arrived of the range, at most most bytes, and asks for more. stuck becomes true when
// the range can deliver nothing more: it is finished, or its reads failed.
std::uint32_t BIG_ReadStreamed(void* destination, std::uint32_t most, bool* stuck);
// Sleeps until more of the range may have arrived (or it can deliver nothing more).
void BIG_WaitStreamed();
