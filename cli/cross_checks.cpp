/*
 * Validates a parsed command and settles its conversion target and destination. Quotes inside
 * paths, switches out of the imposed order, a missing source and conflicting --out/--outx or
 * --rnx/--rnxx are each refused with a CliError. The order of the checks decides which message a
 * user sees first.
 */
#include "cli/cross_checks.hpp"

#include <filesystem>
#include <system_error>

#include "cli/cli_error.hpp"

namespace kelvora::cli {

namespace {

// An absent or empty value passes; any double quote inside the value is refused.
void check_quote(std::string_view label, const std::optional<std::string>& val) {
    if (!val || val->empty() || val->find('"') == std::string::npos) return;
    std::string l(label);
    throw CliError(l + " contient un guillemet (\") au milieu du chemin : « " + *val +
                   " ». C'est presque toujours un guillemet mal refermé dans la commande — vérifiez qu'il n'y en "
                   "a qu'un seul en début et un seul en fin de " +
                   l + " -valeur.");
}

// Absent and empty count alike, so --in with an empty name counts as missing.
bool given(const std::optional<std::string>& v) { return v && !v->empty(); }

}  // namespace

void cli_cross_checks(CliCommand& c) {
    check_quote("--in", c.in_path);
    check_quote("--out", c.out_path);
    check_quote("--outx", c.outx_path);

    // The imposed order: each rule holds when the later switch's last occurrence stands to the right.
    struct OrderRule {
        const std::optional<std::size_t>& earlier;
        const std::optional<std::size_t>& later;
        std::string_view later_sw, earlier_sw, example;
    };
    const OrderRule order_rules[] = {
        {c.pos_int, c.pos_tfo, "--tfo", "--int", "--int -30 --tfo -..."},
        {c.pos_int, c.pos_tlo, "--tlo", "--int", "--int -30 --tlo -..."},
        {c.pos_tfo, c.pos_tlo, "--tlo", "--tfo", "--tfo -... --tlo -..."},
        {c.pos_tfo, c.pos_tfo_plus, "--tfo+", "--tfo", "--tfo -... --tfo+"},
        {c.pos_tlo, c.pos_tlo_plus, "--tlo+", "--tlo", "--tlo -... --tlo+"},
    };
    // A rule applies only when both positions exist; pos_tfo 3 with pos_int 6 throws, since --tfo
    // stands left of --int.
    for (const auto& r : order_rules)
        if (r.earlier && r.later && *r.later < *r.earlier)
            throw CliError(std::string(r.later_sw) + " doit apparaître après " + std::string(r.earlier_sw) +
                           " sur la ligne de commande quand les deux sont présentes (ex. ... " +
                           std::string(r.example) + ")");

    if (!given(c.in_path)) throw CliError("--in est obligatoire");
    // --outx counts even when empty, since it may be given without a name; --out counts only with
    // one.
    if (given(c.out_path) && c.outx_path) throw CliError("--out et --outx ne peuvent pas être utilisés ensemble");
    if (c.rnx_ver && c.rnxx_ver) throw CliError("--rnx et --rnxx ne peuvent pas être utilisés ensemble");

    // Both versions cannot be set past the check above; --rnxx alone allows replacing an existing
    // output.
    c.rnx_force = c.rnxx_ver.has_value();
    c.rnx_target_version = c.rnx_force ? c.rnxx_ver : c.rnx_ver;
    const std::optional<std::string>& conv_name = c.rnx_force ? c.rnxx_name : c.rnx_name;

    if (conv_name && (given(c.out_path) || c.outx_path))
        throw CliError(std::string("Nom de destination donné à la fois par ") + (c.rnx_force ? "--rnxx" : "--rnx") +
                       " et par --out/--outx — à indiquer une seule fois");
    // The name of --rnxx goes to outx_path and the name of --rnx to out_path.
    if (conv_name) (c.rnx_force ? c.outx_path : c.out_path) = conv_name;

    // The path is taken as typed, relative to the working directory; a folder is no source file.
    std::error_code ec;
    // With the error_code, a failed status check returns false instead of throwing, giving the
    // not-found error.
    if (!std::filesystem::is_regular_file(std::filesystem::path(*c.in_path), ec))
        throw CliError("Fichier introuvable : " + *c.in_path);
}

}  // namespace kelvora::cli
