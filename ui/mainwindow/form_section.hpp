// What a section of the main window's form is to the window: a builder called at every build of the
// form, and hooks through which the window tells it what happens to the loaded file. A section keeps no
// widget across builds; it reaches the form through the window (form(), loaded(), journal(), widget()).
//
// The window calls every hook on every section, in the order of the form (SECTION_ORDER), on the UI
// thread.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.hpp"
#include "engine/edit_settings.hpp"
#include "ui/mainwindow/loaded_file.hpp"
#include "ui/mainwindow/save_pipeline.hpp"

namespace kelvora::ui::mainwindow {

class ZezovUvirazGUI;

// The places of the form, in the order they are built, which is also their order on screen.
enum class Slot {
    header_bar,   // the header bar, inside `_sf` across the top
    file,         // left column, scrolled
    marker,
    observer,
    rec_ant,
    position,
    delta,
    signals,      // the signal selection panel
    output,       // right column
    time,
    log,          // the log notebook (journal, quality, header)
    action_bar,   // Quit and Save
};
inline constexpr Slot SECTION_ORDER[] = {Slot::header_bar, Slot::file,     Slot::marker, Slot::observer,
                                         Slot::rec_ant,    Slot::position, Slot::delta,  Slot::signals,
                                         Slot::output,     Slot::time,     Slot::log,    Slot::action_bar};
inline constexpr std::size_t SLOT_COUNT = std::size(SECTION_ORDER);

// The widget name of each place, the last element of its path (see ZezovUvirazGUI::section_path).
std::string_view slot_name(Slot slot);

// The edit settings of a save and the refusals found on the way (`_collect_cfg`).
struct CollectedCfg {
    engine::EditSettings cfg;
    std::vector<std::string> errors;   // texts in the current language, in the order found
};

class FormSection {
public:
    virtual ~FormSection() = default;

    // Builds the section as the widget `path` (not yet existing) and packs it below the sections
    // already in its column. For the header bar, `path` is the frame `_sf`, which exists and is packed:
    // the builder fills it.
    virtual void build(ZezovUvirazGUI& w, const std::string& path) = 0;

    // A load starts: the busy state (actions that need a file are disabled).
    virtual void load_started(ZezovUvirazGUI&) {}
    // A load has completed and the window holds the new file: write its values into the form. The
    // window has emptied the form's header, position, offset and interval fields before the first call.
    virtual void fill(ZezovUvirazGUI&, const LoadedFile&) {}
    // After every section has filled and the form has been marked saved: enable the actions, start the
    // background work that follows a load.
    virtual void loaded(ZezovUvirazGUI&, const LoadedFile&) {}
    // Adds what the section contributes to the edit settings of a save.
    virtual void collect(ZezovUvirazGUI&, CollectedCfg&) {}

    // A save starts (UI thread): the section adds its options to the save's start values.
    virtual void save_starting(ZezovUvirazGUI&, SaveStart&) {}
    // The save wrote this observation bound into the header: a time display follows it.
    virtual void saved_bound(ZezovUvirazGUI&, bool /*is_first*/, const DateTime&) {}
    // The side log asks for the panes' texts (the log section gives the quality pane's).
    virtual void side_panes(ZezovUvirazGUI&, SidePanes&) {}
    // An operation ran to its end (a save; the donation reminder counts them).
    virtual void operation_succeeded(ZezovUvirazGUI&) {}
    // The window is about to close: a section with work in flight waits for it to end.
    virtual void before_quit(ZezovUvirazGUI&) {}
};

}  // namespace kelvora::ui::mainwindow
