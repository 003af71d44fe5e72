/*
 * Picks an animation format from a file name and writes frames as a GIF through giflib or as a
 * WebP through libwebp. A caller opens a writer, adds frames in order and calls finish once, last.
 * GIF frames go out to the file as they are added, while WebP frames gather in the encoder and
 * reach the file in finish. The first failure is remembered in ok_, after which further frames are
 * refused and finish reports the error.
 */
#include "engine/render/animation_writer.h"

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

std::optional<AnimationFormat> animationFormatFor(const std::string& path) {
    const auto dot = path.find_last_of('.');
    // A slash after the last dot means the dot belongs to a folder: "clips.gif/run" has no format.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    std::string ext = path.substr(dot + 1);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "gif") return AnimationFormat::Gif;
    if (ext == "webp") return AnimationFormat::WebP;
    return std::nullopt;
}

namespace {

// Owns the giflib handle until finish or the destructor closes it. The colour planes and the index
// buffer are sized once and reused for each frame.
class GifWriter final : public AnimationWriter {
public:
    GifWriter(GifFileType* gif, int w, int h) : gif_(gif), w_(w), h_(h) {
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        r_.resize(n);
        g_.resize(n);
        b_.resize(n);
        index_.resize(n);
    }
    ~GifWriter() override {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }

    bool begin() {
        // The screen has no palette of its own: every frame brings its own 256 colours.
        if (EGifPutScreenDesc(gif_, w_, h_, 8, 0, nullptr) == GIF_ERROR) return fail();
        // The application block that makes viewers loop the clip forever.
        unsigned char loop[3] = {1, 0, 0};
        // The three data bytes are the loop sub-block's id and a 16-bit count, low byte first,
        // where 0 means no end.
        if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR)
            return fail();
        return true;
    }

    bool addFrame(const std::uint8_t* rgba, int milliseconds) override {
        if (!ok_) return false;
        const std::size_t n = r_.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Alpha is left out: the frame is written as fully opaque.
            r_[i] = rgba[4 * i];
            g_[i] = rgba[4 * i + 1];
            b_[i] = rgba[4 * i + 2];
        }
        int colours = 256;
        GifColorType palette[256] = {};
        if (GifQuantizeBuffer(static_cast<unsigned>(w_), static_cast<unsigned>(h_), &colours, r_.data(),
                              g_.data(), b_.data(), index_.data(), palette) == GIF_ERROR)
            return fail();
        // The quantizer may need fewer colours, but giflib only makes maps whose size is a power
        // of two. The palette starts zeroed, so unused entries are black.
        ColorMapObject* map = GifMakeMapObject(256, palette);
        if (!map) return fail();
        // Centiseconds, carried over so a run of 15 per second keeps its pace.
        elapsedMs_ += std::max(10, milliseconds);
        // The running total is rounded, not each frame, so errors do not add up. Frames of 67 ms
        // end at 7, 13 and 20 centiseconds, giving delays of 7, 6 and 7.
        const int end = (elapsedMs_ + 5) / 10;
        GraphicsControlBlock gcb{};
        // Each frame covers the whole screen, so the previous one need not be cleared.
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.DelayTime = std::max(1, end - shownCs_);
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        shownCs_ += gcb.DelayTime;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        // The control block applies to the image that follows it, so it has to be written before
        // the image descriptor.
        bool good = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) != GIF_ERROR &&
                    EGifPutImageDesc(gif_, 0, 0, w_, h_, false, map) != GIF_ERROR;
        for (int y = 0; good && y < h_; ++y)
            good =
                EGifPutLine(gif_, index_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w_),
                            w_) != GIF_ERROR;
        // EGifPutImageDesc makes its own copy of the map, so this one is freed whether or not the
        // frame was written.
        GifFreeMapObject(map);
        return good ? true : fail();
    }

    bool finish(std::string& error) override {
        int code = 0;
        const bool closed = EGifCloseFile(gif_, &code) != GIF_ERROR;
        // Cleared so that the destructor does not close the handle a second time.
        gif_ = nullptr;
        // An error from closing counts only if nothing failed earlier; the first cause is the more
        // useful one to report.
        if (!closed && ok_) {
            ok_ = false;
            code_ = code;
        }
        if (!ok_) error = std::string("the GIF could not be written (") + GifErrorString(code_) + ")";
        return ok_;
    }

private:
    bool fail() {
        // Later failures are often consequences of the first, so only the first code is kept.
        if (ok_) code_ = gif_ ? gif_->Error : 0;
        ok_ = false;
        return false;
    }

    GifFileType* gif_;
    int w_, h_;
    std::vector<GifByteType> r_, g_, b_, index_;
    bool ok_ = true;
    int code_ = 0;
    int elapsedMs_ = 0, shownCs_ = 0;
};

