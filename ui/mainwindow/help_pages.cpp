#include "ui/mainwindow/help_pages.hpp"

#include "base/executable_dir.hpp"
#include "settings/i18n.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace kelvora::ui::mainwindow {

namespace fs = std::filesystem;

std::string file_url(const fs::path& absolute) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : absolute.string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

// An explicit program directory takes precedence over the executable's directory.
fs::path HelpPages::program_dir() const { return program_dir_ ? *program_dir_ : executable_dir(); }

void HelpPages::_open_help_at(tk::Services& services, std::string_view spot) {
    const fs::path help_path = program_dir() / _HELP_FILE;
    std::error_code ec;
    if (!fs::exists(help_path, ec)) {
        tk::Message m;
        m.icon = tk::MessageIcon::error;
        m.parent = ".";
        m.title = settings::T("help_btn");
        // French in every language, as the program has always said it.
        m.text = std::string("Fichier d'aide introuvable.\nPlacez ") + _HELP_FILE +
                 " dans le même répertoire que le programme.";
        services.message(m);
        return;
    }
    const std::string lang = settings::current_lang();
    // With language "en", an empty spot gives anchor "en"; the spot "x" gives "en-x".
    const std::string anchor = spot.empty() ? lang : lang + "-" + std::string(spot);
    std::string url;
    if (std::optional<std::string> base = _help_server_url(help_path); base && !base->empty()) {
        url = *base + "?lang=" + lang + "#" + anchor;
    } else {
        // Errors are ignored; an empty result falls back to the path as built, and the file URL
        // carries neither the language nor the anchor.
        fs::path absolute = fs::weakly_canonical(fs::absolute(help_path, ec), ec);
        url = file_url(absolute.empty() ? help_path : absolute);
    }
    // Whether a browser was found is not checked: there is nothing more the window could do.
    (void)services.open_with_system(url);
}

std::optional<std::string> HelpPages::_help_server_url(const fs::path& help_path) {
    const std::string name = help_path.filename().string();
    // The server is tried only once: a failed start sets failed_ so later calls go straight to the
    // file URL, while read errors are thrown to the caller.
    if (!server_ && !failed_) {
        std::ifstream in(help_path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + help_path.string());
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw std::runtime_error("cannot read " + help_path.string());
        server_ = HelpServer::start(name, std::move(bytes), host_);
        if (!server_) failed_ = true;
    }
    if (!server_) return std::nullopt;
    // The server is reached only on the loopback address, at the port it reports.
    return "http://127.0.0.1:" + std::to_string(server_->port()) + "/" + name;
}

}  // namespace kelvora::ui::mainwindow
