/*
 * Holds at most one block, freed on replacement or destruction; setting the same block again keeps
 * it.
 */
#include "link/LkCtxs.h"

#include "base/VuMemory.h"

LkCtxs::LkCtxs() : mHead{0, 0}, mTail{0, 0}, mBlock(nullptr) {}

LkCtxs::~LkCtxs()
{
    if (mBlock)
        VuFree(mBlock);
}

void LkCtxs::setBlock(void* block)
{
    if (mBlock && mBlock != block)
        VuFree(mBlock);
    mBlock = block;
}
