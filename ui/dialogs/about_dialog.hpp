// The About box: the program's logo, name and full version, links to the web site and to the donation
// page (opened in the default browser), the licence notice in the current language, a button that opens
// the help document at its licence chapter, and OK. Modal through its input grab, but nobody waits for
// it: it computes nothing and stores nothing.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"

namespace kelvora::ui::dialogs {

inline constexpr const char* ABOUT_PATH = ".about";
inline constexpr const char* ABOUT_LOGO = ".about.hdr.logo";
inline constexpr const char* ABOUT_NAME = ".about.hdr.name";
inline constexpr const char* ABOUT_VERSION = ".about.hdr.version";
inline constexpr const char* ABOUT_SITE = ".about.hdr.site";       // `_lbl_site`
inline constexpr const char* ABOUT_DONATE = ".about.hdr.donate";   // `_lbl_donate`
inline constexpr const char* ABOUT_LICENCE = ".about.lic";         // `lic_text`
inline constexpr const char* ABOUT_HELP = ".about.btns.help";
inline constexpr const char* ABOUT_OK = ".about.btns.ok";
inline constexpr int ABOUT_MIN_WIDTH = 420;
inline constexpr int ABOUT_MIN_HEIGHT = 360;

// The web site as the link shows it, and the page it opens: the English page for "en", the home page
// for every other language.
inline constexpr std::string_view SITE_NAME = "kelvora.org";
std::string about_site_url(std::string_view lang);

class AboutDialog {
public:
    // Builds the box over `parent`, centred, and takes the input grab; returns at once. The links open
    // through `services`; the help button calls `show_licence` and leaves the box open.
    AboutDialog(tk::Interp& interp, const std::string& parent, tk::Services& services, std::string donation_url,
                std::function<void()> show_licence);
    // Closes the box if it is still open and frees its logo.
    ~AboutDialog();
    AboutDialog(const AboutDialog&) = delete;
    AboutDialog& operator=(const AboutDialog&) = delete;

    const std::string& path() const { return path_; }
    const std::string& site_url() const { return site_url_; }   // `_site_url`, taken when the box was built
    const std::string& logo_image() const { return logo_; }     // `_logo_about_img`

private:
    void build(const std::string& donation_url);
    tk::Interp& interp_;
    tk::Owner owner_;
    tk::Services& services_;
    std::string path_;
    std::string site_url_;
    std::string logo_;
    std::function<void()> show_licence_;
};

}  // namespace kelvora::ui::dialogs
