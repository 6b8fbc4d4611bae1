#include "base/VuCompress.h"

#include "base/VuMemory.h"

#include <zlib.h>

VuCompress::VuCompress(int dataType, int strategy, int level)
    : mStream(nullptr), mDataType(dataType), mStrategy(strategy), mLevel(level)
{
    init();
}

VuCompress::~VuCompress()
{
    release();
}

int VuCompress::reset()
{
    release();
    return init();
}

int VuCompress::init()
{
    mStream = new (VU_MEM_DEFAULT) z_stream();
    if (!mStream)
        return Z_MEM_ERROR;
    mStream->zalloc = zVuAlloc;
    mStream->zfree = zVuFree;
    mStream->opaque = nullptr;
    // zlib sets this again while initialising; kept for the record.
    mStream->data_type = mDataType;
    int result = deflateInit2(mStream, mLevel, Z_DEFLATED, 15, 8, mStrategy);
    if (result != Z_OK)
    {
        // Nothing to end: a failed initialisation leaves no state behind.
        VuFree(mStream);
        mStream = nullptr;
    }
    return result;
}

void VuCompress::release()
{
    if (!mStream)
        return;
    deflateEnd(mStream);
    VuFree(mStream);
    mStream = nullptr;
}
