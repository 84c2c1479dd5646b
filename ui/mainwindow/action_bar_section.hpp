// The action bar of the main window (Quit and Save), which owns the window's save job.
#pragma once
#include <memory>

#include "ui/mainwindow/form_section.hpp"

namespace kelvora::ui::mainwindow {

std::unique_ptr<FormSection> make_action_bar_section();

}  // namespace kelvora::ui::mainwindow
