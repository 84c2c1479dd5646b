// The destination dialog and the size estimate of the output section.
#include "base/text.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "ui/mainwindow/form_values.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/output_options.hpp"

namespace kelvora::ui::mainwindow {

using settings::T;

void ZezovUvirazGUI::_browse_output() {
    const std::string input = form_->file.input.get();
    tk::FileDialog d;
    d.title = T("save_as");
    d.default_ext = ".rnx";
    if (!input.empty()) {
        const std::filesystem::path proposed = proposed_output_path(input, settings::_data_dir());
        d.initial_file = proposed.filename().string();
        d.initial_dir = proposed.parent_path().string();
        const std::string in_name = std::filesystem::path(input).filename().string();
        d.default_ext = in_name.substr(file_stem(in_name).size());
    }
    d.filetypes = {{T("filetype_rinex"), "*.rnx *.obs *.RNX *.OBS *.??O *.??o"}, {T("filetype_all"), "*"}};
    auto path = services_.save_file(d);
    if (!path || path->empty()) return;
    form_->output.path.set(*path);
}

// The size of the loaded header and body as they stand, each line end one byte. The time window and the
// constellation and satellite selection are applied once those sections feed the estimate.
void ZezovUvirazGUI::_update_filesize() {
    FormState::Output& out = form_->output;
    if (trim(out.path.get()).empty() || !file_ || file_->file.header_lines.size() == 0 ||
        file_->file.data_lines.size() == 0) {
        out.filesize.set("");
        _set_filesize_note("");
        return;
    }
    std::uint64_t n = 0;
    auto count = [&n](const engine::Lines& lines) {
        for (std::string_view l : lines) {
            n += l.size();
            if (l.size() >= 2 && l.substr(l.size() - 2) == "\r\n") --n;
        }
    };
    count(file_->file.header_lines);
    count(file_->file.data_lines);
    out.filesize.set(T("file_size") + "  " + size_text(n));
    _set_filesize_note("");
}

}  // namespace kelvora::ui::mainwindow
