/*
 * The About box. The constructor replaces any box already open at the fixed path, creates and
 * prepares the toplevel, enforces a minimum size, builds the widgets and only then takes the modal
 * grab. build lays out a three-row grid: a dark header with the logo, name, version and two
 * clickable links, a read-only licence text that takes the spare space, and a bar with the help
 * and OK buttons. The logo is a Tk photo image made from embedded PNG data; its name is kept so
 * that the destructor can delete it. Callbacks for the links and buttons are registered through
 * owner_.
 */
#include "ui/dialogs/about_dialog.hpp"

#include "settings/app_identity.hpp"
#include "settings/i18n.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

namespace {

using settings::T;

// The logo of the box: a 72 x 72 PNG with an alpha channel.
constexpr const char* LOGO_B64_ABOUT =
    "iVBORw0KGgoAAAANSUhEUgAAAEgAAABICAYAAABV7bNHAAANkElEQVR42u2ce3CU5b3HP++79+wmbDaEhEs2F1LZBNGhyEWo0B4B"
    "PVoFxAu1lsFpa+nanrF1sJweYi+kPRwZe9ozulLP6ehwqkVuQlFHkRmVAlIBKSDJYpOQLLeEhLBJdrNJdrPv+WM3cS/v7vvuhspp"
    "J98ZhuR9fs/tw3P5Pb/3eYFRjWpUoxrVqEY1qlGNSkbC9ay8ZpdfBG4GlgFfBd4AXgf+sn6pWbrecOBzBmR3unVACTCtvDjn3nk3"
    "2lZqREGbaDcYlkIHP+ncfLa194/AKeCcx+UIZluvfws3ACuBFcBkoBHYAmw2r+DT6wrI7nSbgQWAE7gbYEqJhTlV+cM2vX2D5Bg1"
    "w38P6XD9Vc6c8w39+ibgAj7wuBx+lWBM0Tyr0pi9DDjNKwh8roDsTncFsAZYHfs8Fk5LW4DD9Z1MK8+jujSXupYeTp3tZk6VjdIi"
    "kxykIW0CNnpcjiYFOKeIjBglNQLT5CCJfwMwpXane3u00jg4xfmGYTgnm7p5/0QHfQPhuPx9A2HeP9HByaZuAOZU5VOcb0isZjXQ"
    "aHe6t9ud7tIUTXGphEPUziWXcM0A2Z1uvd3pXgc0A8sT03VakTtmjgOg6VIvxxu60pZ3vKGLpku9ANwxcxw6rWxTlwPNdqd7nd3p"
    "1g89jK45qzLswqpovmsPyO50VwFeYH0qm+mVY4Z//rCuU1W5sXax+WW0HvBG2wGRBTkbJeUbMSC7030/UAeYUtlYTFqq7BYA9h5t"
    "JzSobgcPDUrsPdoOQJXdgsWkTWduAuqi7VmRZXeS8o0IkN3pfgrYpmR38+Q8ALy+IJc6+zKq41JnH15fMK4cBW1D/dqTqKR8WQOy"
    "O93rgf9QsjPoRConmAE4VHc1q7qG8lVOMGPQKTf5XMCebbcaEx9osyklOnLWqbEtK84BQJKg3dufVavbvf1IEghCpLzEbb90rI4v"
    "T7Vwz4xcZk42ETz1DYJ1v8imqi0jBhSd44ojZ0izpliBiD8zEh2uv8qt1fnMmmLlrxd8LJpm4etfsrKg2pxkqy1bmS2gzSMCFN0l"
    "FNecIVlMWkQx4ot6LgfUZpPV5at9TJ2gYf4NOmqXTUlrK+TegLZ8FaGzL6uvQJvzqvn+3qRjh2pAUT/jWCadmjjWCIC/b5C+gcGs"
    "wEwvM7J6cQF33mxRZd8flPjjsW4+bvgJjwnvUaRtUcwjWCZjXHj4YyhM5pZBW58izVYuJ0dJpFOnm3sygpJjELl/dh7rHypStA2F"
    "JTbt7WTfKR/Hm+N3yJ3ibp7+ws9ZVrQzZX5t+Sr0M1ygMS0Cnk2Cp6bBUXe+OZNOakSBRxZOAmDXwVa6/KkP4zOnWKkuzaXT28u8"
    "Sh1fm5fWKaQrILFh12X2nuiho0d5ZJaZmllStItvlfxPi1YIlQKNiPptpjtPrRVyh53n9wRB+KckgCr7+6xKu2Hl5nxWtC8QSmtb"
    "Xqhj1TwDFWNz0trV7mxHa7LQOyDx1l/8eH3qpm1zoIzfND/Bb5qfOOpxOcoAJKl/OrA2xuwjubyKgKKn8uVKdokamxc5GnX3hhgM"
    "y3vON5ca2fBwMdWTDCnLeet4D653Ojl1LjJ9ln3JQF6OlrF5+mEHMgMttzvdFdEowIaENNl5qGYErcm0FQDjCyILtNzuNbXEwDNf"
    "L+bGEmPK/L94vZ1th7u4mjBKPJcD3FiWy/gCIw0XVYWFkvojSdIfgMUJz2U3oLSAosGu1WShSYWRzsc6h2WFOtY/VMT8KrNsHkmC"
    "x393kb0nfQRTnNci5eUOl5+pxuRoVsv06T5BEGTnq9IIWpBNI0QB9NHwRJc/hNWs4cmvjmXlfKusva8/zM6Pg+w56uUjd/odr8sf"
    "Wc/0WhFRgHAGkWuNCC87JyY+Pg7sSpVHCZAzG0DaKBxRgCUzLKx/aJysXW9/mMdevEifpKO6NBdJRWdj/SmtVmQgGFbOFFXtiiK+"
    "WJ7kqSwRBCFlzSkBRQPsd2cDyKgTmWgVeXSeEb1Wfmf69osX2HfSR1iKbPNqFQx91hejTj2gtUsLeXheUj13CoJwLl2+dCOoJBs4"
    "uUaRnz04jvtmyq8R67a08coBb0ZTI1bhmGFm1Gvo7g0p5vnxskK+s9AW96ypbeBnk4sN7yjlTQdoWqaNn19l5n+/N0k27fd/8rJx"
    "Twdef3ZHjlj19g+SY9Bg1KcPfWhEgQ0PF/HgrfGO53NvX2Hjno7jaupKB+gWtQ22GEV+/mARy2cnB7QuXg3xqOs87ovZhTrk5AuE"
    "FAGZDSIvOycxqzJ+zfntvk427ukY6t/ukQCarqax08uM7Foj/2Lhdx/4qN12IevplEqB/si6o08RPCsp0PH+T8vRivEnqV+/dYX/"
    "fLMjo/6lA+RIl1EU4DuLbKxdknwCPn1hgLc+GeTjxsA1hwMwEIoA0mmSAaWa5jWvtbF5v1d1/4Yke1it2eUvqff4miRJkgVoMYr8"
    "6z1WpozXJaX9194uzrRJFOTp6ewJ0qoiBl1sM2DL1dPZM0Brp/JULLYZseXquNI9QNvViL0oCjw4y8z9s5Kd0A17vBw9G1+uIAih"
    "KrulYv1Sc1a72A+r7BbZtKI8kce/krxDXfVLvHSoD29AR0F0KbLl6rDl6lArW64eW65etX1Bnp6CPD3WHIFH5xrJNyf/ez//Xh+9"
    "YT3VpUnlaoEfAj/IBtCv6j2+7yWOoFvKDTz+FWuS8faP/Gz9s394Cy7KN3xuI2hKkcC/LEoOj5y5FOTf93jx9cn7SdER9CululLG"
    "g+xOdwMxr0FWzrfKBrC+8dx59tfHHxqnV47hpoo8/nrBz6HTyi8Jh+JBdS09HDnjVbSfO9XGFydbuOtGDVMnJo+4Dbvb2fRup5Jn"
    "3uhxOSqV6kq3SLuHAP3g7rE8cVdBXGIoLPHln57l3JXkkENwMLrLaK/5q38AFk418c0F8sHNpRtbkiKLafqnqHSAjgN3y3mhHzUE"
    "WOU6j79ffvgOuf8mw7UF5Jhg4CXnJCbkJzd7x5+7eXprW8oplaJ/IwJ0dM09Y5PgbP2wi7WvtqUMggHDNzYUXhWrltWsYc09Y3nk"
    "Nqtsutw0V6GjIwL03tPl0yuK4uf3b/d18svX2xULHQKUY9Ao2qaTRhR4eN4YalfIB+93HumhZktrJqMmVqeyBiRJ0h3AT2KfvfBu"
    "Jxt2KcOJAPrsvCUKQtwBU41EARbeZOG/H5somz4QgpcO9vHcG5ezhQNwTo1REiBJkkqAt2OfvXrQqxoOQF9MCEKnFegPqgd0m8PM"
    "i49NICfF+lXz2mVEkwVJiq8nQ72p9s5jHCBJkgQSDnDHmgKs23I5o9pDoc8abtRr6FfoiCBA5TgNT91ZiCUFmM37vTz7RgcSIkvn"
    "WZLqyVAutYaJI2gJCYe4R1+4kHZBllNYipyX9FqRMWZtyndieq3AomkWnv9mEUIKj2x/vZ+a19pobo+UYR8XWRcHQuGRnPM+yBiQ"
    "JEkaIneUY7Wgq3fwa2QRuD/f3kfF+BwKrYakNxv5Fg0PzBnDvy0rTJn/k3N9PPVKK6fPxXvWhVbDcPlZapPaW7JxgIAZCWl7BUHY"
    "b3e6z2cD6NKVCCD7OBPHPvUCMM1uxLnYxl3Tc1Pmqzvfz9pXWznRIg/APs40XH6W2piJcSygpQlpawE8LkeT3eneQYYvDzu6BwAY"
    "n6/j27fbWHdfYVr7po5BXni3i60HUm8GGlEgL/rGdqj8DLUj3dVhJUBzE9JOx/z8ZCaACvO0LLrJzJOLTYwxCaS78/CHg10caAhS"
    "YM3hbHv6jSXW8exREYuW0ZOZZogF1JuQlgd0AHhcjha7011DulusZUYWTrPw3cU2NKLynYia19rY+mEXfUGJmVOsFFiVGzsh+rbW"
    "6wtmvHEANR6XQ/kuTBpAbwD/HPN7uyRJ3wXeFwTBDTwD/Bgw3VRqxDHBwKxKE/fOyMOgU3dh/+0TPjbtvaL2MJmkqWWRtcudfPNe"
    "SYFo+zNWLKAtwPMJ6S8ASBl6wrG61BVm/6dBareeV/WKJpWMeg3m6HccFzoyBjzD43JktWgNAxIEoVOSpNuAP2Xdi6g+qPPzygEv"
    "e0/6eOT2SYiiQLHNSHdvxv/ywxravcJhSfE6TYIe8Lgc9dnWG+coCoJwQJKkcuDXRJxGVTrSGGDPsR72nfJxoTN+oT1yxsvsqnzm"
    "VOXz6fnsAQ1946EmoBajH3lcju1ZV4rMWUwQhGZgadRxnA1MBexEtqIAcBnw3PtMy+0nWvq+r1TB2dZeZlflIwgRJy+bq8CFVsOw"
    "p322tVdttlqPy5HVupMWUAyoQeBQ9I+cdkedyLRXgvuDYRou+qmcYGZudT67D7Vm3Mi51ZHR03DRr3iui+pH1wIOjPBThGgjHlCy"
    "O9EY+bTJatEx3pbZvZ7xNiNWiy6uHAU9cK3gjBhQFNJ2oBpIeRHaFwhR74msP4tvKUSrUecWaDUCi2+JeOD1Hp/S4hwAqke65lxz"
    "QFFI9YAVqEllE/t92K3VNuVCE+wUvi+rAawj2a3+poCikAY8LkctUAbsSEwPhsK8cyQSV6oYn6P0/RfTK8dQMT5yt+idI5cJysd+"
    "dgBlHpejNls/R0n/sN+s/r8HFAPqun31/HcBKAHWdflu/u8GUKLS/M8LJ9YvNWcdcB7VqEY1qn8U/R9qLQlRQVvA0QAAAABJRU5E"
    "rkJggg==";

}  // namespace

