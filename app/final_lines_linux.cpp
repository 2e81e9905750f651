#include "app/final_lines.h"

namespace final_lines {

// Nothing on Linux is put in the Trash: the package stays installed.
const char* const windowDone = "Done. You can close this window.";

} // namespace final_lines
