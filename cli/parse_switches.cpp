/*
 * Turns the command-line tokens into one CliCommand in a single left-to-right pass. TokenLoop
 * keeps the index i_, the raw token and its canonical switch form. It sends each switch to a
 * handler that reads the values after it, checks them, stores them in the command and moves i_
 * past what it used. A refused command throws CliError. A well-shaped but impossible whole-day
 * date throws std::runtime_error instead. Some handlers also record argv positions or add warnings
 * to the command rather than refusing it.
 */
#include "cli/parse_switches.hpp"

#include <cmath>
#include <span>
#include <stdexcept>

#include "base/text.hpp"
#include "base/unicode_text.hpp"
#include "base/utf8.hpp"
#include "cli/cli_error.hpp"
#include "cli/unicode_case.hpp"
#include "cli/value_readers.hpp"
#include "cli/vocabulary.hpp"
#include "settings/i18n.hpp"

namespace kelvora::cli {

namespace {

// Maps a header-field key to the CliEdits member it fills. It returns nullptr for any key outside
// the ten, so value_switch goes on to the numeric and time handlers.
std::optional<std::string> CliEdits::*text_member(std::string_view key) {
    struct Entry {
        std::string_view key;
        std::optional<std::string> CliEdits::*member;
    };
    static constexpr Entry table[] = {
        {"marker_name", &CliEdits::marker_name}, {"marker_number", &CliEdits::marker_number},
        {"marker_type", &CliEdits::marker_type}, {"observer", &CliEdits::observer},
        {"agency", &CliEdits::agency},           {"rec_number", &CliEdits::rec_number},
        {"rec_type", &CliEdits::rec_type},       {"rec_vers", &CliEdits::rec_vers},
        {"ant_number", &CliEdits::ant_number},   {"ant_type", &CliEdits::ant_type},
    };
    // A linear scan is used; the first entry whose key matches wins.
    for (const auto& e : table)
        if (e.key == key) return e.member;
    return nullptr;
}

// "« value »" as shown in a refusal of a header text holding a control character: the control characters
// are shown as "?" so that the message stays on one line.
std::string shown_without_controls(std::string_view val) {
    std::string s(val);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return s;
}

// A whole day written YYYY-MM-DD (nothing before or after), as (year, month, day); empty otherwise.
std::optional<std::array<int, 3>> date_only_shape(std::string_view v) {
    // Only the exact ten-character shape passes: dashes at indexes 4 and 7 and ASCII digits at the
    // eight other places. Anything shorter, longer or with a time part returns empty and is parsed
    // as a full date-time.
    if (v.size() != 10 || v[4] != '-' || v[7] != '-') return std::nullopt;
    for (std::size_t k : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!is_ascii_digit(v[k])) return std::nullopt;
    // Reads n digits from index a in base 10; the digits "0" and "7" at index 5 give 7. The range
    // of the values is checked by the caller, not here.
    auto num = [&](std::size_t a, std::size_t n) {
        int x = 0;
        for (std::size_t k = a; k < a + n; ++k) x = x * 10 + (v[k] - '0');
        return x;
    };
    return std::array<int, 3>{num(0, 4), num(5, 2), num(8, 2)};
}

// Used once per parse. run() moves the command out, so a second run() would return a moved-from
// command. argv_ is held by reference, so the vector must outlive the loop.
class TokenLoop {
public:
    explicit TokenLoop(const std::vector<std::string>& argv) : argv_(argv) {}

