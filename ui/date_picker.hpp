// The modal date and time picker: a month calendar with a day grid, spin boxes for hours, minutes,
// seconds and centiseconds, Cancel and OK. With a non-zero display offset it shows and edits displayed
// time and says so in a banner; the result is always in file time. The constructor opens the dialog;
// the caller waits (wait()) and then reads result(), none meaning cancelled.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "ui/date_picker_model.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui {

class DateTimePickerDialog {
public:
    DateTimePickerDialog(tk::Interp& interp, tk::Services& services, const std::string& parent, std::string_view title,
                         std::optional<DateTime> initial_dt = std::nullopt, std::optional<DateTime> min_dt = std::nullopt,
                         std::optional<DateTime> max_dt = std::nullopt, double orig_interval = 1.0,
                         std::optional<std::int64_t> local_offset_s = std::nullopt);
    DateTimePickerDialog(const DateTimePickerDialog&) = delete;
    DateTimePickerDialog& operator=(const DateTimePickerDialog&) = delete;
    ~DateTimePickerDialog();

    const std::string& path() const { return path_; }
    // The chosen date-time in file time after a successful OK; none otherwise.
    const std::optional<DateTime>& result() const { return result_; }
    const DatePickerModel& model() const { return model_; }
    // Runs the loop until the dialog window is destroyed.
    void wait();
    // The Tk path of the day button at (row 0-5, column 0-6), for tests and callers that drive it.
    std::string day_button(int row, int col) const;

    // The actions of the dialog's buttons.
    void _prev_month();
    void _next_month();
    void _select_day(int day);
    void _on_ok();

private:
    void _build();
    void _draw_calendar();
    tk::Interp& interp_;
    tk::Services& services_;
    tk::Owner owner_;
    std::string path_;
    DatePickerModel model_;
    tk::Var var_h_, var_m_, var_s_, var_cs_;
    std::string select_cmd_;
    std::string nothing_cmd_;
    std::optional<DateTime> result_;
};

}  // namespace kelvora::ui
