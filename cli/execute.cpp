#include "cli/execute.hpp"

#include "cli/cli_error.hpp"
#include "cli/cli_out.hpp"

namespace kelvora::cli {

void cli_warn(const CliCommand& c, std::string_view text) {
    _cli_out("Avertissement [" + c.in_path.value_or("") + "] : " + std::string(text), true);
}

std::vector<std::string> execute_cli_command(CliCommand& c) {
    // THE PIPELINE GOES HERE, in this order: destination paths and output decisions; reading the source and
    // checking the conversion target, then printing c.ws_warnings with cli_warn; requested values checked
    // against the file; position check and the editing pipeline with the removals; conversion and writing
    // of the RINEX output; position exports. Until it is in place, a command that passed every check is
    // refused here, so that nothing is reported as done that was not done.
    (void)c;
    throw CliError("traitement du fichier indisponible dans cette version : la commande est valide, mais aucun "
                   "fichier n'a été lu ni écrit");
}

}  // namespace kelvora::cli
