/*
 * Settles where a run's RINEX output goes and whether it may be written, using path text alone
 * apart from existence probes. PathText splits the normalised text at its last '/'.
 * _cli_resolve_dest_path uses those pieces to choose between a value's own folder and the data
 * folder. decide_outputs builds the default name from the source, passes it the --outx or --out
 * value, then applies its refusals.
 */
#include "cli/destination.hpp"

#include <system_error>

#include <utf8proc.h>

#include "base/utf8.hpp"
#include "cli/cli_error.hpp"
#include "settings/storage.hpp"

namespace kelvora::cli {

namespace fs = std::filesystem;

namespace {

std::string join_path(const fs::path& dir, std::string_view name) { return (dir / fs::path(std::string(name))).string(); }

}  // namespace

bool path_entry_exists(const fs::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present; any reported
    // error makes the entry count as absent.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

PathText make_path(std::string_view raw) { return PathText{settings::normalise_path(raw)}; }

bool PathText::is_absolute() const { return !text.empty() && text.front() == '/'; }

std::string PathText::name() const {
    auto p = text.rfind('/');
    // With no slash, the whole text is the name, except ".", which has none.
    if (p == std::string::npos) return text == "." ? std::string() : text;
    return text.substr(p + 1);
}

std::string PathText::folder() const {
    auto p = text.rfind('/');
    if (p == std::string::npos) return ".";
    if (p == 0) return "/";
    return text.substr(0, p);
}

std::string PathText::suffix() const {
    const std::string n = name();
    auto dot = n.rfind('.');
    // There is no suffix when the dot is first or last: ".profile" and "site." give none, while
    // "a.b.obs" gives ".obs".
    if (dot == std::string::npos || dot == 0 || dot + 1 == n.size()) return {};
    return n.substr(dot);
}

std::string PathText::stem() const {
    const std::string n = name();
    // Whatever suffix() rejected stays in the stem: "site.25o" gives "site", and ".profile" stays
    // whole.
    return n.substr(0, n.size() - suffix().size());
}

bool _cli_has_forbidden_chars(std::string_view s) {
    // A leading drive letter and colon: the first character any alphabetic one, the second ":".
    const std::u32string cps = utf8_decode(s);
    std::size_t from = 0;
    // Only the first two code points can form a drive, and only when the first is a letter of any
    // script. "C:\data\x.obs" passes, while "data:x" and "C:a:b" are refused.
    if (cps.size() >= 2 && cps[1] == U':') {
        const auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(cps[0]));
        if (cat == UTF8PROC_CATEGORY_LU || cat == UTF8PROC_CATEGORY_LL || cat == UTF8PROC_CATEGORY_LT ||
            cat == UTF8PROC_CATEGORY_LM || cat == UTF8PROC_CATEGORY_LO)
            from = 2;
    }
    for (std::size_t i = from; i < cps.size(); ++i) {
        const char32_t ch = cps[i];
        if (ch < 32 || ch == U'<' || ch == U'>' || ch == U':' || ch == U'"' || ch == U'|' || ch == U'?' ||
            ch == U'*')
            return true;
    }
    return false;
}

bool _cli_named_dir_exists(std::string_view raw_value) {
    const PathText p = make_path(raw_value);
    // A bare name returns false without touching the disk; "out/a.obs" checks that "out" exists.
    if (p.is_absolute() || p.folder() != ".") return path_entry_exists(fs::path(p.folder()));
    return false;
}

fs::path _cli_resolve_dest_path(const std::optional<std::string>& raw_value, std::string_view default_name,
                                std::string_view default_ext) {
    // The default name already carries the source suffix, so nothing is appended on this path.
    if (!raw_value || raw_value->empty()) return fs::path(join_path(settings::_data_dir(), default_name));
    if (_cli_has_forbidden_chars(*raw_value))
        throw CliError("Nom de destination invalide : « " + *raw_value +
                       " » contient un caractère interdit dans un nom de fichier");
    const PathText p = make_path(*raw_value);
    // A folder that does not exist is dropped: "nodir/x.obs" becomes the data folder joined with
    // "x.obs".
    PathText dest = _cli_named_dir_exists(*raw_value) ? p : PathText{join_path(settings::_data_dir(), p.name())};
    // With source suffix ".25o", the value "site" ends as "site.25o", while "site.obs" is kept.
    if (!default_ext.empty() && dest.suffix().empty()) dest.text += default_ext;
    return fs::path(dest.text);
}

OutputDecisions decide_outputs(const CliCommand& c) {
    OutputDecisions d;
    const bool out_given = c.out_path && !c.out_path->empty();
    d.has_edits = c.cfg.any() || !c.disabled_sys.empty() || !c.disabled_sats.empty() || c.tya_forced.has_value() ||
                  c.force_add_tfo || c.force_add_tlo || c.force_wipe || c.rnx_target_version.has_value();
    d.write_output = out_given || c.outx_path.has_value() || d.has_edits;
    const bool rnx_no_explicit_out = c.rnx_target_version && !out_given && !c.outx_path;
    // Only a conversion below 3.0 with no --out/--outx name leaves the name to the short-name
    // rule; 3.xx targets keep the "_edited" name.
    d.rnx_auto_name = rnx_no_explicit_out && *c.rnx_target_version < 3.0;
    d.force_overwrite = c.outx_path.has_value() || c.rnx_force;
    // --outx wins when it carries a name; an empty --outx falls back to out_path.
    const std::optional<std::string> out_raw = (c.outx_path && !c.outx_path->empty()) ? c.outx_path : c.out_path;

    const PathText src = make_path(c.in_path.value_or(""));
    // Source "site.25o" gives "site_edited.25o"; a source without suffix gives "site_edited".
    const std::string default_name = src.stem() + "_edited" + src.suffix();
    d.effective_out = _cli_resolve_dest_path(out_raw, default_name, src.suffix()).string();
    // This is measured on the typed value, so a name sent to the data folder without an extension
    // is still reported.
    d.ext_appended = out_raw && !out_raw->empty() && make_path(*out_raw).suffix().empty();

    // The existence test is skipped when overwriting is forced, and when the name is left to the
    // short-name rule.
    if (d.write_output && !d.rnx_auto_name && !d.force_overwrite && path_entry_exists(fs::path(d.effective_out))) {
        const char* hint = c.rnx_target_version ? "--rnxx" : "--outx";
        throw CliError(std::string("Le fichier de destination existe déjà (utiliser ") + hint +
                       " pour forcer l'écrasement) : " + d.effective_out);
    }
    // Applies only when both times are set; equal times pass and give a single-instant window.
    if (c.cfg.time_first && c.cfg.time_last && *c.cfg.time_first > *c.cfg.time_last)
        throw CliError("[" + c.in_path.value_or("") + "] --tfo (" + c.cfg.time_first->to_string() +
                       ") postérieur à --tlo (" + c.cfg.time_last->to_string() + ") : plage temporelle vide");
    return d;
}

}  // namespace kelvora::cli
