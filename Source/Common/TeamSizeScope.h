#pragma once

// The solver's own scope, for the folders that may not include the solver:
// the solver may include nothing of ours but Math.
#include "Cloth/Solver/TeamSizeScope.h"
