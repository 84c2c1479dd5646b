/*
 * Builds themed Tk widgets by assembling command word lists and passing them to the interpreter:
 * labels, entries with an optional length limit, a combobox style and titled section frames. Each
 * builder takes its colours and fonts from the palette and appends the caller's options after its
 * own. It throws when a caller option names one the builder sets itself, so a caller cannot
 * quietly override the theme. The entry's length limit is a Tcl validate command registered
 * through the owner, and it counts characters the way Tcl stores them.
 */
#include "ui/styled_widgets.hpp"

#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/var.hpp"

#include <algorithm>
#include <stdexcept>

namespace kelvora::ui {

namespace {

// Appends the caller's options, refusing any that the widget sets itself.
void add_options(std::vector<tk::Word>& words, const Options& options, std::initializer_list<std::string_view> own) {
    // The caller's options are appended in their given order. The first one that clashes with the
    // widget's own list throws, before the command ever runs.
    for (const auto& [name, value] : options) {
        if (std::find(own.begin(), own.end(), name) != own.end()) {
            throw std::invalid_argument("option -" + name + " is set by the widget itself");
        }
        words.emplace_back("-" + name);
        words.emplace_back(value);
    }
}

}  // namespace

std::string styled_label(tk::Interp& interp, const std::string& path, std::string_view text, int size, bool bold,
                         std::string_view color, Options options) {
    std::string bg(palette().CARD_BG);
    // The first "bg" option replaces the card background and is taken out of the options. That way
    // the label's own -bg word is set once rather than refused.
    auto bg_it = std::find_if(options.begin(), options.end(), [](const auto& o) { return o.first == "bg"; });
    if (bg_it != options.end()) {
        bg = bg_it->second;
        options.erase(bg_it);
    }
    std::vector<tk::Word> w{"label", path, "-text", text, "-font", ui_font(size, {bold ? "bold" : "normal"}),
                            "-fg", color.empty() ? palette().TEXT : color, "-bg", bg};
    add_options(w, options, {"text", "font", "fg"});
    return interp.call(w);
}

std::size_t tcl_code_points(std::string_view s) {
    std::size_t n = 0;
    // Continuation bytes (10xxxxxx) are skipped, so each multibyte sequence counts once; "aé" (61
    // C3 A9) counts 2.
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) == 0x80) continue;
        // The second half of a surrogate pair (ED B0..BF ..) completes the character already counted.
        bool low_half = b == 0xED && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xF0) == 0xB0;
        if (!low_half) ++n;
    }
    return n;
}

// A forced change always passes. Any change that does not lengthen the text also passes, so a
// value already over the limit can still be shortened. With a limit of 5, going from 7 to 6
// characters is accepted, but going from 5 to 6 is refused. A negative limit acts as 0.
bool length_limit_accepts(std::string_view current, std::string_view proposed, std::string_view reason, int max_len) {
    if (reason == "forced") return true;
    std::size_t after = tcl_code_points(proposed);
    if (after <= tcl_code_points(current)) return true;
    return after <= static_cast<std::size_t>(std::max(max_len, 0));
}

std::string styled_entry(tk::Owner& owner, const std::string& path, const tk::Var* textvariable, int width,
                         std::optional<int> max_len) {
    tk::Interp& interp = owner.interp();
    const Palette& p = palette();
    std::vector<tk::Word> w{"entry", path, "-width", width, "-bg", p.ENTRY_BG, "-fg", p.TEXT,
                            "-insertbackground", p.TEXT, "-relief", "flat", "-font", ui_font(10),
                            "-highlightthickness", 1, "-highlightbackground", p.BORDER, "-highlightcolor", p.ACCENT,
                            // Disabled in the theme's subdued colours, not Tk's own light grey.
                            "-disabledbackground", p.PANEL_BG, "-disabledforeground", p.TEXT_DIM};
    if (textvariable) {
        w.emplace_back("-textvariable");
        w.emplace_back(textvariable->name());
    }
    interp.call(w);
    if (max_len) {
        const int limit = *max_len;
        // The command is given the current text, the proposed text and the validation reason (%s,
        // %P, %V). A call with any other argument count is refused. Each refusal rings the bell on
        // the entry's display.
        std::string check = owner.command([&interp, path, limit](const tk::Args& a) {
            bool ok = a.size() == 3 && length_limit_accepts(a[0], a[1], a[2], limit);
            if (!ok) interp.call({"bell", "-displayof", path});
            return ok;
        });
        interp.call({path, "configure", "-validate", "key", "-validatecommand", tk::make_list({check, "%s", "%P", "%V"})});
    }
    return path;
}

