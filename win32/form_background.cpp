#include "win32/form_background.h"

namespace plomvar {
namespace {

// Only a themed key's corners are painted again: a whole themed button costs
// far more to draw, and all of them at every beat could outlast the beat.
void RepaintCorners(HWND key, int corner) {
    RECT whole{};
    GetClientRect(key, &whole);
    const OwnedRegion corners(CreateRectRgn(0, 0, 0, 0));
    for (const POINT at : {POINT{whole.left, whole.top},
                           POINT{whole.right - corner, whole.top},
                           POINT{whole.left, whole.bottom - corner},
                           POINT{whole.right - corner, whole.bottom - corner}}) {
        const OwnedRegion square(CreateRectRgn(at.x, at.y, at.x + corner, at.y + corner));
        CombineRgn(corners.get(), corners.get(), square.get(), RGN_OR);
    }
    RedrawWindow(key, nullptr, corners.get(), RDW_INVALIDATE | RDW_ERASE);
}

}  // namespace

void FormBackground::Follow(Colour colour, std::span<const HWND> keys, int cornerPixels) {
    if (brush_ && colour == colour_) {
        return;
    }
    // A colour is 0x00BBGGRR, as a COLORREF.
    brush_.reset(CreateSolidBrush(colour));
    colour_ = colour;
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    for (const HWND key : keys) {
        RepaintCorners(key, cornerPixels);
    }
}

void FormBackground::Paint(HDC dc) const {
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(dc, &client, brush_.get());
}

}  // namespace plomvar
