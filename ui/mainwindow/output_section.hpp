// The output section of the main window's right column (destination, size estimate, output options,
// conversion target and channel-priority reminder).
#pragma once
#include <memory>

#include "ui/mainwindow/form_section.hpp"

namespace kelvora::ui::mainwindow {

std::unique_ptr<FormSection> make_output_section();

}  // namespace kelvora::ui::mainwindow
