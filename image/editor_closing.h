// What closing an editor makes of its texts: the steps that turn the texts the screens (and the
// companion's import) leave behind into image bytes. Both editors and `zel830-tool import` call
// these, so a text stores alike whichever of them changed it.
#pragma once
#include "image/image_session.h"

namespace image {

// The maximum length a service row starts with when its text is empty (a pager's code that has no
// name, or a row just made a service): the shortest length of the list.
inline constexpr const char* ShortestServiceLength = " 90";

// Whether row k (4 (RIC - 1) + FC) of the RIC function texts carries an information service.
bool IsServiceRow(ImageSession& s, int k);
// Every service row whose maximum-length text is empty gets ShortestServiceLength, as the RIC
// function editor's form shows it.
void SetServiceLengthDefaults(ImageSession& s);

// The RIC function editor's opening: the texts loaded, stored once (which normalises the image:
// titles, service flags and ReceiverTitleCount are rewritten from them) and loaded again.
void OpenRicFunctionTexts(ImageSession& s);
// The RIC function editor's closing: the service lengths' default, the RIC function texts stored,
// then the option texts passed through once so that addresses, messages, the codeword check and
// FinaliseImage are brought up to date.
void CloseRicFunctionTexts(ImageSession& s);
// The options editor's closing: the option texts, messages and addresses stored, then FinaliseImage.
void CloseOptionTexts(ImageSession& s);

}  // namespace image
