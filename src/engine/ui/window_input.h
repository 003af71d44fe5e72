#pragma once

#include "engine/input/input_event.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace engine {

class Input;
struct WindowEvent;

// The window's events as input events (keys, buttons, pointer moves, wheel, focus loss); nothing
// for the events input does not care about (resizes, text, quit). Positions stay in drawable
// pixels, the space the UI lays out in. The window's wheel events carry no position; they happen
// where the pointer is, which the caller passes in.
std::optional<InputEvent> toInputEvent(const WindowEvent& event, glm::vec2 pointer);
KeyCode toKeyCode(int windowKey);

// One frame of input from a window poll: beginFrame, then every event in order.
void feedWindowEvents(Input& input, const std::vector<WindowEvent>& events);

} // namespace engine
