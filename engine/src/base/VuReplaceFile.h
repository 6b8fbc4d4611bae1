#pragma once

// The call that writes to a file descriptor, as ::write answers: the bytes
// written, or -1 with errno set.
typedef long (*VuWriteFunction)(int fd, void const* data, unsigned long size);

// Replaces the file at path with size bytes, whole or not at all. The bytes
// go to a temporary file beside it (path + ".tmp"), which is flushed to the
// disk and renamed over path; the folder is flushed after, so that the
// rename lasts too. When anything fails (creating the temporary file, a
// write, the flush, the rename) the temporary file is removed, the old file
// stays as it was and the answer is false, with errno saying why. A crash
// part way leaves at most the temporary file, which the next replacement
// starts afresh and VuRemoveReplaceLeftover removes.
//
// write is ::write when null; tests pass one that fails or stops part way.
bool VuReplaceFile(char const* path, void const* data, unsigned long size, VuWriteFunction write = nullptr);

// Removes the temporary file that a replacement of path cut short by a
// crash or a kill left behind. Call it where no replacement of path can be
// under way, as when the program starts.
void VuRemoveReplaceLeftover(char const* path);
