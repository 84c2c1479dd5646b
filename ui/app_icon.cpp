#include "ui/app_icon.hpp"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>


namespace kelvora::ui {

namespace {

// The logo in the unit square (x to the right, y down).
constexpr double GLOBE_X = 0.45, GLOBE_Y = 0.55, GLOBE_R = 0.40;
constexpr double SAT_X = 0.82, SAT_Y = 0.22, SAT_R = 0.13;
constexpr double ORBIT_A = 0.50, ORBIT_B = 0.15, ORBIT_TILT = -0.45;   // radians, rising to the right
// Meridians: ellipses through the poles, as a fraction of the globe's radius across (0: the central one).
constexpr double MERIDIANS[] = {0.0, 0.55};
constexpr int MERIDIANS_FROM = 24;   // pixels
constexpr int SAMPLES = 4;          // per pixel and axis

// Distance from (u, v) to the ellipse of semi-axes a, b centred at the origin, to first order.
double ellipse_distance(double u, double v, double a, double b) {
    const double f = (u * u) / (a * a) + (v * v) / (b * b) - 1.0;
    const double gx = 2.0 * u / (a * a), gy = 2.0 * v / (b * b);
    const double g = std::sqrt(gx * gx + gy * gy);
    return g > 0 ? std::fabs(f) / g : std::fabs(a);
}

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

Rgba opaque(std::uint32_t rgb) {
    return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
            static_cast<double>(rgb & 0xFF), 1.0};
}

// The logo's colour at one point of the unit square; alpha 0 outside it. Without `meridians` the globe is
// plain (at 16 pixels its lines would blur into a grey patch).
Rgba sample(double x, double y, double line, bool meridians) {
    Rgba c;
    const double dx = x - GLOBE_X, dy = y - GLOBE_Y;
    if (dx * dx + dy * dy <= GLOBE_R * GLOBE_R) {
        c = opaque(LOGO_GLOBE);
        if (meridians) for (double k : MERIDIANS) {
            const double d = k == 0.0 ? std::fabs(dx) : ellipse_distance(dx, dy, k * GLOBE_R, GLOBE_R);
            if (d <= line / 2) c = opaque(LOGO_MERIDIAN);
        }
        if (meridians && std::fabs(dy) <= line / 2) c = opaque(LOGO_MERIDIAN);   // the equator
    }
    const double u = dx * std::cos(ORBIT_TILT) + dy * std::sin(ORBIT_TILT);
    const double v = -dx * std::sin(ORBIT_TILT) + dy * std::cos(ORBIT_TILT);
    // The orbit's far half passes behind the globe.
    const bool behind = v < 0 && dx * dx + dy * dy <= GLOBE_R * GLOBE_R;
    if (!behind && ellipse_distance(u, v, ORBIT_A, ORBIT_B) <= line * 0.6) c = opaque(LOGO_ORBIT);
    const double sx = x - SAT_X, sy = y - SAT_Y;
    if (sx * sx + sy * sy <= SAT_R * SAT_R) c = opaque(LOGO_SATELLITE);
    return c;
}

std::uint8_t byte_of(double v) { return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

void put_u32(std::string& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void put_chunk(std::string& out, std::string_view type, const std::string& data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type);
    body += data;
    out += body;
    put_u32(out, static_cast<std::uint32_t>(
                     crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::vector<std::uint8_t> logo_pixels(int size) {
    if (size < 1) return {};
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    // Lines keep at least one pixel's width, so the orbit still shows on the small icon.
    const double line = std::max(0.05, 1.0 / size);
    const bool meridians = size >= MERIDIANS_FROM;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgba sum;   // premultiplied while summing
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const Rgba c = sample((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size, line,
                                          meridians);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + px) * 4;
            if (sum.a > 0) {
                out[i] = byte_of(sum.r / sum.a);
                out[i + 1] = byte_of(sum.g / sum.a);
                out[i + 2] = byte_of(sum.b / sum.a);
            }
            out[i + 3] = byte_of(255.0 * sum.a / (SAMPLES * SAMPLES));
        }
    }
    return out;
}

std::string png_of_rgba(int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width < 1 || height < 1 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        throw std::invalid_argument("PNG: the pixels do not match the size");
    std::string raw;   // each row after its filter byte (0: none)
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(rgba.data()) + y * row, row);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("PNG: the pixels cannot be compressed");
    packed.resize(packed_size);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put_u32(ihdr, static_cast<std::uint32_t>(width));
    put_u32(ihdr, static_cast<std::uint32_t>(height));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);   // 8 bits, RGBA, deflate, adaptive filters, no interlace
    put_chunk(out, "IHDR", ihdr);
    put_chunk(out, "IDAT", packed);
    put_chunk(out, "IEND", "");
    return out;
}

std::string base64(std::string_view bytes) {
    static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out.push_back(k <= n ? DIGITS[(v >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return out;
}

std::vector<std::string> set_app_icons(tk::Interp& in, const std::string& win) {
    std::vector<std::string> images;
    try {
        for (int size : APP_ICON_SIZES)
            images.push_back(in.call({"image", "create", "photo", "-format", "png", "-data",
                                      base64(png_of_rgba(size, size, logo_pixels(size)))}));
        std::vector<tk::Word> words{"wm", "iconphoto", win, "-default"};
        for (const auto& i : images) words.emplace_back(i);
        in.call(words);
    } catch (const std::exception&) {
        // Without icons the window keeps Tk's own: nothing else depends on them.
        for (const auto& i : images) in.try_call({"image", "delete", i});
        return {};
    }
    return images;
}

}  // namespace kelvora::ui
