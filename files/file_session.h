// The file half of one pager link's session: what the file steps keep beside the image (the
// current file's name, the critical-error flag and the last fault). The link's session builds on
// it (link/session.h); every file step that keeps state takes the session it works on.
#pragma once
#include <string>

#include "image/image_session.h"

namespace files {

struct FileSession : image::ImageSession {
  // The current data file's name, as the user typed or picked it; empty when none. Set from the
  // command line (the last word that is not a switch) and by the file commands; the file-name
  // window starts from it and the editor screen shows it.
  std::string CurrentFileName;
  // Non-zero (the fault code + 1) once a critical fault was met; the file steps clear it first.
  int CriticalErrorFlag = 0;
  // The errno value of the last critical fault, and whether it was answered Abort.
  int LastFaultError = 0;
  bool LastFaultAborted = false;
};

}  // namespace files
