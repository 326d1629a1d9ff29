// The renderer presenter: the picture drawn through an SDL renderer, in
// software or through the graphics driver. Picture rectangles are screen
// pixels; the renderer scales the whole picture into window pixels, by a
// whole factor, or sharply to any size (window_scaling.h): by the first
// step's whole factor into a second texture, which is then drawn to the
// shown size with linear filtering.
#include <SDL.h>

#include "platform/sdl_parts.h"
#include "platform/window_scaling.h"

namespace molvex {

namespace {

// An SDL renderer: the rectangles are converted into a streaming texture of
// the picture's size, and the whole window is drawn from it at each present,
// as renderers do.
class RendererPresenter : public Presenter {
public:
    RendererPresenter(SDL_Window* window, Uint32 flags) {
        renderer_ = SDL_CreateRenderer(window, -1, flags);
        if (renderer_) {
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         screen_width, screen_height);
        }
        if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    ~RendererPresenter() override {
        if (large_) SDL_DestroyTexture(large_);
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
    }
    bool started() const { return texture_ != nullptr; }

    void output_size(int& width, int& height) override { SDL_GetRendererOutputSize(renderer_, &width, &height); }

    void present(const Picture& picture, const ChangedRegion& rects, bool whole) override {
        uint32_t colours[16];
        for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | vga_palette[static_cast<size_t>(i)];
        auto put_rect = [&](const ScreenRect& rect) {
            const SDL_Rect area{rect.left, rect.top, rect.width(), rect.height()};
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return;
            for (int y = rect.top; y <= rect.bottom; ++y) {
                uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                                            static_cast<size_t>(y - rect.top) * pitch);
                picture.row(y, rect.left, rect.right, colours, out);
            }
            SDL_UnlockTexture(texture_);
        };
        if (whole) {
            put_rect({0, 0, screen_width - 1, screen_height - 1});
        } else {
            for (const ScreenRect& rect : rects) put_rect(rect);
        }
        int width = 0, height = 0;
        output_size(width, height);
        const PictureRect place = picture_rect(width, height);
        const SDL_Rect target{place.x, place.y, place.width, place.height};
        SDL_Texture* shown = texture_;
        if (!place.whole() && large_texture(place.step)) {
            SDL_SetRenderTarget(renderer_, large_);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            shown = large_;
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, shown, nullptr, &target);
        SDL_RenderPresent(renderer_);
    }

private:
    // The texture of the picture at the first step's factor, drawn smoothly to the
    // window's size; false when the renderer cannot draw into a texture (the
    // picture is then stretched without blending).
    bool large_texture(int factor) {
        if (large_ && large_factor_ == factor) return true;
        if (large_) SDL_DestroyTexture(large_);
        large_ = nullptr;
        large_factor_ = 0;
        if (!SDL_RenderTargetSupported(renderer_)) return false;
        large_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   screen_width * factor, screen_height * factor);
        if (!large_) return false;
        SDL_SetTextureScaleMode(large_, SDL_ScaleModeLinear);
        large_factor_ = factor;
        return true;
    }

    SDL_Texture* large_ = nullptr;
    int large_factor_ = 0;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace

std::unique_ptr<Presenter> make_renderer_presenter(SDL_Window* window, Uint32 flags) {
    auto renderer = std::make_unique<RendererPresenter>(window, flags);
    if (!renderer->started()) return nullptr;
    return renderer;
}

}  // namespace molvex
