/*
 * Builds the three data sections already linked to each other, and gives them shared helpers: a
 * poster that drops work left over from an earlier load, a two-line journal entry for a changed
 * value, and a pass-through to the window's file size estimate.
 */
#include "ui/mainwindow/selection_sections.hpp"

#include <fmt/format.h>

#include "ui/mainwindow/main_window.hpp"

namespace kelvora::ui::mainwindow {

SelectionSections make_selection_sections() {
    SelectionSections s{std::make_unique<SignalsSection>(), std::make_unique<TimeSection>(),
                        std::make_unique<LogSection>()};
    // The signals section gets both partners, while the time and log sections each take only the
    // signals section, as their link_sections signatures require.
    s.signals->link_sections(s.time.get(), s.log.get());
    s.time->link_sections(s.signals.get());
    s.log->link_sections(s.signals.get());
    return s;
}

LoadPoster load_poster(ZezovUvirazGUI& w, std::uint64_t generation) {
    tk::Poster poster = w.window_owner().poster();
    ZezovUvirazGUI* window = &w;
    return [poster, window, generation](std::function<void()> fn) {
        poster.post([window, generation, fn = std::move(fn)] {
            // The generation is compared when the function runs on the UI thread, not when it is
            // posted, so a load started in between makes it do nothing.
            if (window->load_generation() == generation) fn();
        });
    };
}

void log_field_change(ZezovUvirazGUI& w, std::string_view label, std::string_view old_val, std::string_view new_val) {
    const std::string now = w.root().call({"clock", "format", w.root().call({"clock", "seconds"}), "-format", "%H:%M:%S"});
    w.journal().write(fmt::format("[{}]  {}\n", now, label), "info");
    w.journal().write(fmt::format("        {}  \u2192  {}\n", old_val, new_val), "ok");
}

void update_filesize(ZezovUvirazGUI& w) { w._update_filesize(); }

}  // namespace kelvora::ui::mainwindow
