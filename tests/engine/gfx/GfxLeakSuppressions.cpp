// Mesa's llvmpipe keeps two small blocks for good after the first textured
// draw, and even after its context and display are gone. Mesa is built
// without frame pointers, so LeakSanitizer's stack for them stops after one
// frame that lands in the sanitizer runtime's own library, where the
// module-based suppressions of the driver cannot match it. Our own blocks
// always show our frames, so this hides nothing of ours.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libubsan\n";
}
