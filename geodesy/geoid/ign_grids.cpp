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

// The first line of the file and the body after it. The header line ends at the first LF, CR LF or lone CR.
struct HeaderAndBody {
    std::string_view header, body;
};

HeaderAndBody split_header_line(std::string_view text) {
    const auto eol = text.find_first_of("\r\n");
    HeaderAndBody parts{text.substr(0, eol), {}};
    if (eol != std::string_view::npos) {
        const std::size_t body_start = text.compare(eol, 2, "\r\n") == 0 ? eol + 2 : eol + 1;
        parts.body = text.substr(body_start);
    }
    return parts;
}

// How the body is read: coordinates per node or an implicit sequence, a precision code per node or not,
// and the translation added to every value.
struct BodyLayout {
    bool explicit_coords = false;
    bool has_flag = false;
    double translation = 0.0;
    std::size_t stride() const { return (explicit_coords ? 2 : 0) + 1 + (has_flag ? 1 : 0); }
    // "mnt-explicit", "tac-implicit-noflag", ...
    std::string tag() const {
        return std::string(explicit_coords ? "mnt-explicit" : "tac-implicit") + (has_flag ? "" : "-noflag");
    }
};

// The layout given by the header's fields 7-10, which the body's token count must match exactly.
BodyLayout layout_from_fields(const IgnLayout& official, long long count, long long n_expected) {
    BodyLayout layout{official.presence_coords, official.presence_precision, official.translation.front()};
    const long long stride = static_cast<long long>(layout.stride());
    const long long expected_tokens = checked_product(n_expected, stride);
    if (count != expected_tokens) {
        throw GridLoadError("Corps du fichier incohérent avec l'en-tête : " + plain(count) + " valeurs lues, " +
                            plain(expected_tokens) + " attendues (" + plain(n_expected) + " points × " + plain(stride) +
                            " champ(s)/point, d'après les champs 7-10 de l'en-tête : ordre=" + plain(official.ordre) +
                            ", coords=" + (layout.explicit_coords ? "oui" : "non") +
                            ", code qualité=" + (layout.has_flag ? "oui" : "non") + ").");
    }
    return layout;
}

// Without usable layout fields: the layout whose tokens per node (4, 3, 2 or 1) gives the body's count.
BodyLayout layout_from_count(long long count, long long n) {
    const auto fits = [&](long long k) { return n != 0 && count == checked_product(k, n); };
    BodyLayout layout;
    if (fits(4)) {
        layout.explicit_coords = layout.has_flag = true;
    } else if (fits(3)) {
        layout.explicit_coords = true;
    } else if (fits(2)) {
        layout.has_flag = true;
    } else if (!fits(1)) {
        const double ratio = n != 0 ? static_cast<double>(count) / static_cast<double>(n) : 0.0;
        throw GridLoadError("Corps du fichier incohérent : " + plain(count) + " valeurs pour " + plain(n) +
                            " points attendus (ratio " + format_fixed(ratio, 3) + "). Attendu " + plain(n) +
                            " (implicite sans code), " + plain(checked_product(2, n)) + " (implicite+code), " +
                            plain(checked_product(3, n)) + " (explicite sans code) ou " + plain(checked_product(4, n)) +
                            " (explicite+code).");
    }
    return layout;
}

// Smallest and largest latitude and longitude of the nodes of an explicit body.
struct BodyBounds {
    double lat_min = 0, lat_max = 0, lon_min = 0, lon_max = 0;
    void widen(double lat, double lon, bool first) {
        if (first) {
            lat_min = lat_max = lat;
            lon_min = lon_max = lon;
        } else {
            lat_min = std::min(lat_min, lat);
            lat_max = std::max(lat_max, lat);
            lon_min = std::min(lon_min, lon);
            lon_max = std::max(lon_max, lon);
        }
    }
};

// The "format" and "convention" texts of the header summary.
std::pair<std::string, std::string> layout_texts(const std::optional<IgnLayout>& official, const BodyLayout& layout) {
    const bool explicit_coords = layout.explicit_coords, has_flag = layout.has_flag;
    std::string format_text, convention;
    if (official) {
        format_text = explicit_coords
                          ? std::string("explicite — coord1 coord2 val") + (has_flag ? " flag" : " (sans code qualité)")
                          : std::string("implicite — val") + (has_flag ? " flag" : "") + " séquentiel";
        convention = explicit_coords ? "Coordonnées explicites par point ; ordre lat/lon détecté automatiquement par "
                                       "comparaison aux bornes."
                                     : "Séquence implicite, ordre de rangement " + plain(official->ordre) + " (" +
                                           _order_desc(official->ordre) + ").";
        if (layout.translation != 0)
            convention += " Translation appliquée : " + signed_general(layout.translation) + " m.";
    } else {
        format_text = explicit_coords ? (has_flag ? "explicite — coord1 coord2 val flag"
                                                  : "explicite — coord1 coord2 val (sans code qualité)")
                                      : (has_flag ? "implicite — val flag séquentiel"
                                                  : "implicite — val séquentiel (sans code qualité)");
        convention = explicit_coords
                         ? "Coordonnées explicites par point ; ordre lat/lon détecté automatiquement par comparaison "
                           "aux bornes."
                         : "Séquence implicite (en-tête minimal, champs 7-10 absents/incohérents) : ordre de rangement "
                           "supposé NTv2 par défaut — latitude décroissante (N→S), longitude croissante.";
    }
    return {std::move(format_text), std::move(convention)};
}

