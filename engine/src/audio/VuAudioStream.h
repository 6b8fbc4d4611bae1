#pragma once

// A source of PCM data for a streaming buffer. The implementer owns its own
// lifetime; the audio engine only asks it for bytes.
class VuAudioStream
{
public:
    // Writes at most bytes bytes into buffer and returns how many it wrote;
    // 0 means there is no more data.
    virtual int getData(void* buffer, int bytes) = 0;

protected:
    ~VuAudioStream() {}
};
