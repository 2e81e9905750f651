#include "setup/steps.h"

std::vector<Step> steps() { return {}; }
