#pragma once

// The call that writes to a file descriptor, as ::write answers: the bytes
// written, or -1 with errno set.
typedef long (*VuWriteFunction)(int fd, void const* data, unsigned long size);

// Replaces the file at path with size bytes, whole or not at all. The bytes
// go to a temporary file of this replacement's own beside it (path +
// ".tmp." + the process id + "." + a count, made new, so that no other
// replacement ever writes into it), which is flushed to the disk and
// renamed over path; the folder is flushed after, so that the rename lasts
// too. When anything fails (creating the temporary file, a write, the
// flush, the rename) the temporary file is removed, the old file stays as
// it was and the answer is false, with errno saying why. A crash part way
// leaves at most the temporary file, which VuRemoveReplaceLeftovers
// removes.
//
// Processes that replace one file and read it to decide what to write
// hold its VuFileLock from the read to the replacement.
//
// write is ::write when null; tests pass one that fails or stops part way.
bool VuReplaceFile(char const* path, void const* data, unsigned long size, VuWriteFunction write = nullptr);

// Removes the temporary files that replacements of path cut short by a
// crash or a kill left behind (and the "path.tmp" of earlier versions of
// the game). Call it where no replacement of path can be under way: holding
// the VuFileLock of path that every replacement holds.
void VuRemoveReplaceLeftovers(char const* path);
