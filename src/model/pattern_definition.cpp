#include "model/pattern_definition.h"

// The records are plain; this unit exists so the pattern types have a home of their own.
