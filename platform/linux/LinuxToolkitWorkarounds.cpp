#include "platform/ToolkitWorkarounds.h"

void ApplyToolkitWorkarounds() { }
