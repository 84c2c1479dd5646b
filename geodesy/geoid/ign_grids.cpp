// Loader of the IGN text grids .mnt and .tac: one header line (bounds, steps, optional layout fields 7-10,
// translation, description), then a body of numbers read either by the layout fields or, when they are
// missing or inconsistent, by the number of body tokens per node. Always held in memory.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "base/numbers.hpp"
#include "base/utf8.hpp"
#include "geodesy/geoid/geoid_grid.hpp"
#include "geodesy/geoid/grid_file.hpp"
#include "geodesy/geoid/grid_load_error.hpp"
#include "geodesy/geoid/grid_text.hpp"

namespace kelvora::geodesy {

namespace {

// Header fields 7 onward, when present and consistent.
struct IgnLayout {
    long long ordre = 0;
    bool presence_coords = false;
    long long nb_valeurs = 1;
    bool presence_precision = false;
    std::vector<double> translation;
    std::string description;  // UTF-8
};

// The precision code text: leading "0" characters removed, "0" when nothing remains.
std::string code_text(std::string_view tok) {
    const auto first = tok.find_first_not_of('0');
    if (first == std::string_view::npos) return "0";
    return latin1_to_utf8(tok.substr(first));
}

// Fields 7 to 10 (and the translation after them); none when missing, not numbers or inconsistent.
// A field that reads as an infinite value fails (it cannot be truncated to an integer).
std::optional<IgnLayout> official_layout(const std::vector<std::string_view>& parts) {
    if (parts.size() < 10) return std::nullopt;
    long long f[4];
    for (int i = 0; i < 4; ++i) {
        const auto v = read_number(parts[6 + i]);
        if (!v || std::isnan(*v)) return std::nullopt;
        // An infinite field cannot be truncated and fails; a finite one beyond 64 bits is out of range of
        // every layout field, like the extreme values it is held as.
        if (std::isfinite(*v) && !fits_int64(std::trunc(*v))) {
            f[i] = *v > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
        } else {
            f[i] = integer_or_throw(parts[6 + i]);
        }
    }
    IgnLayout l;
    l.ordre = f[0];
    l.nb_valeurs = f[2];
    if (l.ordre < 1 || l.ordre > 4) return std::nullopt;
    if (f[1] != 0 && f[1] != 1) return std::nullopt;
    if (f[3] != 0 && f[3] != 1) return std::nullopt;
    if (l.nb_valeurs < 1) return std::nullopt;
    if (static_cast<unsigned long long>(l.nb_valeurs) > parts.size() - 10) return std::nullopt;
    l.presence_coords = f[1] == 1;
    l.presence_precision = f[3] == 1;
    const auto n = static_cast<std::size_t>(l.nb_valeurs);
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = read_number(parts[10 + i]);
        if (!v) return std::nullopt;
        l.translation.push_back(*v);
    }
    l.description = join_tokens(parts, 10 + n);
    return l;
}

const char* _order_desc(long long order) {
    switch (order) {
        case 1: return "longitude constante mini, latitude croissante, puis longitude croissante";
        case 2: return "latitude constante maxi, longitude croissante, puis latitude décroissante (NTv2)";
        case 3: return "longitude constante mini, latitude décroissante, puis longitude croissante";
        default: return "latitude constante mini, longitude croissante, puis latitude croissante";
    }
}

std::int64_t index_of(double coord, double min, double step) {
    const auto r = round_half_even((coord - min) / step);
    if (!r) throw std::runtime_error("coordonnée de nœud hors grille ou non finie");
    return *r;
}

}  // namespace

