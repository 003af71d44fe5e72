/*
 * Decodes image files into tightly packed RGBA bytes, held in a block that copies of an image
 * share. Both loaders use SDL_image and one conversion helper; loadPng logs a failure and returns
 * nothing, while loadResource throws.
 */
#include "engine/render/image.h"

#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <stdexcept>

namespace engine {

namespace {

// Takes over the loaded surface and frees it even when conversion fails, so callers must not use
// it afterwards.
std::optional<Image> fromSurface(SDL_Surface* loaded) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because pitch may include padding beyond width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    Image image(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return image;
}

} // namespace

Image::Image(int width, int height, std::vector<std::uint8_t> rgba) {
    setPixels(width, height, std::move(rgba));
}

void Image::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Checked before anything changes, so a rejected call keeps the old pixels; 2x3 needs exactly
    // 24 bytes.
    if (width < 0 || height < 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        throw std::invalid_argument(fmt::format("image pixels do not match its size {}x{}", width, height));
    // An existing block is refilled in place so its other copies see the change; a new one ends at
    // version 2.
    if (!data_) data_ = std::make_shared<Data>();
    data_->width = width;
    data_->height = height;
    data_->rgba = std::move(rgba);
    ++data_->version;
}

const std::vector<std::uint8_t>& Image::pixels() const {
    // Static, so the returned reference stays valid when there is no data.
    static const std::vector<std::uint8_t> none;
    return data_ ? data_->rgba : none;
}

std::optional<Image> Image::loadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Log::warn("cannot read image {}: {}", path, IMG_GetError());
        return std::nullopt;
    }
    auto image = fromSurface(loaded);
    if (!image) Log::warn("cannot convert image {}: {}", path, SDL_GetError());
    return image;
}

Image Image::loadResource(std::string_view path) {
    const auto file = Resources::resolve(path);
    // An unresolved path is refused before any file is opened.
    if (!file) throw ContentError(std::string(path), "", "the image path leaves the content folder");
    SDL_Surface* loaded = IMG_Load(file->string().c_str());
    if (!loaded)
        throw ContentError(std::string(path), "", std::string("cannot read the image: ") + IMG_GetError());
    auto image = fromSurface(loaded);
    if (!image) throw ContentError(std::string(path), "", "cannot convert the image to RGBA");
    return *image;
}

} // namespace engine
