/*
 * Gives the file list an empty rectangle in every view mode.
 */
#include "viewer/layout/LayoutItems.h"

namespace viewer {

void CiFileList::CalcRect() { rect = {}; }

}  // namespace viewer