std::string about_site_url(std::string_view lang) {
    // Only the exact string "en" gets the English page; any other language, including an empty
    // string, gets the plain site address.
    if (lang == "en") return std::string(settings::APP_WEBSITE) + "/?lang=en";
    return std::string(settings::APP_WEBSITE);
}

AboutDialog::AboutDialog(tk::Interp& interp, const std::string& parent, tk::Services& services,
                         std::string donation_url, std::function<void()> show_licence)
    : interp_(interp),
      owner_(interp),
      services_(services),
      path_(ABOUT_PATH),
      site_url_(about_site_url(settings::current_lang())),
      show_licence_(std::move(show_licence)) {
    // The path is fixed, so a box still open from an earlier call is destroyed first; Tk refuses
    // to create a toplevel whose path name already exists.
    if (window_exists(interp_, path_)) interp_.call({"destroy", path_});
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, T("about_title"), true);
    // The window cannot be shrunk below 420 × 360.
    _clamp_minsize(interp_, path_, ABOUT_MIN_WIDTH, ABOUT_MIN_HEIGHT);
    build(donation_url);
    // This comes last, so the grab is taken on a fully built window.
    show_modal(interp_, path_, parent);
}

AboutDialog::~AboutDialog() {
    // The window may already be gone after OK or a close from the window manager, so its existence
    // is checked before destroying it.
    if (window_exists(interp_, path_)) interp_.try_call({"destroy", path_});
    // Tk photo images outlive the widgets that show them until they are deleted explicitly; logo_
    // is empty if build never got as far as creating the image.
    if (!logo_.empty()) interp_.try_call({"image", "delete", logo_});
}

