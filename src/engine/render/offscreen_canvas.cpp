#include "engine/render/offscreen_canvas.h"

#include "engine/render/image.h"

#include <fmt/format.h>

#include <stdexcept>

namespace engine {

namespace {

int checked(int size, int other) {
    // Also caps the buffer: 16384² pixels is a gigabyte, far past any screenshot.
    if (size <= 0 || other <= 0 || size > 16384 || other > 16384)
        throw std::invalid_argument(
            fmt::format("an offscreen canvas needs a size in 1..16384, not {}x{}", size, other));
    return size;
}

} // namespace

OffscreenCanvas::OffscreenCanvas(int width, int height) : Canvas(checked(width, height), height) {
    clear({0, 0, 0, 1});
}

Image OffscreenCanvas::toImage() { return Image(width(), height(), readPixels()); }

} // namespace engine
