#include "ToolkitWorkarounds.h"

void ApplyToolkitWorkarounds() { }