    // Every branch must move i_ forward, or the loop never ends.
    CliCommand run() {
        while (i_ < argv_.size()) {
            tok_ = argv_[i_];
            // Dispatch compares the canonical form, while refusals quote the token as typed.
            sw_ = _cli_canon(tok_);
            if (sw_ == "--wip") {
                c_.force_wipe = true;
                ++i_;
            } else if (sw_ == "--tfo+" || sw_ == "--tlo+") {
                (sw_ == "--tfo+" ? c_.force_add_tfo : c_.force_add_tlo) = true;
                (sw_ == "--tfo+" ? c_.pos_tfo_plus : c_.pos_tlo_plus) = i_;
                // The position stored for --tfo+ and --tlo+ is the switch's own index.
                ++i_;
            } else if (sw_ == "--rnx" || sw_ == "--rnxx") {
                conversion();
            } else if (sw_ == "--outx") {
                // A bare --outx sets outx_path to an empty string, not to no value.
                c_.outx_path = optional_value().value_or("");
            } else if (auto key = cli_arg_switch_key(sw_)) {
                value_switch(*key);
            } else if (sw_ == "--xyz") {
                position();
            } else if (sw_ == "--kml" || sw_ == "--kmz") {
                std::string kind = sw_ == "--kmz" ? "kmz" : "kml";
                // Each occurrence adds a job, so several KML/KMZ outputs can be asked for in one
                // command.
                c_.kml_jobs.push_back({kind, optional_value()});
            } else if (sw_ == "--del") {
                removal();
            } else if (sw_ == "--dmsw" || sw_ == "--dmsg" || sw_ == "--ddw" || sw_ == "--ddg") {
                coordinate_export();
            } else {
                // This also catches a stray value that no earlier switch consumed.
                throw CliError("Commande inconnue : « " + tok_ + " »");
            }
        }
        return std::move(c_);
    }

private:
    bool has_next() const { return i_ + 1 < argv_.size(); }

    // The optional name or code after the switch: taken only when the next token is a value. Advances past
    // what it consumed.
    std::optional<std::string> optional_value() {
        // For "--kml name", both tokens are consumed. For "--kml --xyz ...", only --kml is
        // consumed, and --xyz is read next.
        if (has_next() && _cli_is_value(argv_[i_ + 1])) {
            std::string v = _cli_strip_dash(argv_[i_ + 1], sw_);
            i_ += 2;
            return v;
        }
        ++i_;
        return std::nullopt;
    }

    void conversion() {
        if (!has_next()) throw CliError("Argument manquant pour " + sw_ + " (version RINEX cible, ex. -2.11)");
        // The version token is taken whatever it looks like; only the name after it is optional.
        std::string val = _cli_strip_dash(argv_[i_ + 1], sw_);
        // The target version takes a decimal point only; whether it is a version the program writes is
        // decided once the source is read.
        auto ver = cli_read_number(val, false, NonFinite::accept);
        if (!ver) throw CliError(sw_ + " : version cible invalide : « " + val + " »");
        i_ += 2;
        std::optional<std::string> name;
        // i_ already points past the version here, so this looks at the token after it.
        if (i_ < argv_.size() && _cli_is_value(argv_[i_])) {
            name = _cli_strip_dash(argv_[i_], sw_);
            ++i_;
        }
        // --rnx and --rnxx fill separate fields. A repeated switch overwrites the earlier version
        // and name.
        if (sw_ == "--rnxx") {
            c_.rnxx_ver = ver;
            c_.rnxx_name = name;
        } else {
            c_.rnx_ver = ver;
            c_.rnx_name = name;
        }
    }

