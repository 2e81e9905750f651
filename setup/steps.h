// The installer's setup steps, in the order the runner takes them.
#pragma once

#include "setup/step.h"

#include <vector>

std::vector<Step> steps();
