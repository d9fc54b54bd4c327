// A file that a thread of its own writes while the program goes on: the
// result files of a large structure run to hundreds of megabytes, and the
// system's writing of them need not hold up the calculation that makes them.
#pragma once

#include <cstdio>
#include <string>

// Opens path for writing (created or emptied; a symbolic link there is
// refused, never followed) as a stdio stream; the stream hands its buffer,
// a megabyte at a time, to the writing thread, which keeps at most a few
// megabytes waiting. fclose waits for the last byte; it returns
// EOF when any write failed, errno the system's reason for the first
// (ENOSPC for a full disk), and a write after a failure fails at once.
// Null, with errno set, when the file cannot be opened.
FILE* OpenWriteBehind(const std::string& path);

// The same for a file that is also read and moved about in ("w+b"): writes
// go where the stream stands, reads wait until every byte written before
// them is in the file, and a read after a failed write fails. Move with
// SEEK_SET or SEEK_END (ftell gives where the stream stands); a SEEK_CUR
// while written bytes wait in the stream's buffer needs an fflush first:
// stdio reckons it from where the file stood before that writing.
FILE* OpenWriteBehindForUpdate(const std::string& path);

// The same on a file the caller has open (for update, for reading too): the
// new contents of a file being replaced, which the caller made and which
// is written without going through its name again. The stream owns fd: its
// close closes it, and so does a failure to make the stream (null, errno
// set; EBADF for a negative fd).
FILE* OpenWriteBehind(int fd);
FILE* OpenWriteBehindForUpdate(int fd);
