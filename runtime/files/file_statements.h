// OPEN, CLOSE, FREEFILE, LOF, EOF, LOC, SEEK, LOCK and UNLOCK on BASIC file
// numbers, and raw transfers by file number for the other statements.
// Every statement does nothing (a function gives 0) while an error is pending.
#pragma once
#include <cstdint>
#include <vector>

namespace basicrt::internal {

struct BasicString;

// OPEN name FOR mode ACCESS ... LOCK ... AS #number LEN = n.
// mode: 0 or 1 RANDOM, 2 BINARY, 3 INPUT, 4 OUTPUT, 5 APPEND.
// access_clause: 0 none, 1 READ WRITE, 2 READ, 3 WRITE.
// lock_clause: 0 none, 1 SHARED, 2 LOCK READ WRITE, 3 LOCK READ, 4 LOCK WRITE.
constexpr int32_t OPEN_APPEND = 5;
void file_open(BasicString* name, int32_t mode, int32_t access_clause, int32_t lock_clause, int32_t number,
               int64_t record_length, bool record_length_given);
// OPEN mode$, #number, name$[, length]: R, B, I, O or A (either case).
void file_open_classic(BasicString* mode_text, int32_t number, BasicString* name, int64_t record_length,
                       bool record_length_given);
// CLOSE [#number]: without a number every TCP/IP stream and every file.
void file_close(int32_t number, bool number_given);
// Closes every file with its buffers written, whatever is pending: for the
// exit paths of the program. The numbers of files whose text could not all
// be written go to `failed` (when given); runtime/files/write_out.h reports them.
void close_all_files(std::vector<int32_t>* failed = nullptr);
// The same from a path that ends the process at once (a critical error): only
// on the thread that uses the files, since another may be inside a statement.
// A write that fails is reported on standard error.
void close_files_at_abort();
int32_t free_file_number();
int64_t file_lof(int32_t number);
int32_t file_eof(int32_t number);
int64_t file_loc(int32_t number);
int64_t file_seek_position(int32_t number);
void file_seek(int32_t number, int64_t position);
// which: bit 0 a first position given, bit 1 a last position given.
void file_lock(int32_t number, int64_t first, int64_t last, int32_t which);
void file_unlock(int32_t number, int64_t first, int64_t last, int32_t which);
// Raw transfers; offset -1 is the current position.
void file_write_bytes(int32_t number, int64_t offset, const uint8_t* data, int64_t count);
void file_read_bytes(int32_t number, int64_t offset, uint8_t* buffer, int64_t count);
// Bytes that the last file_read_bytes moved.
int64_t file_bytes_read();

// For the statements of this folder: the stream of an open number, or -1 after
// raising error 52.
int32_t open_stream_of(int32_t number);
// Raises the error of a failed transfer: -2 258, -3 54, -4 5, -7 70, other 75.
void raise_transfer_error(int32_t code);

}  // namespace basicrt::internal
