#include "engine/content/resources.h"
#include "engine/render/image.h"
#include "engine/ui/gallery.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

// The gallery loads from content and renders at the three window shapes we review it at. Set
// CRASHDOLL_GALLERY_OUT to a folder to keep the pictures for looking at.
TEST(Gallery, RendersAtThreeWindowSizes) {
    Resources::setRoot(CRASHDOLL_CONTENT_DIR);
    testsupport::TempDir tmp;
    const char* keep = std::getenv("CRASHDOLL_GALLERY_OUT");
    const std::filesystem::path dir = keep ? std::filesystem::path(keep) : tmp.path();
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{1024, 768}}) {
        const auto file = dir / ("gallery_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        ASSERT_TRUE(saveGalleryScreenshot(file.string(), w, h)) << file;
        auto img = Image::loadPng(file.string());
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->width(), w);
        EXPECT_EQ(img->height(), h);
    }
}
