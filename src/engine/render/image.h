#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Pixels in memory (8-bit RGBA, straight alpha, rows top to bottom). Copies share the pixels, so
// an image is a cheap handle; canvases turn it into a texture on first use and keep that texture
// until the pixels change or the last copy is gone.
class Image {
public:
    Image() = default;
    Image(int width, int height, std::vector<std::uint8_t> rgba);

    // A PNG from a file path. Nothing (and a logged reason) when it cannot be read.
    static std::optional<Image> loadPng(const std::string& path);
    // A PNG under content/ by relative path; throws ContentError when unsafe, missing or broken.
    static Image loadResource(std::string_view path);

    bool empty() const { return !data_ || data_->width == 0 || data_->height == 0; }
    int width() const { return data_ ? data_->width : 0; }
    int height() const { return data_ ? data_->height : 0; }
    const std::vector<std::uint8_t>& pixels() const;
    // Replaces the pixels of every copy (a redrawn atlas page); canvases upload them again.
    void setPixels(int width, int height, std::vector<std::uint8_t> rgba);

    // For texture caches: what identifies the pixels and which edition of them this is.
    std::weak_ptr<const void> identity() const { return data_; }
    const void* key() const { return data_.get(); }
    std::uint64_t version() const { return data_ ? data_->version : 0; }

private:
    struct Data {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        std::uint64_t version = 1;
    };
    std::shared_ptr<Data> data_;
};

} // namespace engine
