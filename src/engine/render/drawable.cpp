/*
 * Maps a drawable's own units to pixels: object to world first, then world to screen.
 */
#include "engine/render/drawable.h"

#include "engine/core/transform.h"

namespace engine {

Affine2 Drawable::localToScreen(const View& view) const {
    return view.worldToScreen() * Affine2::fromMatrix(transform().localToWorldMatrix());
}

} // namespace engine
