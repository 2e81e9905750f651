#include "app/final_lines.h"

namespace final_lines {

const char* const windowDone =
    "Done. You can close this window and put the installer in the Trash.";

} // namespace final_lines