// The header line and the choice of the body reading. The body is decoded by the layout fields when
// they are usable, otherwise by the ratio of body tokens to nodes.
void IGNGeoidGrid::_load_ign(const std::string& path) {
    const std::string text = GridFile(path).read_rest();
    // The header line ends at the first LF, CR LF or lone CR.
    const auto eol = text.find_first_of("\r\n");
    const std::string_view header = std::string_view(text).substr(0, eol);
    std::string_view rest;
    if (eol != std::string::npos) {
        const std::size_t body_start = text.compare(eol, 2, "\r\n") == 0 ? eol + 2 : eol + 1;
        rest = std::string_view(text).substr(body_start);
    }
    const auto parts = latin1_tokens(header);
    if (parts.size() < 6) {
        throw GridLoadError("En-tête invalide (moins de 6 champs)");
    }
    lon_min_ = number_or_throw(parts[0]);
    lon_max_ = number_or_throw(parts[1]);
    lat_min_ = number_or_throw(parts[2]);
    lat_max_ = number_or_throw(parts[3]);
    dlon_ = number_or_throw(parts[4]);
    dlat_ = number_or_throw(parts[5]);
    ncols_ = node_count(lon_min_, lon_max_, dlon_);
    nrows_ = node_count(lat_min_, lat_max_, dlat_);
    const auto tokens = latin1_tokens(rest);
    const long long n_expected = checked_product(ncols_, nrows_);

    const std::optional<IgnLayout> official = official_layout(parts);
    if (!label_arg_) {
        if (official && !official->description.empty()) {
            label_ = official->description;
        } else if (!official && parts.size() > 11) {
            label_ = join_tokens(parts, 11);
        } else {
            label_ = file_stem();
        }
    }
    if (official && official->nb_valeurs != 1) {
        throw GridLoadError("Grille à " + plain(official->nb_valeurs) +
                      " valeurs par nœud (hors code de précision) — non gérée par ce lecteur, prévu uniquement "
                      "pour des grilles d'undulation de géoïde (1 valeur par nœud). Cette grille est probablement "
                      "un autre type de fichier (ex. translation 3D NTF↔RGF93, dx/dy/dz).");
    }

    const long long count = static_cast<long long>(tokens.size());
    bool explicit_layout = false, has_flag = false;
    double translation = 0.0;
    if (official) {
        explicit_layout = official->presence_coords;
        has_flag = official->presence_precision;
        translation = official->translation.front();
        const long long stride = (explicit_layout ? 2 : 0) + 1 + (has_flag ? 1 : 0);
        const long long expected_tokens = checked_product(n_expected, stride);
        if (count != expected_tokens) {
            throw GridLoadError("Corps du fichier incohérent avec l'en-tête : " + plain(count) + " valeurs lues, " +
                          plain(expected_tokens) + " attendues (" + plain(n_expected) + " points × " + plain(stride) +
                          " champ(s)/point, d'après les champs 7-10 de l'en-tête : ordre=" + plain(official->ordre) +
                          ", coords=" + (explicit_layout ? "oui" : "non") +
                          ", code qualité=" + (has_flag ? "oui" : "non") + ").");
        }
    } else {
        const long long n = n_expected;
        const auto fits = [&](long long k) { return n != 0 && count == checked_product(k, n); };
        if (fits(4)) {
            explicit_layout = has_flag = true;
        } else if (fits(3)) {
            explicit_layout = true;
        } else if (fits(2)) {
            has_flag = true;
        } else if (!fits(1)) {
            const double ratio = n != 0 ? static_cast<double>(count) / static_cast<double>(n) : 0.0;
            throw GridLoadError("Corps du fichier incohérent : " + plain(count) + " valeurs pour " + plain(n) +
                          " points attendus (ratio " + format_fixed(ratio, 3) + "). Attendu " + plain(n) +
                          " (implicite sans code), " + plain(checked_product(2, n)) + " (implicite+code), " +
                          plain(checked_product(3, n)) + " (explicite sans code) ou " + plain(checked_product(4, n)) +
                          " (explicite+code).");
        }
    }
    const std::string tag = std::string(explicit_layout ? "mnt-explicit" : "tac-implicit") + (has_flag ? "" : "-noflag");
    // Without layout fields the tag is known before decoding, and stays even when the body is refused.
    if (!official) format_ = tag;

    const std::size_t stride = (explicit_layout ? 2 : 0) + 1 + (has_flag ? 1 : 0);
    grid_.set_lattice(nrows_, ncols_);
    if (explicit_layout) {
        // Coordinate order, decided once from the first token: latitude first only when it falls in the
        // latitude bounds widened by one step of the coarser axis and not in the widened longitude bounds.
        if (tokens.empty()) throw std::runtime_error("corps explicite vide : aucune coordonnée");
        const double first_c0 = number_or_throw(tokens[0]);
        const double tol = std::max(dlat_, dlon_);
        const bool in_lat = lat_min_ - tol <= first_c0 && first_c0 <= lat_max_ + tol;
        const bool in_lon = lon_min_ - tol <= first_c0 && first_c0 <= lon_max_ + tol;
        const bool lat_first = in_lat && !in_lon;
        double bl_min = 0, bl_max = 0, bo_min = 0, bo_max = 0;
        for (std::size_t i = 0; i + stride <= tokens.size(); i += stride) {
            const double c1 = number_or_throw(tokens[i]);
            const double c2 = number_or_throw(tokens[i + 1]);
            const double lat = lat_first ? c1 : c2, lon = lat_first ? c2 : c1;
            const double value = number_or_throw(tokens[i + 2]) + translation;
            const std::string code = has_flag ? code_text(tokens[i + 3]) : "0";
            const std::int64_t ci = index_of(lon, lon_min_, dlon_);
            const std::int64_t ri = index_of(lat, lat_min_, dlat_);
            grid_.put(ri, ci, value, code);
            if (i == 0) {
                bl_min = bl_max = lat;
                bo_min = bo_max = lon;
            } else {
                bl_min = std::min(bl_min, lat);
                bl_max = std::max(bl_max, lat);
                bo_min = std::min(bo_min, lon);
                bo_max = std::max(bo_max, lon);
            }
        }
        body_lat_min_ = bl_min;
        body_lat_max_ = bl_max;
        body_lon_min_ = bo_min;
        body_lon_max_ = bo_max;
        // Header/body cross-check at half a step per axis.
        const struct {
            const char* label;
            double header, body, tol;
        } checks[] = {{"lat_min en-tête=", lat_min_, bl_min, dlat_ / 2},
                      {"lat_max en-tête=", lat_max_, bl_max, dlat_ / 2},
                      {"lon_min en-tête=", lon_min_, bo_min, dlon_ / 2},
                      {"lon_max en-tête=", lon_max_, bo_max, dlon_ / 2}};
        std::string mismatch;
        for (const auto& c : checks) {
            if (std::fabs(c.body - c.header) > c.tol) {
                if (!mismatch.empty()) mismatch += " ; ";
                mismatch += c.label + format_shortest(c.header) + " corps=" + format_fixed(c.body, 6);
            }
        }
        if (!mismatch.empty()) {
            throw GridLoadError("Incohérence en-tête/corps : " + mismatch);
        }
    } else {
        const long long order = official ? official->ordre : 2;
        for (long long idx = 0; idx < n_expected; ++idx) {
            const auto [ri, ci] = _ign_order_idx_to_ri_ci(order, idx, nrows_, ncols_);
            const auto k = static_cast<std::size_t>(idx) * stride;
            const double value = number_or_throw(tokens[k]) + translation;
            grid_.put(ri, ci, value, has_flag ? code_text(tokens[k + 1]) : "0");
        }
        body_lat_min_ = lat_min_;
        body_lat_max_ = lat_max_;
        body_lon_min_ = lon_min_;
        body_lon_max_ = lon_max_;
    }
    format_ = tag;

    std::string format_text, convention;
    if (official) {
        format_text = explicit_layout
                          ? std::string("explicite — coord1 coord2 val") + (has_flag ? " flag" : " (sans code qualité)")
                          : std::string("implicite — val") + (has_flag ? " flag" : "") + " séquentiel";
        convention = explicit_layout ? "Coordonnées explicites par point ; ordre lat/lon détecté automatiquement par "
                                       "comparaison aux bornes."
                                     : "Séquence implicite, ordre de rangement " + plain(official->ordre) + " (" +
                                           _order_desc(official->ordre) + ").";
        if (translation != 0) convention += " Translation appliquée : " + signed_general(translation) + " m.";
    } else {
        format_text = explicit_layout ? (has_flag ? "explicite — coord1 coord2 val flag"
                                                  : "explicite — coord1 coord2 val (sans code qualité)")
                                      : (has_flag ? "implicite — val flag séquentiel"
                                                  : "implicite — val séquentiel (sans code qualité)");
        convention = explicit_layout
                         ? "Coordonnées explicites par point ; ordre lat/lon détecté automatiquement par comparaison "
                           "aux bornes."
                         : "Séquence implicite (en-tête minimal, champs 7-10 absents/incohérents) : ordre de rangement "
                           "supposé NTv2 par défaut — latitude décroissante (N→S), longitude croissante.";
    }
    set_header_info(format_text, convention);
    if (official) header_info_->add("ordre_rangement", static_cast<std::int64_t>(official->ordre));

    if (static_cast<long long>(grid_.size()) != n_expected) {
        throw GridLoadError("Grille incomplète : " + std::to_string(grid_.size()) + " au lieu de " + plain(n_expected));
    }
    _validate_grid();
    ok_ = true;
}

}  // namespace kelvora::geodesy
