// The edit settings of a save, collected from the form (`_collect_cfg`): a value goes in only when it
// differs from the loaded one; refused values become error texts. The number fields are rewritten in
// four-decimal form on the way, and the position check's worst finding is shown under the position.
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "engine/position_check.hpp"
#include "settings/i18n.hpp"
#include "ui/mainwindow/form_values.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/theme.hpp"

#include <cmath>

namespace kelvora::ui::mainwindow {

using settings::T;


CollectedCfg ZezovUvirazGUI::_collect_cfg() {
    CollectedCfg out;
    FormState& f = *form_;
    const engine::HeaderValues empty;
    const engine::HeaderValues& orig = file_ ? file_->orig.header : empty;

    // Number fields back in four-decimal form (a text that is no number stays as typed).
    for (const auto& group : {f.xyz(), f.deltas()}) {
        for (tk::Var* v : group) {
            if (auto x = parse_float(trim(v->get()))) v->set(format_fixed(*x, 4));
        }
    }

    // Header texts: trimmed, only when not empty and not the loaded text. MARKER TYPE only while its
    // entry is editable (a RINEX 3 or 4 file).
    auto marker_type_entry = widget("_ent_marker_type");
    const bool marker_type_usable =
        marker_type_entry && root_.call({*marker_type_entry, "cget", "-state"}) == "normal";
    for (const TextField& t : f.text_fields()) {
        if (t.key == "marker_type" && !marker_type_usable) continue;
        std::string v(trim(t.var->get()));
        const std::optional<std::string>* loaded = header_text(orig, t.key);
        std::string o = loaded && *loaded ? std::string(trim(bytes_to_display(**loaded))) : std::string();
        if (!v.empty() && v != o) *text_member(out.cfg, t.key) = v;
    }

    // Triples: all empty is no change; otherwise all three must read.
    bool position_refused = false;
    auto triple = [&](const std::array<tk::Var*, 3>& vars, const std::optional<engine::Triple>& loaded,
                      std::optional<engine::Triple>& into, std::string_view k) {
        std::array<std::string, 3> s;
        for (std::size_t i = 0; i < 3; ++i) s[i] = std::string(trim(vars[i]->get()));
        if (s[0].empty() && s[1].empty() && s[2].empty()) return true;
        engine::Triple t{};
        for (std::size_t i = 0; i < 3; ++i) {
            auto v = parse_float(s[i]);
            if (!v) {
                out.errors.push_back(T("invalid_xyz", {{"k", k}}));
                return false;
            }
            t[i] = *v;
        }
        bool differs = !loaded;
        for (std::size_t i = 0; loaded && i < 3; ++i)
            differs = differs || t[i] != parse_float(format_fixed((*loaded)[i], 4)).value_or(NAN);
        if (differs) into = t;
        return true;
    };
    position_refused = !triple(f.xyz(), orig.xyz, out.cfg.xyz, "XYZ");
    const bool delta_refused = !triple(f.deltas(), orig.delta, out.cfg.delta, "DELTA");

    // The position check runs when the position is filled and no triple was refused; whether one was is a
    // flag here, never a word looked for in a translated text.
    const auto pos = f.xyz();
    const bool filled = !trim(pos[0]->get()).empty() && !trim(pos[1]->get()).empty() && !trim(pos[2]->get()).empty();
    auto label = widget("_lbl_xyz_err");
    if (filled && !position_refused && !delta_refused && label) {
        try {
            double c[3];
            bool ok = true;
            for (std::size_t i = 0; i < 3; ++i) {
                auto v = parse_float(trim(pos[i]->get()));
                ok = ok && v.has_value();
                c[i] = v.value_or(0);
            }
            if (ok) {
                std::optional<std::vector<engine::XyzValue>> loaded;
                if (orig.xyz) loaded = std::vector<engine::XyzValue>{(*orig.xyz)[0], (*orig.xyz)[1], (*orig.xyz)[2]};
                std::string level = "ok", text;
                for (const auto& e : engine::check_xyz_coherence(c[0], c[1], c[2], loaded)) {
                    if (e.key.empty()) continue;
                    if (e.level == "error") {
                        level = "error";
                        text = T(e.key, e.values);
                        break;
                    }
                    if (e.level == "warning") {
                        level = "warning";
                        text = T(e.key, e.values);
                    }
                }
                const Palette& p = palette();
                if (level == "error") root_.call({*label, "configure", "-text", text, "-fg", p.ERROR});
                else if (level == "warning") root_.call({*label, "configure", "-text", text, "-fg", p.WARNING});
                else if (root_.call({*label, "cget", "-text"}).find("\u26A0") != std::string::npos)
                    root_.call({*label, "configure", "-text", ""});
            }
        } catch (const std::exception&) {
            // An unusable value inside the check: the label stays as it was.
        }
    }

    // Interval: against the loaded one, a whole multiple of it and not below it.
    const std::string iv_s(trim(f.time.interval.get()));
    if (!iv_s.empty()) {
        auto iv = parse_float(iv_s);
        if (!iv) {
            out.errors.push_back(T("iv_invalid", {{"s", iv_s}}));
        } else if (!orig.interval) {
            out.cfg.interval = *iv;
        } else {
            const double o = *orig.interval;
            if (*iv < o - 1e-6) {
                out.errors.push_back(T("iv_lt_orig", {{"v", *iv}, {"o", o}}));
            } else if (o > 0 && std::fabs(*iv / o - std::nearbyint(*iv / o)) > 1e-4) {
                out.errors.push_back(T("iv_not_mult", {{"v", *iv}, {"o", o}}));
            } else if (std::fabs(*iv - o) > 1e-9) {
                out.cfg.interval = *iv;
            }
        }
    }

    // Time bounds and the selection sets come from their sections.
    each_section([&](FormSection& s) { s.collect(*this, out); });
    return out;
}

}  // namespace kelvora::ui::mainwindow
