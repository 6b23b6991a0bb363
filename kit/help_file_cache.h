// The help file as the viewer keeps it through a run: read at the first F1 and again only when its
// size or modification time changes, each page laid out once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/help_file.h"

namespace kit {

// A page of a category as the help window shows it.
struct HelpShownPage {
  int number = 0;          // the page reached (a page past the last gives the last one)
  bool morePages = false;
  bool valid = false;      // the category's offset lies in the file's texts
  HelpScreen screen;
};

// The help file: the first of paths that is a regular file, nullptr when none is. Valid until the
// next call or DropHelpFileCache.
const HelpFile* CachedHelpFile(const std::vector<std::string>& paths);
// Page `page` of the category at offset in the file CachedHelpFile last gave.
const HelpShownPage& CachedHelpPage(std::int32_t offset, int page);
// Forgets the file and its pages (the kit's reset does it).
void DropHelpFileCache();

}  // namespace kit
