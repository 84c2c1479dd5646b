/*
 * Builds a modal geographic-to-ECEF dialog and keeps its result current as the user types. The
 * latitude, longitude and height entries each have a write trace that clears that field's message
 * and calls compute. The ellipsoid menu's trace calls compute without clearing anything. compute
 * resets the result and disables OK, then asks geo_to_ecef_outcome; on success it stores the
 * position in xyz_, shows it and enables OK. on_ok copies xyz_ and the ellipsoid name into result_
 * and destroys the window, which ends wait.
 */
#include "ui/dialogs/geo_to_ecef_dialog.hpp"

#include "settings/i18n.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

namespace {

// Gives the widget-name suffix shared by entry(), message_label() and build; the return after the
// switch covers a value outside the enum.
const char* field_name(GeoField f) {
    switch (f) {
        case GeoField::lat: return "lat";
        case GeoField::lon: return "lon";
        case GeoField::hae: return "hae";
    }
    return "lat";
}

}  // namespace

// Latitude and longitude start empty, so the first checks stop without a message; height starts at
// "0.000". compute is not called here, so the placeholder shows and OK stays disabled until the
// first write.
GeoToECEFDialog::GeoToECEFDialog(tk::Interp& interp, tk::Services& services, const std::string& parent)
    : interp_(interp), services_(services), owner_(interp), path_(new_dialog_path(parent, "geo_ecef")),
      var_lat_(interp, ""), var_lon_(interp, ""), var_hae_(interp, "0.000"),
      var_ell_(interp, geodesy::ELLIPSOIDS.front().name), var_xyz_(interp, RESULT_PLACEHOLDER) {
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, settings::T("xyz_geo_title"));
    _clamp_minsize(interp_, path_, 560, 0);
    build();
    show_modal(interp_, path_, parent);
}


std::string GeoToECEFDialog::entry(GeoField f) const { return path_ + ".frm." + field_name(f); }
std::string GeoToECEFDialog::message_label(GeoField f) const { return path_ + ".frm." + field_name(f) + "_msg"; }

tk::Var& GeoToECEFDialog::var(GeoField f) {
    switch (f) {
        case GeoField::lat: return var_lat_;
        case GeoField::lon: return var_lon_;
        case GeoField::hae: return var_hae_;
    }
    return var_lat_;
}

