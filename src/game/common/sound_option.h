#pragma once

namespace game {

// The Sound option, as the music asks for it every frame and every hit and break asks for it
// again. The stored value is kept between reads: a change made in this game is seen at the next
// ask, and one made by another copy of the game sharing the store within half a second of real time.
bool soundOption();

} // namespace game
