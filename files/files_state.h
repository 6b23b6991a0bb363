// Inside files/ only: the state each file of the module keeps, for ResetFilesState.
#pragma once

namespace files {

void ResetDiskErrorState();

}  // namespace files
