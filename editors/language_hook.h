// The entry hook of the options editor's "Language Status" field: the language is chosen with the
// toggle, put into the image at once (the display follows it), and the two messages may be reset
// to the new language's defaults.
#pragma once
#include <string>
#include <string_view>

namespace editors {

// Window rows and column of the two message fields' "Illegal" marks.
inline constexpr int SwitchOnRow = 3;
inline constexpr int SerialPortRow = 4;
inline constexpr int IllegalColumn = 46;
inline constexpr const char* IllegalMark = "Illegal";

// Which messages differ from a language's defaults: 1 the switch-on message, + 2 the serial-port
// message. Texts are compared as the fields hold them (24 characters, blank padded).
int MessagesDifferingFromDefaults(std::string_view switchOn, std::string_view serialPort, int languageCode);
// The question for a result of MessagesDifferingFromDefaults (1, 2 or 3); nullptr for 0.
const char* ResetQuestion(int differing);
// The defaults of a language as the message fields take them: 24 characters.
std::string SwitchOnDefault(int languageCode);
std::string SerialPortDefault(int languageCode);

// Removes the "Illegal" mark of a message field's row.
void ClearIllegalMark(int row);

void LanguageHook();

}  // namespace editors