void GeoToECEFDialog::build() {
    const Palette& p = palette();
    tk::Interp& in = interp_;

    const std::string hint = path_ + ".hint";
    in.call({"label", hint, "-text", settings::T("xyz_geo_hint"), "-bg", p.DARK_BG, "-fg", p.TEXT_DIM, "-font",
             ui_font(8), "-anchor", "w", "-padx", 16, "-pady", 8});
    in.call({"pack", hint, "-fill", "x"});

    const std::string frm = path_ + ".frm";
    in.call({"frame", frm, "-bg", p.CARD_BG, "-padx", 16, "-pady", 10});
    in.call({"pack", frm, "-fill", "x", "-padx", 12, "-pady", pad(0, 4)});
    in.call({"grid", "columnconfigure", frm, 1, "-weight", 1});

    auto name_label = [&](const std::string& path, std::string_view text) {
        in.call({"label", path, "-text", text, "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font", ui_font(9), "-anchor",
                 "w", "-width", 24});
    };
    struct Row {
        const char* key;
        GeoField field;
    };
    // Each field takes grid rows 2*i and 2*i+1 (entry, then message): latitude uses 0–1, longitude
    // 2–3 and height 4–5, so the ellipsoid row sits at row 6.
    const Row rows[] = {{"xyz_geo_lat", GeoField::lat}, {"xyz_geo_lon", GeoField::lon}, {"xyz_geo_hae", GeoField::hae}};
    int i = 0;
    for (const Row& r : rows) {
        const std::string base = frm + "." + field_name(r.field);
        name_label(base + "_name", settings::T(r.key));
        in.call({"grid", base + "_name", "-row", 2 * i, "-column", 0, "-sticky", "w", "-pady", pad(6, 0)});
        input_entry(in, entry(r.field), var(r.field), 30);
        in.call({"grid", entry(r.field), "-row", 2 * i, "-column", 1, "-sticky", "ew", "-padx", pad(8, 0), "-pady",
                 pad(6, 0)});
        field_message(in, message_label(r.field), p.CARD_BG);
        in.call({"grid", message_label(r.field), "-row", 2 * i + 1, "-column", 0, "-columnspan", 2, "-sticky", "ew",
                 "-pady", pad(0, 2)});
        const GeoField f = r.field;
        // f is captured by value, so each trace clears the message of its own field.
        owner_.on_write(var(f), [this, f] { on_change(f); });
        ++i;
    }

    name_label(frm + ".ell_name", settings::T("xyz_geo_ref"));
    in.call({"grid", frm + ".ell_name", "-row", 6, "-column", 0, "-sticky", "w", "-pady", pad(8, 0)});
    dialogs::ellipsoid_menu(in, ellipsoid_menu(), var_ell_, 36);
    in.call({"grid", ellipsoid_menu(), "-row", 6, "-column", 1, "-sticky", "ew", "-padx", pad(8, 0), "-pady",
             pad(8, 0)});
    owner_.on_write(var_ell_, [this] { compute(); });   // a change of ellipsoid clears no message

    const std::string res = path_ + ".res";
    in.call({"frame", res, "-bg", p.ENTRY_BG, "-padx", 16, "-pady", 8});
    in.call({"pack", res, "-fill", "x", "-padx", 12, "-pady", pad(4, 4)});
    in.call({"label", res + ".cap", "-text", settings::T("xyz_geo_result"), "-bg", p.ENTRY_BG, "-fg", p.TEXT_DIM,
             "-font", ui_font(8)});
    in.call({"pack", res + ".cap", "-anchor", "w"});
    result_line(in, result_entry(), var_xyz_, fix_font(10));
    in.call({"pack", result_entry(), "-fill", "x"});
    copy_button(in, copy_btn(), settings::T("btn_copy"), owner_.command([this] { copy_xyz(); }));
    in.call({"pack", copy_btn(), "-anchor", "e", "-pady", pad(2, 0)});

    button_bar(in, path_ + ".btns");
    accent_button(in, cancel_btn(), settings::T("xyz_col_cancel"), ui_font(10), destroy_command(path_),
                  {{"padx", "16"}});
    in.call({"pack", cancel_btn(), "-side", "left"});
    // OK is created disabled and not prominent, the state compute resets to, because no
    // computation runs before the first write.
    in.call({"button", ok_btn(), "-text", settings::T("xyz_col_ok"), "-command", owner_.command([this] { on_ok(); }),
             "-relief", "flat", "-font", ui_font(10, {"bold"}), "-padx", 16, "-cursor", "hand2", "-state", "disabled",
             "-highlightthickness", 0});
    _set_btn_prominence(in, ok_btn(), false);
    in.call({"pack", ok_btn(), "-side", "right"});
}

void GeoToECEFDialog::on_change(GeoField f) {
    // compute can set a message but never clears one, so clearing the edited field's message
    // happens here. A message on another field stays until that field is edited.
    interp_.call({message_label(f), "configure", "-text", ""});
    compute();
}

void GeoToECEFDialog::compute() {
    // Everything is reset before the checks, so a failed check leaves no stale position, the
    // placeholder showing and OK disabled.
    xyz_.reset();
    interp_.call({ok_btn(), "configure", "-state", "disabled"});
    _set_btn_prominence(interp_, ok_btn(), false);
    var_xyz_.set(RESULT_PLACEHOLDER);

    const GeoToEcefOutcome o = geo_to_ecef_outcome(var_lat_.get(), var_lon_.get(), var_hae_.get(), var_ell_.get());
    if (o.message_field) {
        // message_key maps the latitude or longitude field to its translation key.
        interp_.call({message_label(*o.message_field), "configure", "-text", settings::T(o.message_key())});
    }
    if (!o.xyz) return;
    xyz_ = o.xyz;
    var_xyz_.set(ecef_result_line(o.xyz->x, o.xyz->y, o.xyz->z));
    interp_.call({ok_btn(), "configure", "-state", "normal"});
    _set_btn_prominence(interp_, ok_btn(), true);
}

// Passes whatever the result entry shows, which is the placeholder while no position is computed.
void GeoToECEFDialog::copy_xyz() { copy_result(services_, var_xyz_.get()); }

void GeoToECEFDialog::on_ok() {
    // Guards calls made while OK is disabled, such as a test calling on_ok directly.
    if (!xyz_) return;
    // The ellipsoid stored is the variable's text as it stands, not the entry ellipsoid_or_first
    // would fall back to.
    result_ = Result{xyz_->x, xyz_->y, xyz_->z, var_ell_.get()};
    // result_ is set before the destroy, so it is ready when wait returns.
    interp_.call({"destroy", path_});
}

}  // namespace kelvora::ui::dialogs
