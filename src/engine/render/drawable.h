#pragma once

#include "engine/core/component.h"
#include "engine/render/view.h"

namespace engine {

class Canvas;

// Anything the renderer draws in the world: shapes, images, particles. Lower `sortingOrder` is
// drawn first; equal orders keep hierarchy order (a child after its parent, siblings in order).
class Drawable : public Component {
public:
    int sortingOrder = 0;

    virtual void draw(Canvas& canvas, const View& view) = 0;

protected:
    // The map from this object's own units to pixels, for the frame's view.
    Affine2 localToScreen(const View& view) const;
};

} // namespace engine
