// The program's window icons: its logo (a blue globe with light meridians, a white orbit across it and an
// orange satellite above its right shoulder, the header bar's logo) drawn in code at any size, encoded as
// PNG for Tk's photo images, and set on the root window as the icon of every top-level window.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/tk/interp.hpp"

namespace kelvora::ui {

// The icon sizes handed to the window manager, smallest first.
inline constexpr int APP_ICON_SIZES[] = {16, 32, 48};

// The logo's colours (opaque RGB).
inline constexpr std::uint32_t LOGO_GLOBE = 0x1F6FD6;
inline constexpr std::uint32_t LOGO_MERIDIAN = 0x7FB2F5;
inline constexpr std::uint32_t LOGO_ORBIT = 0xFFFFFF;
inline constexpr std::uint32_t LOGO_SATELLITE = 0xFFB300;

// The logo as a square image of `size` pixels: RGBA bytes row by row, alpha not premultiplied; each pixel
// averages 4 x 4 samples, so the edges are smooth at 16 pixels too. Below 24 pixels the globe has no
// meridians, which would blur at that size. Empty for a size below 1.
std::vector<std::uint8_t> logo_pixels(int size);

// A PNG file (8-bit RGBA, not interlaced) of a `width` x `height` image given as RGBA bytes row by row.
std::string png_of_rgba(int width, int height, const std::vector<std::uint8_t>& rgba);

// Standard base64 (RFC 4648, with padding), the text form Tk's photo images read.
std::string base64(std::string_view bytes);

// Makes one photo image per size of APP_ICON_SIZES and gives them to `wm iconphoto -default` of `win`, so
// they are the icon of that window and of every top-level window made afterwards. Returns the images'
// names (the caller keeps them for the window's life); empty when they could not be made or set, the
// window then keeps Tk's default icon.
std::vector<std::string> set_app_icons(tk::Interp& in, const std::string& win = ".");

}  // namespace kelvora::ui
