// The main window's form variables, grouped by section. Every build of the form (at start and after a
// language or theme switch) makes a new FormState: new Tcl variables, empty, on which the new widgets
// and write traces are set. A section reads and writes the form through these variables, never through
// another section's widgets; the widgets only mirror them.
//
// A group whose section is built by someone else is added here beside the others, so that the loading,
// the change tracking and the edit-settings collection find every variable in one place.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "base/datetime.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::mainwindow {

// One header text field of the form: its header-value key, its variable and its length limit.
struct TextField {
    std::string_view key;   // "marker_name", ...: the key of the header values and of the edit settings
    tk::Var* var;
    int limit;              // characters (code points)
};

struct FormState {
    explicit FormState(tk::Interp& in)
        : file{tk::Var(in), tk::Var(in)},
          marker{tk::Var(in), tk::Var(in), tk::Var(in)},
          observer{tk::Var(in), tk::Var(in)},
          rec_ant{tk::Var(in), tk::Var(in), tk::Var(in), tk::Var(in), tk::Var(in)},
          position{tk::Var(in), tk::Var(in), tk::Var(in)},
          delta{tk::Var(in), tk::Var(in), tk::Var(in)},
          time{tk::Var(in)},
          output{tk::Var(in), tk::Var(in), tk::Var(in), tk::Var(in, "0"), tk::Var(in, "0"), tk::Var(in),
                 tk::Var(in, "1"), tk::Var(in)} {}
    FormState(const FormState&) = delete;
    FormState& operator=(const FormState&) = delete;

    struct File {
        tk::Var input;   // `_var_input`: path of the input file, written by the program only
        tk::Var info;    // `_info_var`: one-line status of the loaded file
    } file;
    struct Marker {
        tk::Var name, number, type;   // `_var_marker_name`, `_var_marker_number`, `_var_marker_type`
    } marker;
    struct Observer {
        tk::Var observer, agency;
    } observer;
    struct RecAnt {
        tk::Var rec_number, rec_type, rec_vers, ant_number, ant_type;
    } rec_ant;
    struct Position {
        tk::Var x, y, z;   // ECEF metres as text
    } position;
    struct Delta {
        tk::Var dh, de, dn;   // antenna height, east, north in metres as text
    } delta;
    struct Time {
        tk::Var interval;   // `_var_interval`: seconds as typed
    } time;
    struct Output {
        tk::Var path;       // `_var_output`: the output path, written by the program only
        tk::Var filesize;   // `_var_filesize`: the size estimate
        tk::Var filesize_note;   // `_var_filesize_note`: the line under the estimate, "" when none
        tk::Var to_static;       // `_var_to_static` (boolean): remove the event epochs on save
        tk::Var rnx_convert;     // `_var_rnx_convert` (boolean): convert to `rnx_target` on save
        tk::Var rnx_target;      // `_var_rnx_target`: target version text ("2.11"), "" when none
        tk::Var update_time;     // `_var_update_time` (boolean, always true): rewrite TIME OF FIRST/LAST OBS
        tk::Var rnx_priority;    // `_var_rnx_priority`: the channel-priority reminder, "" when hidden
    } output;

    // The date-time the first bound's display of the time section holds (file time), set by that section
    // when it is built; unset (or nothing) when the form has none.
    std::function<std::optional<DateTime>()> shown_first_bound;

    // The ten header text fields in form order (MARKER TYPE included).
    std::array<TextField, 10> text_fields() {
        return {{{"marker_name", &marker.name, 60},
                 {"marker_number", &marker.number, 20},
                 {"marker_type", &marker.type, 20},
                 {"observer", &observer.observer, 20},
                 {"agency", &observer.agency, 40},
                 {"rec_number", &rec_ant.rec_number, 20},
                 {"rec_type", &rec_ant.rec_type, 20},
                 {"rec_vers", &rec_ant.rec_vers, 20},
                 {"ant_number", &rec_ant.ant_number, 20},
                 {"ant_type", &rec_ant.ant_type, 20}}};
    }
    std::array<tk::Var*, 3> xyz() { return {&position.x, &position.y, &position.z}; }
    std::array<tk::Var*, 3> deltas() { return {&delta.dh, &delta.de, &delta.dn}; }
};

}  // namespace kelvora::ui::mainwindow
