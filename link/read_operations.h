// The five ways of reading a pager into the PagerImage, each marking the bytes it wants, reading
// them behind the progress view and taking them into the image by its own rule.
#pragma once
#include "link/session.h"

namespace zlink {

// The file commands' own question: a read replaces the working data just as a load does.
inline constexpr const char* kLoseChangesQuestion = image::QuestionOf(image::Question::kLoseChanges).text;

// The runs of the Read sub-menu's items (link_operations.h names them); each talks to the adaptor
// on the port.
void ReadEditableData(Session& s, const Port& port);
void ReadOptions(Session& s, const Port& port);
void ReadRicFunc(Session& s, const Port& port);
void ReadAllButMessages(Session& s, const Port& port);
void ReadFullPager(Session& s, const Port& port);

// Takes the receiver titles of the ReadBuffer into the image: a pager slot that holds a title is
// copied up to its 0x0D (31 bytes at most); an image title the pager lacks is dropped.
void CopyReceiverTitles(Session& s);
// Pagers before software ID 0x7B have no information services: clears InfoServicesPresent's low
// four bits when the image is an 8 KB pager's.
void ApplyMask7BRule(Session& s);

}  // namespace zlink
