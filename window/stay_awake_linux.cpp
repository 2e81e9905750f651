// Only macOS naps apps or lets an idle system sleep under a running download.
#include "window/stay_awake.h"

namespace ui {

void StayAwake::hold() {}

void StayAwake::release() {}

} // namespace ui
