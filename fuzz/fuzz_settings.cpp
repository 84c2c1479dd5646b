// The settings readers: config.ini (the INI reader, its writer read back, the application settings and
// the settings file written from them), and the JSON stores (custom projections, last projection zone,
// map viewer settings) read, written and read again.
#include <cstdlib>

#include "fuzz_support.hpp"
#include "geodesy/custom_projections.hpp"
#include "geodesy/json_store_format.hpp"
#include "geodesy/last_projection_zone.hpp"
#include "mapexport/viewer_settings.hpp"
#include "settings/config.hpp"
#include "settings/ini_file.hpp"
#include "settings/remembered.hpp"

using namespace kelvora;

namespace {

// Every text the writer is given reads back as it was.
void ini_round_trip(std::string_view text) {
    const auto doc = settings::parse_ini(text);
    if (!doc) return;
    settings::IniDocument plain;
    for (const auto& section : doc->sections) {
        const auto items = section.items();
        if (!items) continue;
        plain.add_section(section.name).entries = *items;
    }
    const auto again = settings::parse_ini(settings::format_ini(plain));
    if (!again || again->sections.size() != plain.sections.size()) std::abort();
    for (std::size_t i = 0; i < plain.sections.size(); ++i)
        if (again->sections[i].items() != plain.sections[i].entries) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);

    ini_round_trip(text);
    const settings::AppSettings cfg = settings::config_from_text(text, "D");
    settings::WriterContext context{"fr", "dark", "D", "\n"};
    const std::string written = settings::config_text(settings::as_update(cfg), cfg, settings::RememberedState{}, context);
    (void)settings::config_from_text(written, "D");
    (void)settings::check_channel_priority(text);

    if (const auto json = geodesy::parse_json_store(text)) (void)geodesy::json_store_text(*json);
    const auto file = fuzz::scratch_file("store.json", text);
    const geodesy::CustomProjectionStore store = geodesy::load_custom_projections(file);
    (void)geodesy::custom_projections_text(store);
    if (const auto zone = geodesy::load_last_zone(file)) (void)zone->category.size();
    (void)mapexport::_read_kml_viewer_raw(file);
    (void)mapexport::_load_kml_viewer_config(file);
    (void)mapexport::_load_kml_custom_url(file);
    return 0;
}
