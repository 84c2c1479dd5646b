// The program's form: which section fills each place. A place whose section is not built yet holds an
// empty frame at its path, so the layout, the column alignment and the widget paths stay those of the
// finished form.
#include "ui/mainwindow/action_bar_section.hpp"
#include "ui/mainwindow/header_bar.hpp"
#include "ui/mainwindow/header_sections.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/output_section.hpp"
#include "ui/mainwindow/selection_sections.hpp"
#include "ui/theme.hpp"

namespace kelvora::ui::mainwindow {

namespace {

class EmptySection : public FormSection {
public:
    explicit EmptySection(Slot slot) : slot_(slot) {}
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        if (slot_ == Slot::header_bar) return;   // `_sf` exists already; nothing goes in it yet
        w.root().call({"frame", path, "-bg", palette().DARK_BG});
        w.root().call({"pack", path, "-fill", "x", "-padx", 8, "-pady", 4});
    }

private:
    Slot slot_;
};

}  // namespace

std::unique_ptr<FormSection> empty_section(Slot slot) { return std::make_unique<EmptySection>(slot); }

Sections program_sections() {
    Sections s;
    for (Slot slot : SECTION_ORDER) s[static_cast<std::size_t>(slot)] = empty_section(slot);
    auto put = [&](Slot slot, std::unique_ptr<FormSection> section) {
        s[static_cast<std::size_t>(slot)] = std::move(section);
    };
    put(Slot::header_bar, make_header_bar_section());
    put(Slot::file, make_file_section());
    put(Slot::marker, make_marker_section());
    put(Slot::observer, make_observer_section());
    put(Slot::rec_ant, make_rec_ant_section());
    put(Slot::position, make_position_section());
    put(Slot::delta, make_delta_section());
    put(Slot::action_bar, make_action_bar_section());
    put(Slot::output, make_output_section());
    SelectionSections data = make_selection_sections();
    put(Slot::signals, std::move(data.signals));
    put(Slot::time, std::move(data.time));
    put(Slot::log, std::move(data.log));
    return s;
}

}  // namespace kelvora::ui::mainwindow