    void value_switch(std::string_view key) {
        if (!has_next()) throw CliError("Argument manquant pour " + sw_);
        std::string val = _cli_strip_dash(argv_[i_ + 1], sw_);
        // The length and control checks apply only to switches that have a maximum length. The
        // length is counted with utf8_length, as in the message.
        if (auto max = cli_max_len(sw_)) {
            std::size_t len = utf8_length(val);
            if (len > *max)
                throw CliError(sw_ + " : « " + val + " » dépasse la longueur maximale RINEX (" +
                               std::to_string(len) + "/" + std::to_string(*max) + " caractères)");
            // A control character (CR, LF, tab...) would break the fixed-column header line it lands in.
            for (char ch : val)
                if (static_cast<unsigned char>(ch) < 0x20)
                    throw CliError(sw_ + " : « " + shown_without_controls(val) +
                                   " » contient un caractère de contrôle (code " +
                                   std::to_string(static_cast<unsigned char>(ch)) +
                                   ") interdit dans un champ d'en-tête RINEX");
            // A leading space is only a warning; the value is still stored.
            if (starts_with_unicode_space(val))
                c_.ws_warnings.push_back(sw_ + " : « " + val +
                                         " » contient un espace en début de valeur — décale le contenu dans le champ");
        }
        // i_ moves past the value before storing it. The positions recorded by interval and
        // time_bound are therefore the index after the value, not the switch's own index.
        i_ += 2;
        if (key == "in_path") c_.in_path = val;
        else if (key == "out_path") c_.out_path = val;
        else if (auto member = text_member(key)) {
            c_.cfg.*member = val;
            // --tya and --tyax fill the same member; only tya_forced tells them apart, and the
            // last of the two given wins.
            if (sw_ == "--tya") c_.tya_forced = false;
            if (sw_ == "--tyax") c_.tya_forced = true;
        } else if (sw_ == "--adh") antenna_height(val);
        else if (sw_ == "--ade" || sw_ == "--adn") antenna_offset(val);
        else if (sw_ == "--int") interval(val);
        else time_bound(val);
    }

    // Numbers of the offsets and the interval take a decimal comma; a non-finite value is no number.
    static std::optional<double> number(std::string_view val) {
        // Both a decimal point and a decimal comma are accepted here; an infinite or NaN result
        // counts as no number.
        return cli_read_number(val, true, NonFinite::refuse);
    }

    void antenna_height(const std::string& val) {
        auto n = number(val);
        if (!n) throw CliError("--adh invalide : « " + val + " »");
        // Only the upper bound is checked here: 99.9999 passes and 100 is refused.
        if (*n > 99.9999) throw CliError("--adh : « " + val + " » " + settings::T("err_dh_max"));
        c_.cfg.delta_h = *n;
    }

    void antenna_offset(const std::string& val) {
        auto n = number(val);
        if (!n) throw CliError(sw_ + " invalide : « " + val + " »");
        // The magnitude decides: 0.06 or -0.06 is refused, 0.03 is stored with a warning, and 0.02
        // is stored silently.
        if (std::fabs(*n) > 0.05) throw CliError(sw_ + " : « " + val + " » " + settings::T("err_den_max"));
        char axis = sw_ == "--ade" ? 'E' : 'N';
        if (std::fabs(*n) > 0.02) c_.ws_warnings.push_back(settings::T("warn_den_20mm", {{"axis", std::string(1, axis)}, {"val", *n}}));
        (sw_ == "--ade" ? c_.cfg.delta_e : c_.cfg.delta_n) = *n;
    }

    void interval(const std::string& val) {
        // The position is recorded before the checks, but a refusal ends the parse anyway.
        c_.pos_int = i_;
        auto n = number(val);
        if (!n) throw CliError("Intervalle invalide : « " + val + " »");
        // Zero and negative intervals are refused.
        if (*n <= 0) throw CliError("Intervalle invalide : « " + val + " » — doit être strictement positif (secondes)");
        c_.cfg.interval = *n;
    }

    void time_bound(const std::string& val) {
        // Every switch that reaches here other than --tfo is treated as the last bound.
        bool first = sw_ == "--tfo";
        (first ? c_.pos_tfo : c_.pos_tlo) = i_;
        if (auto ymd = date_only_shape(val)) {
            // The calendar's own refusals are not refusals of the command: they end the run as an
            // unexpected error with these texts.
            auto [y, m, d] = *ymd;
            if (y < 1) throw std::runtime_error("year " + std::to_string(y) + " is out of range");
            if (m < 1 || m > 12) throw std::runtime_error("month must be in 1..12");
            // The day is checked against days_in_month for that year and month.
            if (d < 1 || d > days_in_month(y, m)) throw std::runtime_error("day is out of range for month");
            (first ? c_.cfg.tfo_date_only : c_.cfg.tlo_date_only) = DateTime::from_fields(y, m, d);
            return;
        }
        (first ? c_.cfg.time_first : c_.cfg.time_last) = _cli_parse_datetime(val);
    }

