#pragma once
// Makes every game component type known to the registry by name, so scene files can use
// them. Each subsystem lists its types here once; this file sits above every subsystem of
// game/, since it includes them all.

namespace game {
void RegisterGameComponents();
}