class WebPWriter final : public AnimationWriter {
public:
    WebPWriter(std::string path, int w, int h) : path_(std::move(path)), w_(w), h_(h) {}
    ~WebPWriter() override {
        if (enc_) WebPAnimEncoderDelete(enc_);
    }

    bool begin(std::string& error) {
        WebPAnimEncoderOptions options;
        // Both calls compare the library's ABI version with the headers' and fail on a mismatch.
        if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_)) {
            error = "this libwebp does not match the one the game was built with";
            return false;
        }
        // Zero means endless looping.
        options.anim_params.loop_count = 0;
        // Clips are for sharing: small files over the last bit of quality, at a brisk pace.
        config_.quality = 70.0f;
        config_.method = 2;
        enc_ = WebPAnimEncoderNew(w_, h_, &options);
        if (!enc_) {
            error = "the WebP encoder could not be started";
            return false;
        }
        // The file is opened now, so a folder that cannot be written is known before any frame is made.
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) {
            error = "the file cannot be written";
            return false;
        }
        std::fclose(f);
        return true;
    }

    bool addFrame(const std::uint8_t* rgba, int milliseconds) override {
        if (!ok_) return false;
        WebPPicture pic;
        if (!WebPPictureInit(&pic)) return ok_ = false;
        // Makes the import fill ARGB pixels instead of converting to YUV planes.
        pic.use_argb = 1;
        pic.width = w_;
        pic.height = h_;
        // The stride is in bytes, four to a pixel. The encoder takes the frame's start time, so
        // the clock moves on only afterwards: frames of 40 and 60 ms start at 0 and 40.
        const bool good = WebPPictureImportRGBA(&pic, rgba, w_ * 4) &&
                          WebPAnimEncoderAdd(enc_, &pic, timestampMs_, &config_);
        WebPPictureFree(&pic);
        timestampMs_ += std::max(10, milliseconds);
        return ok_ = good;
    }

    bool finish(std::string& error) override {
        WebPData data;
        WebPDataInit(&data);
        // The null frame marks the end of the clip and so gives the last frame its length: after
        // frames of 40 and 60 ms it is added at 100.
        bool good = ok_ && WebPAnimEncoderAdd(enc_, nullptr, timestampMs_, nullptr) &&
                    WebPAnimEncoderAssemble(enc_, &data);
        if (good) {
            std::FILE* f = std::fopen(path_.c_str(), "wb");
            good = f && std::fwrite(data.bytes, 1, data.size, f) == data.size;
            // Buffered bytes may be written only on closing, so a full disk can show up here.
            // fclose stands first in the condition so that the file is closed even after a short
            // write.
            if (f) good = std::fclose(f) == 0 && good;
        }
        if (!good) {
            // The encoder's message can be empty, for instance when only the file write failed;
            // the brackets are then left out.
            const char* why = enc_ ? WebPAnimEncoderGetError(enc_) : "";
            error = std::string("the WebP could not be written") +
                    (why && *why ? std::string(" (") + why + ")" : "");
        }
        WebPDataClear(&data);
        return good;
    }

private:
    std::string path_;
    int w_, h_;
    WebPAnimEncoder* enc_ = nullptr;
    WebPConfig config_{};
    int timestampMs_ = 0;
    bool ok_ = true;
};

} // namespace

std::unique_ptr<AnimationWriter> AnimationWriter::open(const std::string& path, AnimationFormat format,
                                                       int width, int height, std::string& error) {
    // Checked before anything is allocated or the file is touched. At the largest size, 4096 by
    // 4096, the four GIF buffers take 64 MiB together.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        error = "a clip cannot be " + std::to_string(width) + " by " + std::to_string(height) + " pixels";
        return nullptr;
    }
    if (format == AnimationFormat::Gif) {
        int code = 0;
        // Opened here rather than by giflib, which would make the file readable by its owner only.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = std::string("the file cannot be written (") + std::strerror(errno) + ")";
            return nullptr;
        }
        // On success the handle takes over the descriptor and closes it with the GIF; on failure
        // it is still ours to close.
        GifFileType* gif = EGifOpenFileHandle(fd, &code);
        if (!gif) {
            ::close(fd);
            error = std::string("the file cannot be written (") + GifErrorString(code) + ")";
            return nullptr;
        }
        auto w = std::make_unique<GifWriter>(gif, width, height);
        if (!w->begin()) {
            // Called for its message and to close the file; its result is known to be false, since
            // begin has already failed.
            w->finish(error);
            return nullptr;
        }
        return w;
    }
    auto w = std::make_unique<WebPWriter>(path, width, height);
    if (!w->begin(error)) return nullptr;
    return w;
}

} // namespace engine