    void position() {
        static const std::string usage =
            "--xyz nécessite les 3 valeurs entre parenthèses avec un tiret devant, ex. --xyz "
            "-(3381677.0832 4910158.6366 -2258516.1187)";
        // The shell may split "-(X Y Z)" into several tokens, so the first must start with "-("
        // and later ones are gathered up to the closing ")".
        if (!has_next() || !argv_[i_ + 1].starts_with("-(")) throw CliError(usage);
        std::size_t j = i_ + 1;
        // The first token itself may end with ")", in which case nothing more is scanned.
        while (!argv_[j].ends_with(")")) {
            ++j;
            if (j == argv_.size()) throw CliError("--xyz : parenthèse fermante ')' manquante");
        }
        std::string joined;
        for (std::size_t k = i_ + 1; k <= j; ++k) {
            // The gathered tokens are joined with single spaces, giving back one "-(...)" string.
            if (k > i_ + 1) joined += ' ';
            joined += argv_[k];
        }
        // Drops the two-character "-(" and the final ")". "-(1 2 3)" has 8 characters and gives
        // substr(2, 5) = "1 2 3".
        std::string_view inner = std::string_view(joined).substr(2, joined.size() - 3);
        // Splitting on Unicode whitespace means extra spaces between values do not change the
        // count of three.
        auto parts = split_unicode_ws(inner);
        if (parts.size() != 3)
            throw CliError("--xyz nécessite exactement 3 valeurs (X Y Z), " + std::to_string(parts.size()) +
                           " trouvée(s)");
        auto xyz = _cli_xyz_floats(std::span<const std::string_view, 3>(parts.data(), 3));
        if (!xyz) throw CliError("--xyz : valeurs numériques invalides");
        c_.cfg.xyz = *xyz;
        // The loop resumes at the token after the one holding ")".
        i_ = j + 1;
    }

    void removal() {
        if (!has_next()) throw CliError("Argument manquant pour --del (ex. --del -G ou --del -G05)");
        const std::string& next = argv_[i_ + 1];
        // Upper-casing makes "-g05" and "-G05" the same removal.
        std::string del_val = unicode_upper(_cli_strip_dash(next, "--del"));
        auto m = match_del_value(del_val);
        if (!m)
            throw CliError("--del : valeur invalide « " + next +
                           " » — attendu une lettre de constellation (ex. -G) ou une lettre suivie de 2 chiffres "
                           "de PRN (ex. -G05)");
        std::string sys(1, m->sys);
        // A satellite is stored as letter plus PRN, such as "G05"; the sets drop repeated
        // removals.
        if (m->prn) c_.disabled_sats.insert(sys + *m->prn);
        else c_.disabled_sys.insert(sys);
        i_ += 2;
    }

    void coordinate_export() {
        // The kind is the switch without its "--", upper-cased: "--dmsw" gives "DMSW".
        std::string kind = ascii_upper(std::string_view(sw_).substr(2));
        // With no value after the switch, separator code 32 is used.
        std::string code = optional_value().value_or("32");
        auto sep = cli_sep_char(code);
        if (!sep) throw CliError(sw_ + " : séparateur inconnu -" + code + " (32/44/58/59 attendu)");
        c_.dms_dd_jobs.push_back({kind, *sep});
    }

    const std::vector<std::string>& argv_;
    CliCommand c_;
    std::size_t i_ = 0;
    std::string tok_, sw_;
};

}  // namespace

// Each call builds a fresh loop, so no state is carried over between parses.
CliCommand parse_cli_tokens(const std::vector<std::string>& argv) { return TokenLoop(argv).run(); }

}  // namespace kelvora::cli
