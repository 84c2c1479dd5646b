// Weekday and month names of the date picker, in the language order "fr", "en", "es", "pt", "pt_br".
#include "settings/calendar_names.hpp"

#include "settings/translation_table.hpp"

namespace kelvora::settings {

namespace {

// Row i serves the language that table_column maps to column i, so the row order must match that
// column order; each row holds seven names, Monday at index 0.
constexpr std::array<std::array<std::string_view, 7>, LANG_COUNT> DAY_NAMES = {{
    {"Lu", "Ma", "Me", "Je", "Ve", "Sa", "Di"},
    {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"},
    {"Lu", "Ma", "Mi", "Ju", "Vi", "Sá", "Do"},
    {"Seg", "Ter", "Qua", "Qui", "Sex", "Sáb", "Dom"},
    {"Seg", "Ter", "Qua", "Qui", "Sex", "Sáb", "Dom"},
}};

// Index 0 is empty so that a month number from 1 to 12 indexes directly: month_names("en")[3] is
// "March".
constexpr std::array<std::array<std::string_view, 13>, LANG_COUNT> MONTH_NAMES = {{
    {"", "Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "Juillet", "Août", "Septembre", "Octobre",
     "Novembre", "Décembre"},
    {"", "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"", "Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre", "Octubre",
     "Noviembre", "Diciembre"},
    {"", "Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro", "Outubro",
     "Novembro", "Dezembro"},
    {"", "Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro", "Outubro",
     "Novembro", "Dezembro"},
}};

}  // namespace

// Returns a reference into the static table, valid for the whole run; the index comes from
// table_column and must stay below LANG_COUNT.
const std::array<std::string_view, 7>& day_names(std::string_view lang) {
    return DAY_NAMES[table_column(lang)];
}

const std::array<std::string_view, 13>& month_names(std::string_view lang) {
    return MONTH_NAMES[table_column(lang)];
}

}  // namespace kelvora::settings