// The label a header gives: the description after the layout fields, or, without usable layout fields,
// the tokens from the twelfth on; else the file's stem.
std::string header_label(const std::vector<std::string_view>& parts, const std::optional<IgnLayout>& official,
                         std::string stem) {
    if (official && !official->description.empty()) return official->description;
    if (!official && parts.size() > 11) return join_tokens(parts, 11);
    return stem;
}

// Grids of several values per node (translation grids, not undulations) are refused.
void refuse_several_values(const std::optional<IgnLayout>& official) {
    if (official && official->nb_valeurs != 1) {
        throw GridLoadError(
            "Grille à " + plain(official->nb_valeurs) +
            " valeurs par nœud (hors code de précision) — non gérée par ce lecteur, prévu uniquement "
            "pour des grilles d'undulation de géoïde (1 valeur par nœud). Cette grille est probablement "
            "un autre type de fichier (ex. translation 3D NTF↔RGF93, dx/dy/dz).");
    }
}

}  // namespace

// Steps: 1. the header line: bounds, steps, layout fields, label; 2. the body layout, from the layout
// fields when they are usable, otherwise from the ratio of body tokens to nodes; 3. the body decoded into
// the node store; 4. the header summary; 5. the completeness and plausibility checks.
void IGNGeoidGrid::_load_ign(const std::string& path) {
    const std::string text = GridFile(path).read_rest();
    const auto [header, rest] = split_header_line(text);
    const auto parts = latin1_tokens(header);
    read_ign_geometry(parts);
    const auto tokens = latin1_tokens(rest);
    const long long n_expected = checked_product(ncols_, nrows_);
    const std::optional<IgnLayout> official = official_layout(parts);
    if (!label_arg_) label_ = header_label(parts, official, file_stem());
    refuse_several_values(official);

    const long long count = static_cast<long long>(tokens.size());
    const BodyLayout layout =
        official ? layout_from_fields(*official, count, n_expected) : layout_from_count(count, n_expected);
    // Without layout fields the tag is known before decoding, and stays even when the body is refused.
    if (!official) format_ = layout.tag();

    grid_.set_lattice(nrows_, ncols_);
    if (layout.explicit_coords) {
        fill_explicit_ign_body(tokens, layout.has_flag, layout.translation);
    } else {
        fill_implicit_ign_body(tokens, official ? official->ordre : 2, layout.has_flag, layout.translation);
    }
    format_ = layout.tag();

    auto [format_text, convention] = layout_texts(official, layout);
    set_header_info(std::move(format_text), std::move(convention));
    if (official) header_info_->add("ordre_rangement", static_cast<std::int64_t>(official->ordre));

    if (static_cast<long long>(grid_.size()) != n_expected) {
        throw GridLoadError("Grille incomplète : " + std::to_string(grid_.size()) + " au lieu de " + plain(n_expected));
    }
    _validate_grid();
    ok_ = true;
}

// The header's first six numbers: bounds and steps, then the node counts they give.
void IGNGeoidGrid::read_ign_geometry(const std::vector<std::string_view>& parts) {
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
}

// An explicit body: each node names its coordinates. Their order is decided once from the first token:
// latitude first only when it falls in the latitude bounds widened by one step of the coarser axis and not
// in the widened longitude bounds. The body's own bounds must then agree with the header's within half a
// step per axis.
void IGNGeoidGrid::fill_explicit_ign_body(const std::vector<std::string_view>& tokens, bool has_flag,
                                          double translation) {
    const std::size_t stride = 3 + (has_flag ? 1 : 0);
    if (tokens.empty()) throw std::runtime_error("corps explicite vide : aucune coordonnée");
    const double first_c0 = number_or_throw(tokens[0]);
    const double tol = std::max(dlat_, dlon_);
    const bool in_lat = lat_min_ - tol <= first_c0 && first_c0 <= lat_max_ + tol;
    const bool in_lon = lon_min_ - tol <= first_c0 && first_c0 <= lon_max_ + tol;
    const bool lat_first = in_lat && !in_lon;
    BodyBounds body;
    for (std::size_t i = 0; i + stride <= tokens.size(); i += stride) {
        const double c1 = number_or_throw(tokens[i]);
        const double c2 = number_or_throw(tokens[i + 1]);
        const double lat = lat_first ? c1 : c2, lon = lat_first ? c2 : c1;
        const double value = number_or_throw(tokens[i + 2]) + translation;
        const std::string code = has_flag ? code_text(tokens[i + 3]) : "0";
        const std::int64_t ci = index_of(lon, lon_min_, dlon_);
        const std::int64_t ri = index_of(lat, lat_min_, dlat_);
        grid_.put(ri, ci, value, code);
        body.widen(lat, lon, i == 0);
    }
    body_lat_min_ = body.lat_min;
    body_lat_max_ = body.lat_max;
    body_lon_min_ = body.lon_min;
    body_lon_max_ = body.lon_max;

    const struct {
        const char* label;
        double header, body, tol;
    } checks[] = {{"lat_min en-tête=", lat_min_, body.lat_min, dlat_ / 2},
                  {"lat_max en-tête=", lat_max_, body.lat_max, dlat_ / 2},
                  {"lon_min en-tête=", lon_min_, body.lon_min, dlon_ / 2},
                  {"lon_max en-tête=", lon_max_, body.lon_max, dlon_ / 2}};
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
}

// An implicit body: one value (and code) per node in the storage order `order`; its bounds are the header's.
void IGNGeoidGrid::fill_implicit_ign_body(const std::vector<std::string_view>& tokens, long long order, bool has_flag,
                                          double translation) {
    const std::size_t stride = 1 + (has_flag ? 1 : 0);
    const long long n_nodes = nrows_ * ncols_;
    for (long long idx = 0; idx < n_nodes; ++idx) {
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

}  // namespace kelvora::geodesy
