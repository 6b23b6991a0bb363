// The texts the two editors and the configuration sheet work on, and their conversion from and to
// the image. This module owns the buffers; editors edit them in place.
#pragma once

namespace image {

inline constexpr int FieldTextCount = 64;
inline constexpr int FieldTextSize = 16;    // 15 characters and the terminator
inline constexpr int ServicesMarkEntry = 32; // an empty text whose second byte is the mark
inline constexpr int ServiceTextsEntry = 33; // 33 + 2s maximum length, 34 + 2s enable
inline constexpr int TitleTextSize = 40;
inline constexpr int MessageTextSize = 25;
inline constexpr int SerialNumberTextSize = 14;

// Options editor: OptionTable texts. RIC function editor: RicFunctionTable texts in 0..31, the
// services-available mark in 32, ServiceTable texts in 33..56.
extern char FieldTexts[FieldTextCount][FieldTextSize];
extern char RicDigitTexts[4][8];             // [RIC - 1]
extern char TitleTexts[4][4][TitleTextSize]; // [RIC - 1][FC]
extern char SwitchOnText[MessageTextSize];
extern char SerialPortText[MessageTextSize];
extern char SerialNumberText[SerialNumberTextSize];  // ten digits, "-", two hex digits

// 1 when the loaded image has the large memory, which carries the information services.
bool ServicesAvailable();

void LoadRicFunctionFields();
void StoreRicFunctionFields();
void LoadOptionFields();
void StoreOptionFields();

void ClearEditorTexts();

}  // namespace image
