#pragma once

// A stream's integer byte order. The processor is little-endian, so
// VU_LITTLE_ENDIAN is memory order and any other value reverses the bytes.
enum VuByteOrder
{
    VU_BIG_ENDIAN = 0,
    VU_LITTLE_ENDIAN = 1
};