void AboutDialog::build(const std::string& donation_url) {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    // Only column 0 and row 1 (the licence text) get weight, so resizing grows the text while the
    // header and button bar keep their height.
    in.call({"grid", "columnconfigure", path_, 0, "-weight", 1});
    in.call({"grid", "rowconfigure", path_, 1, "-weight", 1});

    const std::string hdr = path_ + ".hdr";
    in.call({"frame", hdr, "-bg", p.DARK_BG});
    in.call({"grid", hdr, "-row", 0, "-column", 0, "-sticky", "ew"});
    // A 4-pixel accent strip packed first runs across the top of the header.
    in.call({"frame", hdr + ".strip", "-bg", p.ACCENT, "-height", 4});
    in.call({"pack", hdr + ".strip", "-fill", "x"});
    // image create returns the new image's name; the label shows it by that name and the
    // destructor deletes it by that name.
    logo_ = in.call({"image", "create", "photo", "-data", LOGO_B64_ABOUT, "-format", "png"});
    in.call({"label", ABOUT_LOGO, "-image", logo_, "-bg", p.DARK_BG});
    in.call({"pack", ABOUT_LOGO, "-pady", pad(14, 4)});
    in.call({"label", ABOUT_NAME, "-text", settings::APP_NAME, "-font", ui_font(14, {"bold"}), "-fg", p.TEXT, "-bg",
             p.DARK_BG});
    in.call({"pack", ABOUT_NAME});
    in.call({"label", ABOUT_VERSION, "-text", "version " + std::string(settings::APP_VERSION_FULL), "-font",
             ui_font(10), "-fg", p.TEXT_DIM, "-bg", p.DARK_BG});
    in.call({"pack", ABOUT_VERSION, "-pady", pad(0, 4)});
    in.call({"label", ABOUT_SITE, "-text", SITE_NAME, "-font", ui_font(9), "-fg", p.ACCENT, "-bg", p.DARK_BG,
             "-cursor", "hand2"});
    in.call({"pack", ABOUT_SITE, "-pady", pad(0, 4)});
    in.call({"label", ABOUT_DONATE, "-text", T("about_donate"), "-font", ui_font(9), "-fg", p.WARNING, "-bg",
             p.DARK_BG, "-cursor", "hand2"});
    in.call({"pack", ABOUT_DONATE, "-pady", pad(0, 10)});
    in.call({"frame", hdr + ".sep", "-bg", p.BORDER, "-height", 1});
    in.call({"pack", hdr + ".sep", "-fill", "x", "-padx", 16});
    // Whether a browser could be started is not checked: nothing is shown when none is available.
    in.call({"bind", ABOUT_SITE, "<Button-1>",
             tk::make_list({owner_.command([this] { services_.open_with_system(site_url_); })})});
    // donation_url is captured by value because build's parameter is a reference that does not
    // outlive the call.
    in.call({"bind", ABOUT_DONATE, "<Button-1>",
             tk::make_list({owner_.command([this, donation_url] { services_.open_with_system(donation_url); })})});

    in.call({"text", ABOUT_LICENCE, "-wrap", "word", "-bg", p.ENTRY_BG, "-fg", p.TEXT, "-font", ui_font(9), "-relief",
             "flat", "-bd", 0, "-padx", 18, "-pady", 12, "-highlightthickness", 0});
    in.call({"grid", ABOUT_LICENCE, "-row", 1, "-column", 0, "-sticky", "nsew"});
    // The text is inserted before the widget is disabled; a disabled Tk text widget ignores
    // inserts, so reversing these two steps would leave it empty.
    in.call({ABOUT_LICENCE, "insert", "1.0", T("about_license")});
    in.call({ABOUT_LICENCE, "configure", "-state", "disabled"});

    const std::string btns = path_ + ".btns";
    in.call({"frame", btns, "-bg", p.DARK_BG});
    // The button bar sits in row 2, and a 1-pixel line packed at its top separates it from the
    // licence text.
    in.call({"grid", btns, "-row", 2, "-column", 0, "-sticky", "ew"});
    in.call({"frame", btns + ".line", "-bg", p.BORDER, "-height", 1});
    in.call({"pack", btns + ".line", "-fill", "x", "-side", "top"});
    in.call({"button", ABOUT_HELP, "-text", T("help_btn"), "-command",
             owner_.command([this] {
                 // An empty show_licence callback makes the help button do nothing; either way the
                 // box stays open.
                 if (show_licence_) show_licence_();
             }),
             "-bg", p.DARK_BG, "-fg", p.TEXT_DIM, "-activebackground", p.CARD_BG, "-font", ui_font(9), "-relief",
             "flat", "-padx", 12, "-pady", 2, "-cursor", "hand2", "-highlightthickness", 1,
             "-highlightbackground", p.DARK_BG, "-highlightcolor", p.ACCENT});
    in.call({"pack", ABOUT_HELP, "-side", "left", "-padx", pad(12, 0), "-pady", 8});
    in.call({"button", ABOUT_OK, "-text", "OK", "-command", owner_.command([this] {
                 // OK only destroys the window; the destructor's existence check then skips a
                 // second destroy.
                 interp_.try_call({"destroy", path_});
             }),
             "-bg", p.ACCENT, "-fg", "white", "-activebackground", p.ACCENT2, "-font", ui_font(10, {"bold"}), "-relief",
             "flat", "-padx", 24, "-pady", 4, "-cursor", "hand2", "-highlightthickness", 1,
             "-highlightbackground", p.DARK_BG, "-highlightcolor", p.ACCENT});
    in.call({"pack", ABOUT_OK, "-side", "right", "-padx", 12, "-pady", 8});
}

}  // namespace kelvora::ui::dialogs
