#pragma once

namespace engine {

// Makes the calling thread yield to the rest of the program: work that nobody waits for (music
// made ahead of time) then never slows a frame, even on a machine with a single free core. It still
// runs whenever the main thread waits (for the display, for the next frame).
void lowerThisThreadPriority();

} // namespace engine
