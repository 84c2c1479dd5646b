// The window icons: the logo drawn at each size, its PNG read back by Tk pixel for pixel, and the icons
// the window manager receives from the main window (the _NET_WM_ICON property of its frame).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>

#include "test_support.hpp"
#include "ui/app_icon.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/tk_fixture.hpp"

using namespace kelvora;
using namespace kelvora::ui;
namespace tk = kelvora::ui::tk;
using kelvora::testing::TkTest;

namespace {

struct Px {
    int r, g, b, a;
};

Px at(const std::vector<std::uint8_t>& img, int size, double fx, double fy) {
    const int x = static_cast<int>(fx * size), y = static_cast<int>(fy * size);
    const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
    return {img[i], img[i + 1], img[i + 2], img[i + 3]};
}

bool is(Px p, std::uint32_t rgb) {
    return p.a == 255 && p.r == static_cast<int>(rgb >> 16) && p.g == static_cast<int>((rgb >> 8) & 0xFF) &&
           p.b == static_cast<int>(rgb & 0xFF);
}

}  // namespace

TEST(AppIcon, TheLogoAtEachSize) {
    EXPECT_TRUE(logo_pixels(0).empty());
    for (int size : APP_ICON_SIZES) {
        SCOPED_TRACE(size);
        const auto img = logo_pixels(size);
        ASSERT_EQ(img.size(), static_cast<std::size_t>(size * size * 4));
        // Transparent corners below the globe and at the top left; the globe's body; the satellite.
        EXPECT_EQ(at(img, size, 0.0, 0.0).a, 0);
        EXPECT_EQ(at(img, size, 0.0, 0.97).a, 0);
        EXPECT_EQ(at(img, size, 0.97, 0.97).a, 0);
        EXPECT_TRUE(is(at(img, size, 0.30, 0.40), LOGO_GLOBE));
        EXPECT_TRUE(is(at(img, size, 0.82, 0.22), LOGO_SATELLITE));
        // Every colour of the logo shows, the meridians and the orbit too, even at 16 pixels.
        int globe = 0, meridian = 0, orbit = 0, partial = 0;
        for (std::size_t i = 0; i < img.size(); i += 4) {
            const Px p{img[i], img[i + 1], img[i + 2], img[i + 3]};
            globe += is(p, LOGO_GLOBE);
            meridian += is(p, LOGO_MERIDIAN);
            orbit += is(p, LOGO_ORBIT);
            partial += p.a > 0 && p.a < 255;
        }
        EXPECT_GT(globe, size * size / 8);
        EXPECT_EQ(meridian > 0, size >= 24);
        EXPECT_GT(orbit, 0);
        EXPECT_GT(partial, 0);   // smoothed edges
    }
}

TEST(AppIcon, Base64OfEachPaddingLength) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string_view("\xff\x00\x80", 3), "/wCA"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(base64(std::string(in.data(), in.size())), out);
    EXPECT_THROW(png_of_rgba(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
}

class AppIconWindowTest : public TkTest {};

TEST_F(AppIconWindowTest, TkReadsThePngBackPixelForPixel) {
    const int size = 32;
    const auto img = logo_pixels(size);
    const std::string photo =
        call({"image", "create", "photo", "-format", "png", "-data", base64(png_of_rgba(size, size, img))});
    EXPECT_EQ(call({"image", "width", photo}), "32");
    for (int y = 0; y < size; y += 3)
        for (int x = 0; x < size; x += 3) {
            const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
            if (img[i + 3] == 0) {
                EXPECT_EQ(call({photo, "transparency", "get", x, y}), "1") << x << "," << y;
                continue;
            }
            EXPECT_EQ(call({photo, "get", x, y}), fmt::format("{} {} {}", img[i], img[i + 1], img[i + 2]))
                << x << "," << y;
        }
    call({"image", "delete", photo});
}

TEST_F(AppIconWindowTest, TheMainWindowGivesTheWindowManagerItsThreeIcons) {
    kelvora::testing::settings_with_disclaimer_accepted();
    auto w = std::make_unique<ui::mainwindow::ZezovUvirazGUI>(in(), services);
    call({"update"});
    // What the window manager reads: width, height, then one ARGB number per pixel, for each icon.
    // Tk sets the property on its wrapper of the root window, the parent of the window Tk names.
    const auto tree = kelvora::testing::run_process({"xwininfo", "-tree", "-id", call({"winfo", "id", "."})});
    const std::string parent_tag = "Parent window id: ";
    const std::size_t at_parent = tree.out.find(parent_tag);
    ASSERT_NE(at_parent, std::string::npos) << tree.out << tree.err;
    std::string wrapper;
    std::istringstream(tree.out.substr(at_parent + parent_tag.size())) >> wrapper;
    const auto r = kelvora::testing::run_process({"xprop", "-id", wrapper, "-notype", "32c", "_NET_WM_ICON"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_NE(r.out.find('='), std::string::npos) << r.out;
    std::string numbers = r.out.substr(r.out.find('=') + 1);
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    std::istringstream is(numbers);
    std::vector<std::uint64_t> v;
    for (std::uint64_t n; is >> n;) v.push_back(n);
    std::vector<int> sizes;
    for (std::size_t i = 0; i + 1 < v.size(); i += 2 + v[i] * v[i + 1]) {
        ASSERT_EQ(v[i], v[i + 1]);
        const int size = static_cast<int>(v[i]);
        sizes.push_back(size);
        ASSERT_LE(i + 2 + v[i] * v[i + 1], v.size());
        // The satellite's pixel, as drawn.
        const auto img = logo_pixels(size);
        const std::size_t px = static_cast<std::size_t>(0.22 * size) * size + static_cast<std::size_t>(0.82 * size);
        const std::uint64_t argb = (std::uint64_t{img[px * 4 + 3]} << 24) | (img[px * 4] << 16) |
                                   (img[px * 4 + 1] << 8) | img[px * 4 + 2];
        EXPECT_EQ(v[i + 2 + px], argb) << size;
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));
}
