// The current theme's colour of a palette role the selection model hands out.
#pragma once
#include <string_view>

#include "ui/mainwindow/signal_selection.hpp"
#include "ui/theme.hpp"

namespace kelvora::ui::mainwindow {

inline std::string_view palette_colour(Colour c) {
    const Palette& p = palette();
    switch (c) {
    case Colour::TEXT: return p.TEXT;
    case Colour::TEXT_DIM: return p.TEXT_DIM;
    case Colour::ACCENT: return p.ACCENT;
    case Colour::ACCENT2: return p.ACCENT2;
    case Colour::SUCCESS: return p.SUCCESS;
    case Colour::WARNING: return p.WARNING;
    case Colour::ERROR: return p.ERROR;
    }
    return p.TEXT;
}

}  // namespace kelvora::ui::mainwindow
