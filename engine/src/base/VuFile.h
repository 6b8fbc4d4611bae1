#pragma once

// A thin object over a POSIX file descriptor with sized and positioned
// reads and writes.
class VuFile
{
public:
    enum Mode
    {
        READ = 0,
        READ_WRITE = 1 // created when missing; any non-zero mode acts as this
    };

    VuFile();
    VuFile(char const* path, Mode mode);
    virtual ~VuFile();

    VuFile(VuFile const&) = delete;
    VuFile& operator=(VuFile const&) = delete;

    virtual bool open(char const* path, Mode mode);
    virtual void close();
    virtual long long getSize();
    virtual void truncate();
    virtual void grow(long long size);
    virtual long read(void* buffer, unsigned long size);
    virtual long write(void const* data, unsigned long size);
    virtual long read(long long offset, void* buffer, unsigned long size);
    virtual long write(long long offset, void const* data, unsigned long size);

    bool isOpen() const { return mDescriptor >= 0; }

private:
    int mDescriptor; // -1 while closed: 0 is a valid descriptor
    Mode mMode;
};
