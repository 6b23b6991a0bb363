// The .830 configuration file: moving the one DataFileRecord (image/data_file_record.h) between
// memory and disk, with its checksum, the older layouts that are still read, the backup kept on
// every save, and the whole-file routines the settings file uses too.
//
// Names: a path of at most kMaxPathLength characters. A longer name, or one that would grow longer
// when its extension is replaced, is refused with ENAMETOOLONG ("File name too long") instead of
// being cut into another name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/data_file_record.h"

namespace files {

inline constexpr std::size_t kMaxPathLength = 80;

// Set by the disk error handler to the fault code + 1 when a critical fault happened; cleared at
// the start of every load, save and printout. Every file step gives up while it is set.
extern int CriticalErrorFlag;

// The 16-bit checksum of the record ("abc" gives 0x00AB).
std::uint16_t FileChecksum(const std::uint8_t* bytes, std::size_t count);

// File names: the extension is replaced by ReplaceExtension, and then, as DOS did not tell case
// apart, the one existing file spelt so in any case is the file meant ("pager2" finds
// "Pager2.830", and saving over it keeps that name); two or more such files are refused with
// kSeveralFilesMatch ("more than one file matches"); a new file gets the upper-cased name.
//
// Loads the named file (its extension replaced by ".830") into the record: 1 when it passed every
// check, 0 otherwise with errno telling why (0: the file is not a valid .830 file). Shows nothing.
// A failed load leaves the record as it was. Either way the character set follows the record's
// language.
int LoadDataFile(const std::string& name);
// Saves the record as NAME.830 through NAME.$$$, keeping the earlier NAME.830 as NAME.BAK. With ask
// non-zero an existing file is replaced only after "Overwrite file ? " is answered Yes. Reports its
// own failures ("Write error\n...", "Rename error\n..."). 1 when the file is in place.
int SaveDataFile(const std::string& name, int ask);

// 1 when the file exists, is an ordinary file and may be read and written (a file without any
// write permission bit is read-only, for root too); 0 with errno set otherwise (EISDIR for a
// directory, 0 for a pipe or device: no valid file), and always 0 while CriticalErrorFlag is set.
int FileUsable(const std::string& path);

// Replaces the extension of the file's name (from its last '.') by extension, which includes its
// dot, and upper-cases the base name and extension (a-z only); the directory part is kept as it is.
// Names are not cut to 8.3: "/home/sam/jobsheet.text" becomes "/home/sam/JOBSHEET.830".
void ReplaceExtension(std::string& path, std::string_view extension);

// Creates or truncates the file, writes length bytes and flushes them to the disk. 1 on success;
// 0 with errno set when a call failed or CriticalErrorFlag became set; 0 at once, errno as it stands
// (the reason the step that met the fault left), when the flag is set already.
int WriteWholeFile(const std::string& path, const void* buffer, std::size_t length);
// Reads exactly length bytes from the start of the file. 1 on success; 0 with errno set (0 after a
// critical fault or a short file). A buffer of a whole record (image::kRecordSize bytes) that comes
// up short is read again as one of the older layouts; any other buffer is zeroed on a short read.
int ReadWholeFile(const std::string& path, void* buffer, std::size_t length);
// Reads a file of one of the older layouts into record (zeroed first), with the length and checksum
// made up to date. 1 on success, 0 when the file is no such file.
int ReadOldDataFile(const std::string& path, image::DataFileRecord& record);

// The standard library's text for an error number, ending with a new line.
std::string ErrorText(int error);
// The reason a load failed: ErrorText(error), or "Not a valid file" when error is 0.
std::string LoadErrorText(int error);

// Start-up values: CriticalErrorFlag clear, the directory picker closed.
void ResetFilesState();

}  // namespace files
