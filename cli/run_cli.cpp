/*
 * Carries one command through a help check, token parsing, cross-checks and execution, printing
 * its report lines. Every exception becomes a single error line, and the run returns exit code 1.
 */
#include "cli/run_cli.hpp"

#include "cli/cli_error.hpp"
#include "cli/cli_out.hpp"
#include "cli/cross_checks.hpp"
#include "cli/execute.hpp"
#include "cli/help_texts.hpp"
#include "cli/parse_switches.hpp"
#include "cli/value_readers.hpp"
#include "cli/vocabulary.hpp"
#include "settings/i18n.hpp"

namespace kelvora::cli {

int run_cli(const std::vector<std::string>& args) {
    // --help anywhere wins over everything else: nothing is parsed, checked or read.
    if (_cli_help_requested(args)) {
        _cli_out(cli_help_text(settings::current_lang()));
        return 0;
    }
    try {
        // The order matters: cross-checks see the whole parsed command, and execution sees only a
        // command that passed them.
        CliCommand command = parse_cli_tokens(args);
        cli_cross_checks(command);
        std::vector<std::string> log_lines = execute_cli_command(command);
        // Report lines are printed only after the whole run succeeds; a throw prints none of them.
        for (const auto& line : log_lines) _cli_out(line);
        return 0;
    } catch (const CliError& e) {
        // CliError is a refusal of the command; its message is shown after the "Erreur : " prefix.
        _cli_out(std::string("Erreur : ") + e.what(), true);
    } catch (const std::exception& e) {
        _cli_out(std::string("Erreur inattendue : ") + e.what(), true);
    } catch (...) {
        // Exceptions not derived from std::exception still produce one line and exit code 1.
        _cli_out("Erreur inattendue : erreur inconnue", true);
    }
    return 1;
}

bool is_cli_switch(std::string_view token) { return _looks_like_cli(token); }

}  // namespace kelvora::cli
