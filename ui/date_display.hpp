// A read-only, clickable display of one date-time: the date, a "T" in the separator colour and the time
// with centiseconds ("2026-03-27", "T", "08:00:00.00"), looking like an entry. The stored value is in
// the file's time scale; a display offset only shifts what is shown. Clicks within 200 ms (double
// clicks included) give one call of the callback, 200 ms after the first press.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/datetime.hpp"
#include "ui/styled_widgets.hpp"
#include "ui/tk/owner.hpp"

namespace kelvora::ui {

inline constexpr int DATE_CLICK_DEBOUNCE_MS = 200;

struct DateTexts {
    std::string date, t, time;
    bool operator==(const DateTexts&) const = default;
};
// The three texts for a stored value and a display offset in seconds (none or zero: unshifted); all
// empty without a value. Centiseconds are truncated, never rounded up into the next second.
DateTexts date_display_texts(const std::optional<DateTime>& dt, std::optional<std::int64_t> offset_s);

class DateDisplayWidget {
public:
    DateDisplayWidget(tk::Interp& interp, std::string path, std::function<void()> on_click, Options options = {});
    DateDisplayWidget(const DateDisplayWidget&) = delete;
    DateDisplayWidget& operator=(const DateDisplayWidget&) = delete;

    const std::string& path() const { return path_; }
    void set_enabled(bool enabled);
    void set_dt(const std::optional<DateTime>& dt);
    void set_local_offset(std::optional<std::int64_t> offset_s);
    std::optional<DateTime> get_dt() const { return dt_; }
    // "YYYY-MM-DDTHH:MM:SS.cc" of the stored value (never shifted), "" without one.
    std::string get_str() const;

private:
    void _clicked();
    void _render();
    tk::Interp& interp_;
    tk::Owner owner_;
    std::string path_;
    std::function<void()> on_click_;
    std::optional<DateTime> dt_;
    std::optional<std::int64_t> offset_;
    bool click_pending_ = false;
    bool enabled_ = true;
};

}  // namespace kelvora::ui
