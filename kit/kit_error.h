// The kit's error code: set by every kit call that fails, read by the program to tell the user why
// (a window the kit refused is fatal for most callers and is reported with ErrorText).
#pragma once

namespace kit {

enum class ErrorCode : int {
  kNoError = 0,
  kEscapePressed = 1,
  kMemory = 2,
  kRecordNotFound = 3,
  kNoActiveWindow = 4,
  kInvalidCoordinates = 5,
  kInvalidFormat = 6,
  kNoInputFields = 7,
  kStringTooLong = 8,
  kInvalidBoxType = 9,
  kNoBorder = 10,
  kNoHiddenWindows = 11,
  kWindowNotHidden = 12,
  kNoSelectableItems = 13,
  kNoMenuItems = 14,
  kNoMenuEnd = 15,
  kNoMenu = 16,
  kNoMenuBegin = 17,
  kNoForm = 18,
  kNoFormBegin = 19,
  kNoHelpRecord = 20,
  kHelpStackOverflow = 21,
  kHelpStackUnderflow = 22,
  kDosError = 23,
  kNoFilesMatched = 24,
  kInvalidTag = 25,
  kPathInvalid = 26,
};

inline constexpr int kErrorCodeCount = 27;

// The code left by the last failing kit call (kNoError after a reset).
ErrorCode LastError();
// Sets the code; kit modules call it when they fail, the program may clear it.
void SetError(ErrorCode code);
// The message text of a code ("No error" ... "Path invalid or not found"); "Unknown error" outside
// the table.
const char* ErrorText(ErrorCode code);
const char* ErrorText(int code);

}  // namespace kit
