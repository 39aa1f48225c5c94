#pragma once

// What the program sets in its own process, before the toolkit starts, to steer round a
// fault of the toolkit on one system. Nothing where there is none.
void ApplyToolkitWorkarounds();
