#include "dib_presenter.h"

#include <span>

#include "presenting/letterbox.h"

namespace platform::win32 {
namespace {

// A band of rows of the screen, described as a bitmap of its own: top-down (a negative
// height), starting at the band's first row, so that GDI reads exactly those rows.
struct Band {
    BITMAPINFO info{};
    const std::uint32_t* first = nullptr;

    explicit Band(RowRange rows) {
        BITMAPINFOHEADER& h = info.bmiHeader;
        h.biSize = sizeof h;
        h.biWidth = screenWidth;
        h.biHeight = -(rows.end - rows.begin);
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        first = screenPixels().data() + std::size_t(rows.begin) * screenWidth;
    }
};

void fill(HDC dc, RECT r) {
    if (r.right > r.left && r.bottom > r.top)
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void sendRows(HDC dc, const presenting::Letterbox& box, RowRange rows) {
    const presenting::Area& a = box.area;
    const int count = rows.end - rows.begin;
    const Band band(rows);
    if (box.wholeScale == 1) {
        SetDIBitsToDevice(dc, a.x, a.y + rows.begin, screenWidth, DWORD(count), 0, 0, 0,
                          UINT(count), band.first, &band.info, DIB_RGB_COLORS);
        return;
    }
    // Each screen pixel becomes a block of window pixels, its colour unmixed.
    SetStretchBltMode(dc, COLORONCOLOR);
    if (box.wholeScale > 1) {
        const int s = box.wholeScale;
        StretchDIBits(dc, a.x, a.y + rows.begin * s, a.width, count * s, 0, 0, screenWidth, count,
                      band.first, &band.info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    // At other scales a row's edges fall between window pixels: the whole picture goes,
    // so that no band's edge rounds differently from its neighbours'.
    const Band whole({0, screenHeight});
    StretchDIBits(dc, a.x, a.y, a.width, a.height, 0, 0, screenWidth, screenHeight, whole.first,
                  &whole.info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace

void showRows(HDC dc, SIZE client, RowRange rows) {
    if (rows.empty() || client.cx <= 0 || client.cy <= 0) return;
    sendRows(dc, presenting::letterbox(client.cx, client.cy), rows);
}

void showBars(HDC dc, SIZE client) {
    const presenting::Area a = presenting::letterbox(client.cx, client.cy).area;
    fill(dc, {0, 0, client.cx, a.y});
    fill(dc, {0, a.y + a.height, client.cx, client.cy});
    fill(dc, {0, a.y, a.x, a.y + a.height});
    fill(dc, {a.x + a.width, a.y, client.cx, a.y + a.height});
}

void showEverything(HDC dc, SIZE client) {
    showBars(dc, client);
    showRows(dc, client, {0, screenHeight});
}

}  // namespace platform::win32
