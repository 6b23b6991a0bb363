/*
 * Keeps one last-error code for the whole kit and turns codes into message texts. Failing calls
 * store a code, which stays until the next store, and callers read it back or have it worded. The
 * wording is a direct index into a constant table, so row order must match the enum values, which
 * is checked at compile time.
 */
#include "kit/kit_error.h"

namespace kit {
namespace {

struct ErrorRow {
  ErrorCode code;
  const char* text;
};

constexpr ErrorRow kErrorTable[] = {
    {ErrorCode::kNoError, "No error"},
    {ErrorCode::kEscapePressed, "Escape key was pressed"},
    {ErrorCode::kMemory, "Memory allocation error"},
    {ErrorCode::kRecordNotFound, "Record not found"},
    {ErrorCode::kNoActiveWindow, "No active window"},
    {ErrorCode::kInvalidCoordinates, "Invalid coordinates"},
    {ErrorCode::kInvalidFormat, "Invalid format string"},
    {ErrorCode::kNoInputFields, "No input fields defined"},
    {ErrorCode::kStringTooLong, "String is too long"},
    {ErrorCode::kInvalidBoxType, "Invalid box type"},
    {ErrorCode::kNoBorder, "Window has no border"},
    {ErrorCode::kNoHiddenWindows, "No hidden windows"},
    {ErrorCode::kWindowNotHidden, "Window is not hidden"},
    {ErrorCode::kNoSelectableItems, "No selectable menu items"},
    {ErrorCode::kNoMenuItems, "No menu items defined"},
    {ErrorCode::kNoMenuEnd, "No end of menu specified"},
    {ErrorCode::kNoMenu, "No menu defined"},
    {ErrorCode::kNoMenuBegin, "No begin of menu specified"},
    {ErrorCode::kNoForm, "No form defined"},
    {ErrorCode::kNoFormBegin, "No begin of form specified"},
    {ErrorCode::kNoHelpRecord, "No help record defined"},
    {ErrorCode::kHelpStackOverflow, "Help stack overflow"},
    {ErrorCode::kHelpStackUnderflow, "Help stack underflow"},
    {ErrorCode::kDosError, "DOS error"},
    {ErrorCode::kNoFilesMatched, "No files matched filespec"},
    {ErrorCode::kInvalidTag, "Invalid tag identifier"},
    {ErrorCode::kPathInvalid, "Path invalid or not found"},
};
static_assert(sizeof(kErrorTable) / sizeof(kErrorTable[0]) == kErrorCodeCount);

// Catches swapped or duplicated rows, which the size check above can't see: a text in the wrong
// row would be reported for another code.
constexpr bool TableInCodeOrder() {
  for (int i = 0; i < kErrorCodeCount; ++i) {
    if (static_cast<int>(kErrorTable[i].code) != i) return false;
  }
  return true;
}
static_assert(TableInCodeOrder(), "row i of the error table holds code i");

ErrorCode g_lastError = ErrorCode::kNoError;

}  // namespace

ErrorCode LastError() { return g_lastError; }
void SetError(ErrorCode code) { g_lastError = code; }

// The range check guards the table index: 26 gives the last row, 27 and -1 give "Unknown error".
// The texts are string literals, so callers never free them.
const char* ErrorText(int code) {
  if (code < 0 || code >= kErrorCodeCount) return "Unknown error";
  return kErrorTable[code].text;
}
// The cast picks the int overload; without it this function would call itself forever.
const char* ErrorText(ErrorCode code) { return ErrorText(static_cast<int>(code)); }

}  // namespace kit