std::string themed_combobox_style(tk::Interp& interp) {
    // The style name is fixed, so a later call reconfigures the same style with the current
    // palette.
    static constexpr const char* STYLE = "Kelvora.TCombobox";
    const Palette& p = palette();
    const auto states = [](std::initializer_list<std::string_view> words) {
        return tk::Word(std::vector<std::string>(words.begin(), words.end()));
    };
    interp.call({"ttk::style", "configure", STYLE, "-fieldbackground", p.ENTRY_BG, "-background", p.PANEL_BG,
                 "-foreground", p.TEXT, "-arrowcolor", p.TEXT, "-bordercolor", p.BORDER});
    // Each map value is a list of state-value pairs. A readonly field keeps the entry colours,
    // while a disabled one takes the panel background and dim text.
    interp.call({"ttk::style", "map", STYLE, "-fieldbackground", states({"readonly", p.ENTRY_BG, "disabled", p.PANEL_BG}),
                 "-foreground", states({"disabled", p.TEXT_DIM, "readonly", p.TEXT}), "-arrowcolor",
                 states({"disabled", p.TEXT_DIM}), "-selectbackground", states({"readonly", p.ENTRY_BG}),
                 "-selectforeground", states({"readonly", p.TEXT})});
    return STYLE;
}

Section make_section(tk::Interp& interp, const std::string& path, std::string_view title, const tk::Var* status_var,
                     std::string_view status_fg, Options options) {
    const Palette& p = palette();
    Section s{path, {}};
    std::vector<tk::Word> w{"labelframe", path, "-bg", p.CARD_BG, "-fg", p.ACCENT, "-font", ui_font(10, {"bold"}),
                            "-relief", "flat", "-bd", 0, "-highlightthickness", 1, "-highlightbackground", p.BORDER,
                            "-padx", 12, "-pady", 8};
    std::initializer_list<std::string_view> own_common = {"bg", "fg", "font", "relief", "bd",
                                                          "highlightthickness", "highlightbackground", "padx", "pady"};
    std::vector<std::string_view> own(own_common);
    // Without a status variable, the title, padded by two spaces, is the frame's own text. With
    // one, a "_hdr" frame holding the title and a status label becomes the -labelwidget. That
    // option then joins the refused names.
    if (!status_var) {
        w.emplace_back("-text");
        w.emplace_back("  " + std::string(title) + "  ");
        own.push_back("text");
    } else {
        // The header is a sibling of the section (a child of its parent), as Tk allows for a label widget.
        std::string header = path + "_hdr";
        interp.call({"frame", header, "-bg", p.CARD_BG});
        interp.call({"label", header + ".title", "-text", "  " + std::string(title), "-bg", p.CARD_BG, "-fg", p.ACCENT,
                     "-font", ui_font(10, {"bold"})});
        interp.call({"pack", header + ".title", "-side", "left"});
        s.status_lbl = header + ".status";
        interp.call({"label", s.status_lbl, "-textvariable", status_var->name(), "-bg", p.CARD_BG, "-fg",
                     status_fg.empty() ? p.WARNING : status_fg, "-font", ui_font(9)});
        // A two-item -padx list gives 8 pixels on the left and 4 on the right.
        interp.call({"pack", s.status_lbl, "-side", "left", "-padx", tk::Word(std::vector<std::string>{"8", "4"})});
        w.emplace_back("-labelwidget");
        w.emplace_back(header);
        own.push_back("labelwidget");
    }
    // The same refusal rule as add_options applies, checked against this section's own list, which
    // grows with "text" or "labelwidget".
    for (const auto& [name, value] : options) {
        if (std::find(own.begin(), own.end(), name) != own.end()) {
            throw std::invalid_argument("option -" + name + " is set by the section itself");
        }
        w.emplace_back("-" + name);
        w.emplace_back(value);
    }
    interp.call(w);
    return s;
}

}  // namespace kelvora::ui
