// The chooser of one position among those a post-processing report gives for the same station (one per
// reference frame or solution): a station line, then one clickable card per record with its name and
// X/Y/Z. A click highlights the card, records it and closes the dialog 120 ms later; Cancel or the
// close box leaves the result empty.
//
// Opened by the four report imports when the report yields two or more records (none: an error box
// "xyz_ign_no_result"; one: taken without asking). The title is the import format's label key; only the
// Trimble RTX import names a file instead of a station:
//   IGNFrameChooser chooser(interp, root, report.frames, report.station, "xyz_fmt_rtx", "xyz_rtx_file");
//   chooser.wait();
//   if (const auto* rec = chooser.result()) { ... rec->x, rec->y, rec->z, rec->ref ... }
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "geodesy/sources/report_file.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/tk/owner.hpp"

namespace kelvora::ui::dialogs {

class IGNFrameChooser {
public:
    static constexpr int CLOSE_DELAY_MS = 120;

    IGNFrameChooser(tk::Interp& interp, const std::string& parent, std::vector<geodesy::sources::FrameRecord> frames,
                    const std::string& station, const std::string& fmt_key = "xyz_fmt_ign",
                    const std::string& station_label_key = "xyz_ign_station");
    IGNFrameChooser(const IGNFrameChooser&) = delete;
    IGNFrameChooser& operator=(const IGNFrameChooser&) = delete;

    const std::string& path() const { return path_; }
    void wait() { window_.wait(); }
    // The clicked record (with its ref and epoch), nothing until a card is clicked; never reset.
    const geodesy::sources::FrameRecord* result() const { return chosen_ ? &frames_[*chosen_] : nullptr; }
    std::optional<std::size_t> result_index() const { return chosen_; }
    const std::vector<geodesy::sources::FrameRecord>& frames() const { return frames_; }

    // Widgets, for the tests that drive the chooser.
    std::string station_label() const { return path_ + ".station"; }
    std::string prompt_label() const { return path_ + ".prompt"; }
    std::string card(std::size_t i) const { return path_ + ".card" + std::to_string(i); }
    std::string card_name(std::size_t i) const { return card(i) + ".in.name"; }
    std::string card_coords(std::size_t i) const { return card(i) + ".in.xyz"; }
    std::string cancel_btn() const { return path_ + ".cancel"; }

    // What a click on card `i` does.
    void select(std::size_t i);

private:
    void build(const std::string& station);
    tk::Interp& interp_;
    tk::Owner owner_;
    std::string path_;
    std::vector<geodesy::sources::FrameRecord> frames_;
    std::string station_label_key_;
    std::optional<std::size_t> chosen_;
    WindowGuard window_{interp_, path_};   // last: the window goes first
};

}  // namespace kelvora::ui::dialogs
