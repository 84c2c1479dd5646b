// The header bar across the top of the main window: logo, name and version, the donation reminder when
// one is due; on the right Donate, Options, Display, Help, About, the flag of the current language and
// the language selector. Its language and theme switches rebuild the whole window.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/mainwindow/form_section.hpp"

namespace kelvora::ui::mainwindow {

// Widget paths of the bar (below the header bar's frame `_sf`).
inline constexpr const char* HDR_BAR = ".hdr.bar";
inline constexpr const char* HDR_LOGO = ".hdr.bar.logo";
inline constexpr const char* HDR_NAME = ".hdr.bar.name";
inline constexpr const char* HDR_VERSION = ".hdr.bar.version";
inline constexpr const char* HDR_DONATION_ALERT = ".hdr.bar.donation_alert";   // `_lbl_donation_alert`
inline constexpr const char* HDR_DONATE = ".hdr.bar.donate";
inline constexpr const char* HDR_OPTIONS = ".hdr.bar.options";
inline constexpr const char* HDR_OPTIONS_MENU = ".hdr.bar.options.menu";
inline constexpr const char* HDR_DISPLAY = ".hdr.bar.display";
inline constexpr const char* HDR_DISPLAY_MENU = ".hdr.bar.display.menu";
inline constexpr const char* HDR_HELP = ".hdr.bar.help";
inline constexpr const char* HDR_ABOUT = ".hdr.bar.about";
inline constexpr const char* HDR_LANG_FRAME = ".hdr.bar.lang";
inline constexpr const char* HDR_FLAG = ".hdr.bar.lang.flag";                  // `_flag_canvas`
inline constexpr const char* HDR_LANG_SELECTOR = ".hdr.bar.lang.selector";

// Delay after a build during which a language pick is ignored (`_lang_cb_ready`).
inline constexpr int LANG_SELECT_GATE_MS = 300;

// Interface language code and display name (the same in every language), in the selector's order.
const std::vector<std::pair<std::string, std::string>>& lang_names();
// The display name of `code`; the code itself when it has none.
std::string lang_display_name(std::string_view code);
// The code of the selector's entry `index`; "fr" for an index out of range (no entry selected).
std::string lang_code_at(int index);

// The donation reminder: successes (saves, KML/KMZ exports) are counted over all runs; the first reminder
// comes at the 50th, a new one at every multiple of 250, whether or not the last one was clicked.
inline constexpr std::int64_t DONATION_PROMPT_THRESHOLD = 50;
inline constexpr std::int64_t DONATION_PROMPT_RESET_EVERY = 250;
struct DonationStep {
    std::int64_t n_successful_ops = 0;   // the count after this success
    bool donation_prompt_shown = false;  // the reminder of the current period has been given
    bool remind = false;                 // give it now: the journal line and the header bar's label
};
// One success counted from the stored count and flag.
DonationStep donation_step(std::int64_t n_before, bool shown_before);

std::unique_ptr<FormSection> make_header_bar_section();

}  // namespace kelvora::ui::mainwindow
