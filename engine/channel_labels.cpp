/*
 * Gives a fixed one-line description of a RINEX 3/4 channel letter in French, English, Spanish or
 * Portuguese. The one-argument form takes the language from the current interface setting. It
 * falls back to the English text for any other language, and to the upper-case letter alone when
 * no row has that letter.
 */
#include "engine/channel_labels.hpp"

#include "base/text.hpp"
#include "settings/i18n.hpp"

namespace kelvora::engine {

namespace {

// One table row: the upper-case channel letter, then its description in each of the four languages
// as a static string.
struct ChannelLabel {
    char letter;
    const char* fr;
    const char* en;
    const char* es;
    const char* pt;  // also "pt_br"
};

// Letters in the order of the default channel priority.
constexpr ChannelLabel V2_CHANNEL_LABELS[] = {
    {'C', "Code civil classique (C/A) \u2014 le plus universellement accepté",
     "Legacy civil code (C/A) \u2014 the most widely accepted",
     "Código civil clásico (C/A) \u2014 el más universalmente aceptado",
     "Código civil clássico (C/A) \u2014 o mais amplamente aceite"},
    {'P', "Code précis P \u2014 récepteurs géodésiques, avant chiffrement",
     "Precise P code \u2014 geodetic receivers, before encryption",
     "Código preciso P \u2014 receptores geodésicos, antes del cifrado",
     "Código preciso P \u2014 recetores geodésicos, antes da cifragem"},
    {'W', "Poursuite semi-codeless du L2 chiffré \u2014 cas le plus courant",
     "Semi-codeless tracking of encrypted L2 \u2014 most common case",
     "Seguimiento semi-codeless del L2 cifrado \u2014 caso más frecuente",
     "Seguimento semi-codeless do L2 cifrado \u2014 caso mais comum"},
    {'Y', "Code P chiffré (anti-spoofing) \u2014 accès autorisé uniquement",
     "Encrypted P code (anti-spoofing) \u2014 authorised access only",
     "Código P cifrado (anti-spoofing) \u2014 acceso autorizado únicamente",
     "Código P cifrado (anti-spoofing) \u2014 acesso autorizado apenas"},
    {'M', "Code militaire \u2014 jamais présent dans un fichier civil", "Military code \u2014 never present in a civil file",
     "Código militar \u2014 nunca presente en un fichero civil", "Código militar \u2014 nunca presente num ficheiro civil"},
    {'N', "Poursuite sans code \u2014 solution de repli, plus bruitée", "Codeless tracking \u2014 fallback, noisier",
     "Seguimiento sin código \u2014 solución de recambio, más ruidosa",
     "Seguimento sem código \u2014 recurso alternativo, mais ruidoso"},
    {'S', "Signal civil moderne, voie avec message (L1C-D, L2C-M)", "Modern civil signal, data channel (L1C-D, L2C-M)",
     "Señal civil moderna, vía con mensaje (L1C-D, L2C-M)", "Sinal civil moderno, via com mensagem (L1C-D, L2C-M)"},
    {'L', "Signal civil moderne, voie pilote (L1C-P, L2C-L)", "Modern civil signal, pilot channel (L1C-P, L2C-L)",
     "Señal civil moderna, vía piloto (L1C-P, L2C-L)", "Sinal civil moderno, via piloto (L1C-P, L2C-L)"},
    {'X', "Signal civil moderne, les deux voies combinées", "Modern civil signal, both channels combined",
     "Señal civil moderna, ambas vías combinadas", "Sinal civil moderno, as duas vias combinadas"},
    {'I', "Voie I du L5 / G3", "I channel of L5 / G3", "Vía I del L5 / G3", "Via I do L5 / G3"},
    {'Q', "Voie Q du L5 / G3", "Q channel of L5 / G3", "Vía Q del L5 / G3", "Via Q do L5 / G3"},
};

}  // namespace

std::string _v2_channel_label(char letter, std::string_view lang) {
    // Rows hold upper-case letters only, so 'w' is matched against the 'W' row.
    char up = ascii_upper(letter);
    // A linear scan of the eleven rows. Each letter appears once, so at most one row matches.
    for (const auto& row : V2_CHANNEL_LABELS) {
        if (row.letter != up) continue;
        // Language codes are compared exactly: "fr" matches, while "FR" or "fr_FR" falls through
        // to the English text.
        if (lang == "fr") return row.fr;
        if (lang == "es") return row.es;
        if (lang == "pt" || lang == "pt_br") return row.pt;
        return row.en;
    }
    // A letter with no row, for example 'z', gives "Z".
    return std::string(1, up);
}

// The language is read on every call, so a change of interface language shows on the next label
// asked for.
std::string _v2_channel_label(char letter) { return _v2_channel_label(letter, settings::current_lang()); }

}  // namespace kelvora::engine
