/*
 * Holds the command-line help in five languages as raw string literals and returns one of them
 * with the executable's display name in place of the {exe} marker. cli_help_text looks the
 * language code up in CLI_HELP_TEXTS, falls back to the English text for any other code, and then
 * substitutes the marker. The five texts are parallel translations with the same sections in the
 * same order: general syntax, source and destination, the header fields (marker, then
 * observer/receiver/antenna, then position/time), satellites and constellations, version
 * conversion, exports, and help. So a change to one switch's description belongs in all five.
 */
#include "cli/help_texts.hpp"

#include "cli/vocabulary.hpp"

namespace kelvora::cli {

// The texts are laid out as printed: section headings in column 1, switches in column 3, descriptions
// from column 21 with continuation lines indented by 20 blanks.

const std::string_view CLI_HELP_TEXT_FR = R"HELP(Kelvora — mode ligne de commande

SYNTAXE GÉNÉRALE
  {exe} --in -fichier [autres commandes...]

  - Chaque commande commence par --, en majuscules ou en minuscules.
  - Quand une commande attend une valeur, celle-ci doit être précédée
    d'un tiret, collé à la valeur : --mna -MonMarker
    Une valeur négative demande donc DEUX tirets (le tiret de
    convention + le signe) : --adh --0.5000
  - Si le chemin ou la valeur contient un espace, mettez des guillemets
    AUTOUR du tiret+valeur : --in -"C:\Mon Dossier\f.rnx"
  - Plusieurs commandes peuvent être enchaînées sur la même ligne.
  - Une seule commande invalide bloque TOUTE la commande : aucun fichier
    n'est écrit, un message d'erreur identifie le fichier source et la
    cause. Code retour : 0 = succès, 1 = erreur, 2 = mauvais exécutable.
  - N'ouvre jamais de fenêtre : utilisable dans un fichier batch
    enchaînant plusieurs appels sur des fichiers différents sans jamais
    bloquer entre deux lignes.
  - Un espace en tête de la valeur d'un champ texte RINEX
    (--mna, --mnu, --mty, --obs, --age, --nur, --tyr, --ver, --nua, --tya)
    est signalé (avertissement non bloquant, valeur écrite telle quelle)
    car il décale le contenu du champ. Un espace en fin de valeur, en
    revanche, se fond dans le remplissage naturel du champ (largeur fixe)
    et n'est jamais signalé.
  - Hormis --int/--tfo/--tlo/--tfo+/--tlo+ (ordre imposé, voir
    plus bas), aucune commande n'a de position obligatoire sur la ligne :
    --in n'a pas besoin d'être en premier (seule sa présence est
    obligatoire), et --out/--outx/--rnx/--rnxx n'ont pas besoin d'être
    en dernier. --in est placé en premier dans tous les exemples
    ci-dessous par pure convention, pour la lisibilité.

FICHIER SOURCE / DESTINATION
  --in   -fichier   Fichier RINEX source (obligatoire)
  --out  -fichier   Fichier de destination. Refuse d'écraser un fichier
                    existant.
  --outx [-fichier] Comme --out mais force l'écrasement. Seule commande
                    à argument facultatif : --outx seul (sans -fichier)
                    force l'écrasement du nom par défaut, au lieu
                    d'exiger un chemin explicite. (--out et --outx
                    s'excluent mutuellement)

                    Où le fichier est écrit (vaut aussi pour le nom
                    facultatif donné à --rnx/--rnxx) :
                      absent                -> Documents/Kelvora/Datas/,
                                                nom = source + "_edited"
                      dossier EXISTANT      -> chemin respecté tel quel
                      dossier INEXISTANT,
                      ou nom seul           -> écrit quand même dans
                                                Datas/, sous ce nom
                      caractère interdit
                      (< > : " | ? *...)    -> ERREUR, rien n'est écrit
                    Extension absente du nom donné -> l'extension du
                    fichier source est reprise automatiquement.

EN-TÊTE — MARKER
  --mna -texte      Marker Name       (60 caractères max.)
  --mnu -texte      Marker Number     (20 caractères max.)
  --mty -texte      Marker Type (RINEX 3/4 uniquement — refusé sur un
                    fichier RINEX 2, qui n'a pas ce champ)
                    (20 caractères max.)

EN-TÊTE — OBSERVATEUR / RÉCEPTEUR / ANTENNE
  --obs -texte      Observateur       (20 caractères max.)
  --age -texte      Organisme         (40 caractères max.)
  --nur -texte      N° du récepteur   (20 caractères max.)
  --tyr -texte      Type du récepteur (20 caractères max.)
  --ver -texte      Version du récepteur (20 caractères max.)
  --nua -texte      N° de l'antenne   (20 caractères max.)
  --tya -texte      Type d'antenne    (20 caractères max.) — avertit
                    (non bloquant) si la valeur diffère réellement de
                    celle déjà présente dans le fichier.
  --tyax -texte     Comme --tya mais sans cet avertissement.
  --adh -valeur     Antenne Delta H (hauteur) — BLOQUE si > 99.9999 m ;
                    avertit (non bloquant) si négatif (inhabituel)
  --ade -valeur     Antenne Delta E (est) — BLOQUE si |valeur| > 0.0500 m
                    (50mm) ; avertit (non bloquant) si > 0.0200 m (20mm)
  --adn -valeur     Antenne Delta N (nord) — mêmes limites que --ade
                    (insère ANTENNA: DELTA H/E/N s'il est absent du
                    fichier ; axe(s) non précisé(s) = 0.0000 dans ce cas,
                    ou la valeur d'origine si la ligne existe déjà)

EN-TÊTE — POSITION / TEMPS
  --xyz -(X Y Z)    Position approchée, les 3 valeurs entre parenthèses
                    séparées par un espace, tiret devant la parenthèse
                    ouvrante (comme toute commande à argument),
                    ex. :
                    --xyz -(3381677.0832 4910158.6366 -2258516.1187)
  --int -valeur     Intervalle (secondes) — BLOQUE si <= 0, plus petit
                    que l'intervalle déjà présent dans les données, ou
                    s'il n'en est pas un multiple exact
  --tfo -date       Time of First Observation — BLOQUE si date invalide
  --tlo -date       Time of Last Observation — BLOQUE si date invalide
                    Formats de date acceptés (fraction de seconde
                    facultative, jusqu'à 6 décimales) :
                      2026-03-12T17:18:25.32
                      2026-03-12 17:18:25.32   (guillemets requis)
                      20260312171825.32
                    La fraction de seconde est BLOQUÉE si l'intervalle
                    natif du fichier est un nombre entier (>= 1 s) :
                    aucune époque ne pourrait y tomber dans ce cas.
                    Date seule (AAAA-MM-JJ, sans heure) : --tfo prend la
                    PREMIÈRE époque réelle de ce jour dans le fichier ;
                    --tlo prend la DERNIÈRE. BLOQUE si aucune époque de
                    cette date n'existe dans le fichier.
  --tfo+            Ajoute TIME OF FIRST OBS s'il est absent du fichier
                    (calculé à partir de la 1re époque réelle des
                    données). Sans effet s'il est déjà présent. Sans
                    argument.
  --tlo+            Idem pour TIME OF LAST OBS (facultatif en RINEX, son
                    absence n'est pas une anomalie — --tlo+ permet de
                    l'ajouter volontairement si besoin).

  Ordre obligatoire si plusieurs sont présentes sur la même ligne : --int
  avant --tfo et --tlo, --tfo avant --tlo, --tfo+ après --tfo (si les deux
  sont présentes), --tlo+ après --tlo (si les deux sont présentes). BLOQUE
  s'il n'est pas respecté.
  exemple valide :
    --int -30 --tfo -2026-03-12T00:00:00 --tlo -2026-03-12T23:59:00

SATELLITES / CONSTELLATIONS
  --del -X            Supprime une constellation entière (X = G, R, E,
                    C, J, I, S...), ex. --del -R pour supprimer GLONASS
  --del -Xnn          Supprime un seul satellite, ex. --del -G03
                    (sans effet + avertissement s'il est absent du
                    fichier — la commande n'est jamais bloquante)
                    Si TOUS les satellites réels d'une constellation
                    sont supprimés ainsi un par un, traité comme --del -X :
                    en-tête nettoyé de la même façon (détection
                    automatique).
  --wip             Purge les constellations déclarées dans l'en-tête
                    (SYS / # / OBS TYPES) mais sans aucune observation
                    réelle dans les données (ex. un récepteur qui
                    déclare QZSS sans jamais l'avoir suivi).
                    RINEX 3/4 uniquement. Sans argument. Sans effet + un
                    simple avertissement s'il n'y a rien à purger.

  Lignes d'en-tête nettoyées pour une constellation supprimée (--del -X ou
  détection automatique) : SYS / # / OBS TYPES, SYS / PHASE SHIFT,
  GLONASS SLOT / FRQ #, GLONASS COD/PHS/BIS, SYS / DCBS APPLIED,
  SYS / PCVS APPLIED, SYS / SCALE FACTOR.

CONVERSION DE VERSION RINEX
  --rnx  -X.XX [-nom]  Convertit le fichier vers une version RINEX
  --rnxx -X.XX [-nom]  INFÉRIEURE : 4.0n -> 4.0n (numéro de version
                    seulement, ex. 4.02 -> 4.00), 4.xx -> 3.0n
                    (nettoyage de l'en-tête seulement, sans perte de
                    données) ou 4.xx/3.xx -> 2.10/2.11 (reformatage
                    complet, voir plus bas).
                    Erreur si X.XX n'est pas strictement inférieur à la
                    version source. --rnx et --rnxx ne peuvent pas être
                    utilisés ensemble (exclusifs, comme --out et
                    --outx). --rnxx force TOUJOURS l'écrasement du
                    fichier final, quelle que soit la façon dont son nom
                    a été déterminé (nom propre, nom de --out, ou nom
                    court automatique) — il suffit que le "X" figure
                    quelque part sur la ligne (--outx ou --rnxx).
                    Nom de sortie, par ordre de priorité : le nom
                    facultatif propre à --rnx/--rnxx (ex. --rnx -2.11
                    -MonFichier — non combinable avec --out/--outx,
                    erreur si les deux sont donnés) ; sinon le nom de
                    --out ou --outx s'il est présent ; sinon, pour une
                    conversion vers 2.10/2.11, un nom court RINEX 2
                    standard de 8 caractères "ssssdddf.yyT" généré
                    automatiquement dans Documents/Kelvora/Datas/
                    (ssss = 4 premiers caractères du Marker Name, ou du
                    nom du fichier source si le Marker Name est vide ;
                    ddd = jour de l'année ; f = indice de session, "1"
                    par défaut ; yy = année ; T = "O") ; pour les autres
                    conversions, le nom habituel "_edited".
                    ex. --rnx -2.11        --rnxx -3.04 -Sortie

                    Conversion vers 2.11 : RINEX 2.11 ne prend en charge
                    de façon fiable que GPS + GLONASS — toute autre
                    constellation présente est supprimée
                    (avertissement). Si le fichier ne contient NI GPS NI
                    GLONASS après cette réduction, la conversion est
                    BLOQUÉE (aucun fichier écrit). Les codes
                    d'observation RINEX 3/4 (3 caractères) sont
                    convertis en codes RINEX 2 (2 caractères) ; un code
                    sans équivalent est abandonné (avertissement) ; si
                    deux canaux visent la même case, l'un est conservé
                    selon une priorité déterministe et l'autre abandonné
                    (avertissement).

                    Pourquoi une perte de signal est parfois inévitable :
                    RINEX 2 n'a qu'UNE colonne par fréquence et type
                    d'observable (une pour la phase L2, une pour le code
                    C2...), alors que RINEX 3/4 peut porter plusieurs
                    canaux sur la même fréquence à la fois (ex. L2C
                    civil ET L2W précis ensemble). Dans ce cas, un seul
                    canal peut être conservé — le plus prioritaire — et
                    l'autre est perdu : c'est une limite du format
                    RINEX 2 lui-même, pas du convertisseur.

                    L'ordre de priorité des canaux se règle dans
                    config.ini (Documents/Kelvora/Config/), section
                    [rnx_downgrade], clé channel_priority
                    (par défaut : CPWYMNSLXIQ — canal civil classique
                    d'abord, puis précis/chiffré, puis civil modernisé).
                    Pour privilégier au contraire les canaux civils
                    modernisés (ex. L2C plutôt que L2W) :
                    channel_priority = SLXIQCPWYMN
                    (A/B, canaux Galileo/QZSS/IRNSS, volontairement
                    laissés de côté : cette conversion ne conserve
                    jamais que GPS+GLONASS, qui ne les utilisent pas)
                    Cet ordre peut aussi être réglé depuis la version
                    graphique, menu Options.

EXPORT
  --kml  [-nom]     Crée un fichier KML à la position XYZ (d'origine
  --kmz  [-nom]     ou modifiée via --xyz). --kmz produit une archive
                    compressée (.kmz) au lieu du texte brut (.kml).
                    Nom facultatif :
                      absent          -> nommé d'après le Marker Name,
                                         dans Documents/Kelvora/Datas/
                      -nom            -> ce nom (extension .kml/.kmz
                                         ajoutée si absente),
                                         dans Documents/Kelvora/Datas/
                      -chemin\nom     -> chemin complet respecté tel quel
                    ex. --kml -"C:\Export\point1"
                         --kmz -leve_du_jour
  --dmsw [-code]    Convertit XYZ en coordonnées géographiques
  --dmsg [-code]    sexagésimales (DMSW/DMSG) ou décimales (DDW/DDG),
  --ddw  [-code]    ellipsoïde WGS84 (W) ou GRS80 (G). Fichier texte
  --ddg  [-code]    <nom_source>_DMSW.txt (etc.) dans
                    Documents/Kelvora/Datas/, Marker Name en
                    1re colonne s'il est renseigné.
                    Séparateur facultatif (code ASCII), même convention
                    que les autres commandes à valeur :
                      -32 espace (défaut)     -44 virgule
                      -58 deux-points         -59 point-virgule
                    ex. --dmsw -59   --ddg -44

  Les exports --kml, --kmz et --dmsw/--dmsg/--ddw/--ddg refusent une
  position aberrante (distance au centre de la Terre hors d'une plage
  plausible), comme l'interface graphique. Seuils réglés dans config.ini
  (Documents/Kelvora/Config/), section [xyz_check] :
    min_distance_m    (défaut 6000000)
    max_margin_m       (défaut 50000)

AIDE
  --help               Affiche cette aide et quitte (code retour 0)
)HELP";

// English help, and also the text returned for any language code not listed in CLI_HELP_TEXTS.
// Like the other four, it uses the HELP delimiter, so the Windows-style paths with backslashes and
// the double quotes in the examples are taken literally with no escaping. It begins with its title
// right after the opening parenthesis and ends with a newline after its last line. Its single
// {exe} marker sits on the general-syntax line, and cli_help_text replaces that marker before
// printing.
const std::string_view CLI_HELP_TEXT_EN = R"HELP(Kelvora — command-line mode

GENERAL SYNTAX
  {exe} --in -file [other commands...]

  - Every command starts with --, upper or lower case.
  - When a command expects a value, it must be preceded by a dash,
    stuck to the value: --mna -MyMarker
    A negative value therefore needs TWO dashes (the convention dash
    + the sign): --adh --0.5000
  - If the path or value contains a space, put quotes AROUND the
    dash+value: --in -"C:\My Folder\f.rnx"
  - Several commands can be chained on the same line.
  - A single invalid command blocks the WHOLE command: no file is
    written, an error message identifies the source file and the
    cause. Return code: 0 = success, 1 = error, 2 = wrong executable.
  - Never opens a window: usable in a batch file chaining several
    calls on different files without ever blocking between two lines.
  - A leading space in the value of a RINEX text field
    (--mna, --mnu, --mty, --obs, --age, --nur, --tyr, --ver, --nua, --tya)
    is flagged (non-blocking warning, value written as-is) because it
    shifts the field's content. A trailing space, on the other hand,
    blends into the field's natural padding (fixed width) and is
    never flagged.
  - Except for --int/--tfo/--tlo/--tfo+/--tlo+ (imposed order, see
    below), no command has a required position on the line: --in does
    not need to come first (only its presence is mandatory), and
    --out/--outx/--rnx/--rnxx do not need to come last. --in is placed
    first in every example below purely by convention, for
    readability.

SOURCE / DESTINATION FILE
  --in   -file      Source RINEX file (mandatory)
  --out  -file      Destination file. Refuses to overwrite an existing
                    file.
  --outx [-file]    Like --out but forces overwriting. The only command
                    with an optional argument: --outx alone (without
                    -file) forces overwriting the default name,
                    instead of requiring an explicit path. (--out and
                    --outx are mutually exclusive)

                    Where the file is written (also applies to the
                    optional name given to --rnx/--rnxx):
                      absent                -> Documents/Kelvora/Datas/,
                                                name = source + "_edited"
                      folder EXISTS         -> path honored as given
                      folder does NOT exist,
                      or bare name only     -> written into Datas/
                                                anyway, under that name
                      forbidden character
                      (< > : " | ? *...)    -> ERROR, nothing written
                    Missing extension in the given name -> the source
                    file's extension is used automatically.

HEADER — MARKER
  --mna -text       Marker Name       (60 characters max.)
  --mnu -text       Marker Number     (20 characters max.)
  --mty -text       Marker Type (RINEX 3/4 only — rejected on a
                    RINEX 2 file, which has no such field)
                    (20 characters max.)

HEADER — OBSERVER / RECEIVER / ANTENNA
  --obs -text       Observer          (20 characters max.)
  --age -text       Agency            (40 characters max.)
  --nur -text       Receiver number   (20 characters max.)
  --tyr -text       Receiver type     (20 characters max.)
  --ver -text       Receiver version  (20 characters max.)
  --nua -text       Antenna number    (20 characters max.)
  --tya -text       Antenna type      (20 characters max.) — warns
                    (non-blocking) if the value actually differs from
                    the one already in the file.
  --tyax -text      Same as --tya but without that warning.
  --adh -value      Antenna Delta H (height) — BLOCKS if > 99.9999 m;
                    warns (non-blocking) if negative (unusual)
  --ade -value      Antenna Delta E (east) — BLOCKS if |value| > 0.0500 m
                    (50mm); warns (non-blocking) if > 0.0200 m (20mm)
  --adn -value      Antenna Delta N (north) — same limits as --ade
                    (injects ANTENNA: DELTA H/E/N if absent from the
                    file; unspecified axis/axes = 0.0000 in that case,
                    or the original value if the line already exists)

HEADER — POSITION / TIME
  --xyz -(X Y Z)    Approx Position, the 3 values in parentheses
                    separated by a space, dash before the opening
                    parenthesis (like any command with an argument),
                    e.g.:
                    --xyz -(3381677.0832 4910158.6366 -2258516.1187)
  --int -value      Interval (seconds) — BLOCKS if <= 0, smaller than
                    the interval already present in the data, or not
                    an exact multiple of it
  --tfo -date       Time of First Observation — BLOCKS if date invalid
  --tlo -date       Time of Last Observation — BLOCKS if date invalid
                    Accepted date formats (optional fraction of a
                    second, up to 6 decimals):
                      2026-03-12T17:18:25.32
                      2026-03-12 17:18:25.32   (quotes required)
                      20260312171825.32
                    The fraction of a second is BLOCKED if the file's
                    native interval is a whole number (>= 1 s): no
                    epoch could fall on it in that case.
                    Date only (YYYY-MM-DD, no time): --tfo takes the
                    FIRST actual epoch of that day in the file; --tlo
                    takes the LAST. BLOCKS if no epoch of that date
                    exists in the file.
  --tfo+            Adds TIME OF FIRST OBS if absent from the file
                    (computed from the data's 1st actual epoch). No
                    effect if already present. No argument.
  --tlo+            Same for TIME OF LAST OBS (optional in RINEX, its
                    absence is not an anomaly — --tlo+ lets you add it
                    on purpose if needed).

  Mandatory order if several are present on the same line: --int
  before --tfo and --tlo, --tfo before --tlo, --tfo+ after --tfo (if both
  present), --tlo+ after --tlo (if both present). BLOCKS if not
  respected.
  valid example: --int -30 --tfo -2026-03-12T00:00:00 --tlo -2026-03-12T23:59:00

SATELLITES / CONSTELLATIONS
  --del -X            Removes an entire constellation (X = G, R, E,
                    C, J, I, S...), e.g. --del -R to remove GLONASS
  --del -Xnn          Removes a single satellite, e.g. --del -G03
                    (no effect + warning if absent from the file —
                    the command is never blocking)
                    If ALL the actual satellites of a constellation
                    are removed this way one by one, treated as --del -X:
                    header cleaned the same way (automatic detection).
  --wip             Purges constellations declared in the header
                    (SYS / # / OBS TYPES) but with no actual
                    observation in the data (e.g. a receiver that
                    declares QZSS without ever having tracked it).
                    RINEX 3/4 only. No argument. No effect + a simple
                    warning if there is nothing to purge.

  Header lines cleaned for a removed constellation (--del -X or automatic
  detection): SYS / # / OBS TYPES, SYS / PHASE SHIFT,
  GLONASS SLOT / FRQ #, GLONASS COD/PHS/BIS, SYS / DCBS APPLIED,
  SYS / PCVS APPLIED, SYS / SCALE FACTOR.

RINEX VERSION CONVERSION
  --rnx  -X.XX [-name]  Converts the file to a LOWER RINEX version:
  --rnxx -X.XX [-name]  4.0n -> 4.0n (version number only, e.g.
                    4.02 -> 4.00), 4.xx -> 3.0n (header cleanup only,
                    no data loss) or 4.xx/3.xx -> 2.10/2.11 (full
                    reformatting, see below).
                    Error if X.XX is not strictly lower than the
                    source version. --rnx and --rnxx cannot be used
                    together (mutually exclusive, like --out and
                    --outx). --rnxx ALWAYS forces overwriting the final
                    file, however its name was determined (own name,
                    name from --out, or automatic short name) — the
                    "X" just needs to appear somewhere on the line
                    (--outx or --rnxx).
                    Output name, in priority order: --rnx/--rnxx's own
                    optional name (e.g. --rnx -2.11 -MyFile — cannot be
                    combined with --out/--outx, error if both are given);
                    otherwise the --out or --outx name if present;
                    otherwise, for a conversion to 2.10/2.11, a
                    standard 8-character RINEX 2 short name
                    "ssssdddf.yyT" generated automatically in
                    Documents/Kelvora/Datas/ (ssss = first 4
                    characters of the Marker Name, or of the source
                    file name if the Marker Name is empty; ddd = day
                    of year; f = session index, "1" by default; yy =
                    year; T = "O"); for other conversions, the usual
                    "_edited" name.
                    e.g. --rnx -2.11        --rnxx -3.04 -Output

                    Converting to 2.11: RINEX 2.11 only reliably
                    supports GPS + GLONASS — any other constellation
                    present is removed (warning). If the file contains
                    NEITHER GPS NOR GLONASS after this reduction, the
                    conversion is BLOCKED (no file written). RINEX 3/4
                    observation codes (3 characters) are mapped to
                    RINEX 2 codes (2 characters); a code with no
                    equivalent is dropped (warning); if two channels
                    target the same slot, one is kept by deterministic
                    priority and the other dropped (warning).

                    Why a signal loss is sometimes unavoidable: RINEX
                    2 only has ONE column per frequency and observable
                    type (one for L2 phase, one for C2 code...), while
                    RINEX 3/4 can carry several channels on the same
                    frequency at once (e.g. civil L2C AND precise L2W
                    together). When that happens, only one channel can
                    be kept — the higher-priority one — and the other
                    is lost: this is a limitation of the RINEX 2
                    format itself, not of the converter.

                    The channel priority order is configurable in
                    config.ini (Documents/Kelvora/Config/),
                    [rnx_downgrade] section, channel_priority key
                    (default: CPWYMNSLXIQ — classic civil channel
                    first, then precise/encrypted, then modernized
                    civil). To instead favor modernized civil channels
                    (e.g. L2C over L2W):
                    channel_priority = SLXIQCPWYMN
                    (A/B, Galileo/QZSS/IRNSS channels, deliberately
                    left out: this conversion only ever keeps
                    GPS+GLONASS, which never use them)
                    This order can also be set from the graphical
                    version, Options menu.

EXPORT
  --kml  [-name]    Creates a KML file at the XYZ position (original
  --kmz  [-name]    or modified via --xyz). --kmz produces a compressed
                    archive (.kmz) instead of plain text (.kml).
                    Optional name:
                      absent          -> named after Marker Name,
                                         in Documents/Kelvora/Datas/
                      -name           -> that name (.kml/.kmz
                                         extension added if absent),
                                         in Documents/Kelvora/Datas/
                      -path\name      -> full path honored as-is
                    e.g. --kml -"C:\Export\point1"
                         --kmz -daily_survey
  --dmsw [-code]    Converts XYZ into sexagesimal (DMSW/DMSG) or
  --dmsg [-code]    decimal (DDW/DDG) geographic coordinates, WGS84
  --ddw  [-code]    (W) or GRS80 (G) ellipsoid. Text file
  --ddg  [-code]    <source_name>_DMSW.txt (etc.) in
                    Documents/Kelvora/Datas/, Marker Name in the
                    1st column if set.
                    Optional separator (ASCII code), same convention
                    as other value-taking commands:
                      -32 space (default)    -44 comma
                      -58 colon               -59 semicolon
                    e.g. --dmsw -59   --ddg -44

  The --kml, --kmz and --dmsw/--dmsg/--ddw/--ddg exports reject an outlandish
  position (distance to Earth's center outside a plausible range),
  same as the GUI. Thresholds set in config.ini
  (Documents/Kelvora/Config/), [xyz_check] section:
    min_distance_m    (default 6000000)
    max_margin_m       (default 50000)

HELP
  --help               Shows this help and exits (return code 0)
)HELP";

// Spanish help, matching the English text section for section. Its destination table describes
// what _cli_resolve_dest_path does. No name gives the data folder with the source name plus
// "_edited". A name whose folder exists is kept as given. A missing folder, or a bare name, falls
// back to the data folder under the last component. A forbidden character is refused. A name
// without extension takes the source's suffix. The --tfo and --tlo descriptions wrap onto a second
// line here, while the layout stays the same.
const std::string_view CLI_HELP_TEXT_ES = R"HELP(Kelvora — modo línea de comandos

SINTAXIS GENERAL
  {exe} --in -archivo [otros comandos...]

  - Cada comando empieza por --, en mayúsculas o minúsculas.
  - Cuando un comando espera un valor, este debe ir precedido de un
    guion, pegado al valor: --mna -MiMarcador
    Un valor negativo necesita por tanto DOS guiones (el guion de
    convención + el signo): --adh --0.5000
  - Si la ruta o el valor contiene un espacio, ponga comillas
    ALREDEDOR del guion+valor: --in -"C:\Mi Carpeta\f.rnx"
  - Se pueden encadenar varios comandos en la misma línea.
  - Un solo comando no válido bloquea TODA la orden: no se escribe
    ningún archivo, un mensaje de error identifica el archivo de origen
    y la causa. Código de retorno: 0 = éxito, 1 = error,
    2 = ejecutable equivocado.
  - Nunca abre una ventana: utilizable en un archivo por lotes que
    encadene varias llamadas sobre archivos distintos sin bloquearse
    nunca entre dos líneas.
  - Un espacio inicial en el valor de un campo de texto RINEX
    (--mna, --mnu, --mty, --obs, --age, --nur, --tyr, --ver, --nua, --tya)
    se señala (aviso no bloqueante, valor escrito tal cual) porque
    desplaza el contenido del campo. Un espacio final, en cambio, se
    confunde con el relleno natural del campo (ancho fijo) y nunca se
    señala.
  - Salvo --int/--tfo/--tlo/--tfo+/--tlo+ (orden impuesto, ver más
    abajo), ningún comando tiene una posición obligatoria en la línea:
    --in no necesita ir primero (solo su presencia es obligatoria), y
    --out/--outx/--rnx/--rnxx no necesitan ir al final. --in se coloca
    primero en todos los ejemplos de abajo solo por convención, para
    facilitar la lectura.

ARCHIVO DE ORIGEN / DESTINO
  --in   -archivo   Archivo RINEX de origen (obligatorio)
  --out  -archivo   Archivo de destino. Se niega a sobrescribir un
                    archivo existente.
  --outx [-archivo] Como --out pero fuerza la sobrescritura. El único
                    comando con argumento opcional: --outx solo (sin
                    -archivo) fuerza la sobrescritura del nombre por
                    defecto, en lugar de exigir una ruta explícita.
                    (--out y --outx son mutuamente excluyentes)

                    Dónde se escribe el archivo (vale también para el
                    nombre opcional dado a --rnx/--rnxx):
                      ausente               -> Documents/Kelvora/Datas/,
                                                nombre = origen + "_edited"
                      la carpeta EXISTE     -> ruta respetada tal cual
                      la carpeta NO existe,
                      o solo un nombre      -> escrito de todos modos en
                                                Datas/, con ese nombre
                      carácter prohibido
                      (< > : " | ? *...)    -> ERROR, no se escribe nada
                    Extensión ausente en el nombre dado -> se usa
                    automáticamente la extensión del archivo de origen.

CABECERA — MARKER
  --mna -texto      Marker Name       (60 caracteres máx.)
  --mnu -texto      Marker Number     (20 caracteres máx.)
  --mty -texto      Marker Type (solo RINEX 3/4 — rechazado en un
                    archivo RINEX 2, que no tiene ese campo)
                    (20 caracteres máx.)

CABECERA — OBSERVADOR / RECEPTOR / ANTENA
  --obs -texto      Observador        (20 caracteres máx.)
  --age -texto      Agencia           (40 caracteres máx.)
  --nur -texto      N.º de receptor   (20 caracteres máx.)
  --tyr -texto      Tipo de receptor  (20 caracteres máx.)
  --ver -texto      Versión del receptor (20 caracteres máx.)
  --nua -texto      N.º de antena     (20 caracteres máx.)
  --tya -texto      Tipo de antena    (20 caracteres máx.) — avisa
                    (no bloqueante) si el valor difiere realmente del
                    que ya figura en el archivo.
  --tyax -texto     Igual que --tya pero sin ese aviso.
  --adh -valor      Antena Delta H (altura) — BLOQUEA si > 99.9999 m;
                    avisa (no bloqueante) si es negativo (inusual)
  --ade -valor      Antena Delta E (este) — BLOQUEA si |valor| > 0.0500 m
                    (50mm); avisa (no bloqueante) si > 0.0200 m (20mm)
  --adn -valor      Antena Delta N (norte) — mismos límites que --ade
                    (inserta ANTENNA: DELTA H/E/N si falta en el
                    archivo; eje(s) no indicado(s) = 0.0000 en ese caso,
                    o el valor original si la línea ya existe)

CABECERA — POSICIÓN / TIEMPO
  --xyz -(X Y Z)    Posición aproximada, los 3 valores entre paréntesis
                    separados por un espacio, guion delante del
                    paréntesis de apertura (como cualquier comando con
                    argumento), p. ej.:
                    --xyz -(3381677.0832 4910158.6366 -2258516.1187)
  --int -valor      Intervalo (segundos) — BLOQUEA si <= 0, menor que
                    el intervalo ya presente en los datos, o si no es
                    un múltiplo exacto de este
  --tfo -fecha      Time of First Observation — BLOQUEA si la fecha no
                    es válida
  --tlo -fecha      Time of Last Observation — BLOQUEA si la fecha no
                    es válida
                    Formatos de fecha aceptados (fracción de segundo
                    opcional, hasta 6 decimales):
                      2026-03-12T17:18:25.32
                      2026-03-12 17:18:25.32   (comillas obligatorias)
                      20260312171825.32
                    La fracción de segundo se BLOQUEA si el intervalo
                    nativo del archivo es un número entero (>= 1 s):
                    ninguna época podría caer en ella en ese caso.
                    Solo fecha (AAAA-MM-DD, sin hora): --tfo toma la
                    PRIMERA época real de ese día en el archivo; --tlo
                    toma la ÚLTIMA. BLOQUEA si no existe ninguna época
                    de esa fecha en el archivo.
  --tfo+            Añade TIME OF FIRST OBS si falta en el archivo
                    (calculado a partir de la 1.ª época real de los
                    datos). Sin efecto si ya está presente. Sin
                    argumento.
  --tlo+            Lo mismo para TIME OF LAST OBS (opcional en RINEX,
                    su ausencia no es una anomalía — --tlo+ permite
                    añadirlo a propósito si hace falta).

  Orden obligatorio si hay varios en la misma línea: --int antes de --tfo
  y de --tlo, --tfo antes de --tlo, --tfo+ después de --tfo (si ambos
  están presentes), --tlo+ después de --tlo (si ambos están presentes).
  BLOQUEA si no se respeta.
  ejemplo válido:
    --int -30 --tfo -2026-03-12T00:00:00 --tlo -2026-03-12T23:59:00

SATÉLITES / CONSTELACIONES
  --del -X            Elimina una constelación entera (X = G, R, E,
                    C, J, I, S...), p. ej. --del -R para eliminar GLONASS
  --del -Xnn          Elimina un solo satélite, p. ej. --del -G03
                    (sin efecto + aviso si no está en el archivo —
                    el comando nunca es bloqueante)
                    Si TODOS los satélites reales de una constelación
                    se eliminan así uno a uno, se trata como --del -X:
                    cabecera limpiada del mismo modo (detección
                    automática).
  --wip             Purga las constelaciones declaradas en la cabecera
                    (SYS / # / OBS TYPES) pero sin ninguna observación
                    real en los datos (p. ej. un receptor que declara
                    QZSS sin haberlo seguido nunca).
                    Solo RINEX 3/4. Sin argumento. Sin efecto + un
                    simple aviso si no hay nada que purgar.

  Líneas de cabecera limpiadas para una constelación eliminada (--del -X o
  detección automática): SYS / # / OBS TYPES, SYS / PHASE SHIFT,
  GLONASS SLOT / FRQ #, GLONASS COD/PHS/BIS, SYS / DCBS APPLIED,
  SYS / PCVS APPLIED, SYS / SCALE FACTOR.

CONVERSIÓN DE VERSIÓN RINEX
  --rnx  -X.XX [-nombre]  Convierte el archivo a una versión RINEX
  --rnxx -X.XX [-nombre]  INFERIOR: 4.0n -> 4.0n (solo el número de
                    versión, p. ej. 4.02 -> 4.00), 4.xx -> 3.0n (solo
                    limpieza de la cabecera, sin pérdida de datos) o
                    4.xx/3.xx -> 2.10/2.11 (reformateo completo, ver
                    más abajo).
                    Error si X.XX no es estrictamente inferior a la
                    versión de origen. --rnx y --rnxx no pueden usarse
                    juntos (mutuamente excluyentes, como --out y
                    --outx). --rnxx fuerza SIEMPRE la sobrescritura del
                    archivo final, sea cual sea el modo en que se
                    determinó su nombre (nombre propio, nombre de --out,
                    o nombre corto automático) — basta con que la "X"
                    aparezca en algún lugar de la línea (--outx o
                    --rnxx).
                    Nombre de salida, por orden de prioridad: el nombre
                    opcional propio de --rnx/--rnxx (p. ej. --rnx -2.11
                    -MiArchivo — no combinable con --out/--outx, error
                    si se dan ambos); si no, el nombre de --out o
                    --outx si está presente; si no, para una conversión
                    a 2.10/2.11, un nombre corto RINEX 2 estándar de 8
                    caracteres "ssssdddf.yyT" generado automáticamente
                    en Documents/Kelvora/Datas/ (ssss = 4 primeros
                    caracteres del Marker Name, o del nombre del
                    archivo de origen si el Marker Name está vacío;
                    ddd = día del año; f = índice de sesión, "1" por
                    defecto; yy = año; T = "O"); para las demás
                    conversiones, el nombre habitual "_edited".
                    p. ej. --rnx -2.11        --rnxx -3.04 -Salida

                    Conversión a 2.11: RINEX 2.11 solo admite de forma
                    fiable GPS + GLONASS — cualquier otra constelación
                    presente se elimina (aviso). Si el archivo no
                    contiene NI GPS NI GLONASS tras esta reducción, la
                    conversión se BLOQUEA (no se escribe ningún
                    archivo). Los códigos de observación RINEX 3/4 (3
                    caracteres) se convierten a códigos RINEX 2 (2
                    caracteres); un código sin equivalente se descarta
                    (aviso); si dos canales apuntan a la misma casilla,
                    uno se conserva según una prioridad determinista y
                    el otro se descarta (aviso).

                    Por qué a veces es inevitable perder una señal:
                    RINEX 2 solo tiene UNA columna por frecuencia y
                    tipo de observable (una para la fase L2, una para
                    el código C2...), mientras que RINEX 3/4 puede
                    llevar varios canales en la misma frecuencia a la
                    vez (p. ej. L2C civil Y L2W preciso juntos). Cuando
                    ocurre, solo se puede conservar un canal — el de
                    mayor prioridad — y el otro se pierde: es una
                    limitación del propio formato RINEX 2, no del
                    conversor.

                    El orden de prioridad de los canales se configura
                    en config.ini (Documents/Kelvora/Config/), sección
                    [rnx_downgrade], clave channel_priority
                    (por defecto: CPWYMNSLXIQ — primero el canal civil
                    clásico, luego el preciso/cifrado, luego el civil
                    modernizado). Para favorecer en cambio los canales
                    civiles modernizados (p. ej. L2C antes que L2W):
                    channel_priority = SLXIQCPWYMN
                    (A/B, canales Galileo/QZSS/IRNSS, omitidos a
                    propósito: esta conversión solo conserva
                    GPS+GLONASS, que nunca los usan)
                    Este orden también se puede ajustar desde la
                    versión gráfica, menú Opciones.

EXPORTACIÓN
  --kml  [-nombre]  Crea un archivo KML en la posición XYZ (original
  --kmz  [-nombre]  o modificada con --xyz). --kmz produce un archivo
                    comprimido (.kmz) en lugar de texto plano (.kml).
                    Nombre opcional:
                      ausente         -> nombrado según el Marker Name,
                                         en Documents/Kelvora/Datas/
                      -nombre         -> ese nombre (extensión .kml/.kmz
                                         añadida si falta),
                                         en Documents/Kelvora/Datas/
                      -ruta\nombre    -> ruta completa respetada tal cual
                    p. ej. --kml -"C:\Export\punto1"
                           --kmz -levantamiento_diario
  --dmsw [-código]  Convierte XYZ en coordenadas geográficas
  --dmsg [-código]  sexagesimales (DMSW/DMSG) o decimales (DDW/DDG),
  --ddw  [-código]  elipsoide WGS84 (W) o GRS80 (G). Archivo de texto
  --ddg  [-código]  <nombre_origen>_DMSW.txt (etc.) en
                    Documents/Kelvora/Datas/, Marker Name en la
                    1.ª columna si está indicado.
                    Separador opcional (código ASCII), misma convención
                    que los demás comandos con valor:
                      -32 espacio (por defecto)   -44 coma
                      -58 dos puntos              -59 punto y coma
                    p. ej. --dmsw -59   --ddg -44

  Las exportaciones --kml, --kmz y --dmsw/--dmsg/--ddw/--ddg rechazan una
  posición disparatada (distancia al centro de la Tierra fuera de un
  intervalo plausible), igual que la interfaz gráfica. Umbrales fijados en
  config.ini (Documents/Kelvora/Config/), sección [xyz_check]:
    min_distance_m    (por defecto 6000000)
    max_margin_m       (por defecto 50000)

AYUDA
  --help               Muestra esta ayuda y sale (código de retorno 0)
)HELP";

// European Portuguese help, selected by the code "pt". Its "--outx [-ficheiro]" label is longer
// than the switch column, so the description of that switch starts on the next line at column 21.
// It states that --rnxx always forces overwriting. decide_outputs does this by setting
// force_overwrite from outx_path or rnx_force, and cli_cross_checks settles rnx_force. The
// existence refusal's hint names --rnxx for a conversion and --outx otherwise.
const std::string_view CLI_HELP_TEXT_PT = R"HELP(Kelvora — modo linha de comandos

SINTAXE GERAL
  {exe} --in -ficheiro [outros comandos...]

  - Cada comando começa por --, em maiúsculas ou minúsculas.
  - Quando um comando espera um valor, este tem de ser precedido de um
    hífen, colado ao valor: --mna -MeuMarcador
    Um valor negativo precisa portanto de DOIS hífenes (o hífen de
    convenção + o sinal): --adh --0.5000
  - Se o caminho ou o valor contiver um espaço, coloque aspas EM VOLTA
    do hífen+valor: --in -"C:\Minha Pasta\f.rnx"
  - Podem encadear-se vários comandos na mesma linha.
  - Um único comando inválido bloqueia TODA a ordem: nenhum ficheiro é
    escrito, uma mensagem de erro identifica o ficheiro de origem e a
    causa. Código de retorno: 0 = sucesso, 1 = erro,
    2 = executável errado.
  - Nunca abre uma janela: utilizável num ficheiro batch que encadeie
    várias chamadas sobre ficheiros diferentes sem nunca bloquear entre
    duas linhas.
  - Um espaço inicial no valor de um campo de texto RINEX
    (--mna, --mnu, --mty, --obs, --age, --nur, --tyr, --ver, --nua, --tya)
    é assinalado (aviso não bloqueante, valor escrito tal como está)
    porque desloca o conteúdo do campo. Um espaço final, pelo contrário,
    confunde-se com o preenchimento natural do campo (largura fixa) e
    nunca é assinalado.
  - Exceto --int/--tfo/--tlo/--tfo+/--tlo+ (ordem imposta, ver
    abaixo), nenhum comando tem posição obrigatória na linha: --in não
    precisa de vir primeiro (só a sua presença é obrigatória), e
    --out/--outx/--rnx/--rnxx não precisam de vir no fim. --in é
    colocado primeiro em todos os exemplos abaixo apenas por convenção,
    para facilitar a leitura.

FICHEIRO DE ORIGEM / DESTINO
  --in   -ficheiro  Ficheiro RINEX de origem (obrigatório)
  --out  -ficheiro  Ficheiro de destino. Recusa substituir um ficheiro
                    existente.
  --outx [-ficheiro]
                    Como --out mas força a substituição. O único
                    comando com argumento opcional: --outx sozinho (sem
                    -ficheiro) força a substituição do nome predefinido,
                    em vez de exigir um caminho explícito. (--out e
                    --outx são mutuamente exclusivos)

                    Onde o ficheiro é escrito (aplica-se também ao nome
                    opcional dado a --rnx/--rnxx):
                      ausente               -> Documents/Kelvora/Datas/,
                                                nome = origem + "_edited"
                      a pasta EXISTE        -> caminho respeitado tal
                                                como foi dado
                      a pasta NÃO existe,
                      ou só um nome         -> escrito mesmo assim em
                                                Datas/, com esse nome
                      carácter proibido
                      (< > : " | ? *...)    -> ERRO, nada é escrito
                    Extensão ausente no nome dado -> é usada
                    automaticamente a extensão do ficheiro de origem.

CABEÇALHO — MARKER
  --mna -texto      Marker Name       (60 caracteres no máx.)
  --mnu -texto      Marker Number     (20 caracteres no máx.)
  --mty -texto      Marker Type (só RINEX 3/4 — recusado num ficheiro
                    RINEX 2, que não tem esse campo)
                    (20 caracteres no máx.)

CABEÇALHO — OBSERVADOR / RECETOR / ANTENA
  --obs -texto      Observador        (20 caracteres no máx.)
  --age -texto      Agência           (40 caracteres no máx.)
  --nur -texto      N.º do recetor    (20 caracteres no máx.)
  --tyr -texto      Tipo de recetor   (20 caracteres no máx.)
  --ver -texto      Versão do recetor (20 caracteres no máx.)
  --nua -texto      N.º da antena     (20 caracteres no máx.)
  --tya -texto      Tipo de antena    (20 caracteres no máx.) — avisa
                    (não bloqueante) se o valor diferir realmente do
                    que já consta no ficheiro.
  --tyax -texto     Igual a --tya mas sem esse aviso.
  --adh -valor      Antena Delta H (altura) — BLOQUEIA se > 99.9999 m;
                    avisa (não bloqueante) se for negativo (invulgar)
  --ade -valor      Antena Delta E (este) — BLOQUEIA se |valor| > 0.0500 m
                    (50mm); avisa (não bloqueante) se > 0.0200 m (20mm)
  --adn -valor      Antena Delta N (norte) — mesmos limites que --ade
                    (insere ANTENNA: DELTA H/E/N se faltar no
                    ficheiro; eixo(s) não indicado(s) = 0.0000 nesse
                    caso, ou o valor original se a linha já existir)

CABEÇALHO — POSIÇÃO / TEMPO
  --xyz -(X Y Z)    Posição aproximada, os 3 valores entre parênteses
                    separados por um espaço, hífen antes do parêntese
                    de abertura (como qualquer comando com argumento),
                    p. ex.:
                    --xyz -(3381677.0832 4910158.6366 -2258516.1187)
  --int -valor      Intervalo (segundos) — BLOQUEIA se <= 0, menor do
                    que o intervalo já presente nos dados, ou se não
                    for um múltiplo exato deste
  --tfo -data       Time of First Observation — BLOQUEIA se a data for
                    inválida
  --tlo -data       Time of Last Observation — BLOQUEIA se a data for
                    inválida
                    Formatos de data aceites (fração de segundo
                    opcional, até 6 casas decimais):
                      2026-03-12T17:18:25.32
                      2026-03-12 17:18:25.32   (aspas obrigatórias)
                      20260312171825.32
                    A fração de segundo é BLOQUEADA se o intervalo
                    nativo do ficheiro for um número inteiro (>= 1 s):
                    nenhuma época poderia coincidir com ela nesse caso.
                    Só a data (AAAA-MM-DD, sem hora): --tfo toma a
                    PRIMEIRA época real desse dia no ficheiro; --tlo
                    toma a ÚLTIMA. BLOQUEIA se não existir nenhuma
                    época dessa data no ficheiro.
  --tfo+            Acrescenta TIME OF FIRST OBS se faltar no ficheiro
                    (calculado a partir da 1.ª época real dos dados).
                    Sem efeito se já estiver presente. Sem argumento.
  --tlo+            O mesmo para TIME OF LAST OBS (opcional em RINEX, a
                    sua ausência não é uma anomalia — --tlo+ permite
                    acrescentá-lo de propósito se for preciso).

  Ordem obrigatória se houver vários na mesma linha: --int antes de --tfo
  e de --tlo, --tfo antes de --tlo, --tfo+ depois de --tfo (se ambos
  estiverem presentes), --tlo+ depois de --tlo (se ambos estiverem
  presentes). BLOQUEIA se não for respeitada.
  exemplo válido:
    --int -30 --tfo -2026-03-12T00:00:00 --tlo -2026-03-12T23:59:00

SATÉLITES / CONSTELAÇÕES
  --del -X            Remove uma constelação inteira (X = G, R, E,
                    C, J, I, S...), p. ex. --del -R para remover GLONASS
  --del -Xnn          Remove um único satélite, p. ex. --del -G03
                    (sem efeito + aviso se não constar do ficheiro —
                    o comando nunca é bloqueante)
                    Se TODOS os satélites reais de uma constelação
                    forem removidos assim um a um, é tratado como
                    --del -X: cabeçalho limpo da mesma forma (deteção
                    automática).
  --wip             Purga as constelações declaradas no cabeçalho
                    (SYS / # / OBS TYPES) mas sem nenhuma observação
                    real nos dados (p. ex. um recetor que declara QZSS
                    sem nunca o ter seguido).
                    Só RINEX 3/4. Sem argumento. Sem efeito + um
                    simples aviso se não houver nada a purgar.

  Linhas do cabeçalho limpas para uma constelação removida (--del -X ou
  deteção automática): SYS / # / OBS TYPES, SYS / PHASE SHIFT,
  GLONASS SLOT / FRQ #, GLONASS COD/PHS/BIS, SYS / DCBS APPLIED,
  SYS / PCVS APPLIED, SYS / SCALE FACTOR.

CONVERSÃO DE VERSÃO RINEX
  --rnx  -X.XX [-nome]  Converte o ficheiro para uma versão RINEX
  --rnxx -X.XX [-nome]  INFERIOR: 4.0n -> 4.0n (só o número de versão,
                    p. ex. 4.02 -> 4.00), 4.xx -> 3.0n (só limpeza do
                    cabeçalho, sem perda de dados) ou 4.xx/3.xx ->
                    2.10/2.11 (reformatação completa, ver abaixo).
                    Erro se X.XX não for estritamente inferior à versão
                    de origem. --rnx e --rnxx não podem ser usados em
                    conjunto (mutuamente exclusivos, como --out e
                    --outx). --rnxx força SEMPRE a substituição do
                    ficheiro final, seja qual for a forma como o seu
                    nome foi determinado (nome próprio, nome de --out,
                    ou nome curto automático) — basta que o "X" apareça
                    algures na linha (--outx ou --rnxx).
                    Nome de saída, por ordem de prioridade: o nome
                    opcional próprio de --rnx/--rnxx (p. ex. --rnx -2.11
                    -OMeuFicheiro — não combinável com --out/--outx,
                    erro se ambos forem dados); senão o nome de --out ou
                    --outx se estiver presente; senão, para uma
                    conversão para 2.10/2.11, um nome curto RINEX 2
                    padrão de 8 caracteres "ssssdddf.yyT" gerado
                    automaticamente em Documents/Kelvora/Datas/
                    (ssss = 4 primeiros caracteres do Marker Name, ou
                    do nome do ficheiro de origem se o Marker Name
                    estiver vazio; ddd = dia do ano; f = índice de
                    sessão, "1" por predefinição; yy = ano; T = "O");
                    para as outras conversões, o nome habitual
                    "_edited".
                    p. ex. --rnx -2.11        --rnxx -3.04 -Saida

                    Conversão para 2.11: o RINEX 2.11 só suporta de
                    forma fiável GPS + GLONASS — qualquer outra
                    constelação presente é removida (aviso). Se o
                    ficheiro NÃO contiver GPS NEM GLONASS após esta
                    redução, a conversão é BLOQUEADA (nenhum ficheiro
                    escrito). Os códigos de observação RINEX 3/4 (3
                    caracteres) são convertidos em códigos RINEX 2 (2
                    caracteres); um código sem equivalente é descartado
                    (aviso); se dois canais visarem a mesma posição,
                    um é mantido segundo uma prioridade determinista e
                    o outro descartado (aviso).

                    Porque é que a perda de um sinal é por vezes
                    inevitável: o RINEX 2 só tem UMA coluna por
                    frequência e tipo de observável (uma para a fase
                    L2, uma para o código C2...), enquanto o RINEX 3/4
                    pode transportar vários canais na mesma frequência
                    ao mesmo tempo (p. ex. L2C civil E L2W preciso em
                    conjunto). Quando isso acontece, só um canal pode
                    ser mantido — o de maior prioridade — e o outro
                    perde-se: é uma limitação do próprio formato
                    RINEX 2, não do conversor.

                    A ordem de prioridade dos canais configura-se em
                    config.ini (Documents/Kelvora/Config/), secção
                    [rnx_downgrade], chave channel_priority
                    (predefinição: CPWYMNSLXIQ — primeiro o canal civil
                    clássico, depois o preciso/cifrado, depois o civil
                    modernizado). Para favorecer antes os canais civis
                    modernizados (p. ex. L2C em vez de L2W):
                    channel_priority = SLXIQCPWYMN
                    (A/B, canais Galileo/QZSS/IRNSS, deixados de fora
                    de propósito: esta conversão só mantém GPS+GLONASS,
                    que nunca os usam)
                    Esta ordem também pode ser definida na versão
                    gráfica, menu Opções.

EXPORTAÇÃO
  --kml  [-nome]    Cria um ficheiro KML na posição XYZ (original
  --kmz  [-nome]    ou modificada com --xyz). --kmz produz um arquivo
                    comprimido (.kmz) em vez de texto simples (.kml).
                    Nome opcional:
                      ausente         -> nomeado segundo o Marker Name,
                                         em Documents/Kelvora/Datas/
                      -nome           -> esse nome (extensão .kml/.kmz
                                         acrescentada se faltar),
                                         em Documents/Kelvora/Datas/
                      -caminho\nome   -> caminho completo respeitado
                                         tal como foi dado
                    p. ex. --kml -"C:\Export\ponto1"
                           --kmz -levantamento_diario
  --dmsw [-código]  Converte XYZ em coordenadas geográficas
  --dmsg [-código]  sexagesimais (DMSW/DMSG) ou decimais (DDW/DDG),
  --ddw  [-código]  elipsoide WGS84 (W) ou GRS80 (G). Ficheiro de texto
  --ddg  [-código]  <nome_origem>_DMSW.txt (etc.) em
                    Documents/Kelvora/Datas/, Marker Name na
                    1.ª coluna se estiver preenchido.
                    Separador opcional (código ASCII), mesma convenção
                    que os outros comandos com valor:
                      -32 espaço (predef.)    -44 vírgula
                      -58 dois pontos         -59 ponto e vírgula
                    p. ex. --dmsw -59   --ddg -44

  As exportações --kml, --kmz e --dmsw/--dmsg/--ddw/--ddg recusam uma
  posição absurda (distância ao centro da Terra fora de um intervalo
  plausível), tal como a interface gráfica. Limiares definidos em
  config.ini (Documents/Kelvora/Config/), secção [xyz_check]:
    min_distance_m    (predefinição 6000000)
    max_margin_m       (predefinição 50000)

AJUDA
  --help               Mostra esta ajuda e sai (código de retorno 0)
)HELP";

// Brazilian Portuguese help, reached only with the exact code "pt_br"; "pt" gives the European
// text instead. Its export section says a .kml/.kmz extension is added when missing and that a
// name with its own folder is kept as given. placemark_path does the same: it tests the extension
// case-insensitively and keeps a path whose folder part is not ".". Its separator examples are the
// ASCII codes that the coordinate jobs use as the field separator.
const std::string_view CLI_HELP_TEXT_PT_BR = R"HELP(Kelvora — modo linha de comandos

SINTAXE GERAL
  {exe} --in -arquivo [outros comandos...]

  - Todo comando começa com --, em maiúsculas ou minúsculas.
  - Quando um comando espera um valor, ele precisa ser precedido de um
    hífen, colado ao valor: --mna -MeuMarker
    Um valor negativo precisa portanto de DOIS hifens (o hífen de
    convenção + o sinal): --adh --0.5000
  - Se o caminho ou o valor contiver um espaço, coloque aspas EM VOLTA
    do hífen+valor: --in -"C:\Minha Pasta\f.rnx"
  - Vários comandos podem ser encadeados na mesma linha.
  - Um único comando inválido bloqueia TODA a ordem: nenhum arquivo é
    gravado, uma mensagem de erro identifica o arquivo de origem e a
    causa. Código de retorno: 0 = sucesso, 1 = erro,
    2 = executável errado.
  - Nunca abre uma janela: pode ser usado em um arquivo batch que
    encadeie várias chamadas em arquivos diferentes sem nunca travar
    entre duas linhas.
  - Um espaço no início do valor de um campo de texto RINEX
    (--mna, --mnu, --mty, --obs, --age, --nur, --tyr, --ver, --nua, --tya)
    é sinalizado (aviso não bloqueante, valor gravado como está)
    porque desloca o conteúdo do campo. Já um espaço no final se
    confunde com o preenchimento natural do campo (largura fixa) e
    nunca é sinalizado.
  - Exceto --int/--tfo/--tlo/--tfo+/--tlo+ (ordem imposta, veja
    abaixo), nenhum comando tem posição obrigatória na linha: --in não
    precisa vir primeiro (só a sua presença é obrigatória), e
    --out/--outx/--rnx/--rnxx não precisam vir no final. --in aparece
    primeiro em todos os exemplos abaixo apenas por convenção, para
    facilitar a leitura.

ARQUIVO DE ORIGEM / DESTINO
  --in   -arquivo   Arquivo RINEX de origem (obrigatório)
  --out  -arquivo   Arquivo de destino. Recusa sobrescrever um arquivo
                    existente.
  --outx [-arquivo] Como --out, mas força a sobrescrita. O único
                    comando com argumento opcional: --outx sozinho (sem
                    -arquivo) força a sobrescrita do nome padrão, em
                    vez de exigir um caminho explícito. (--out e
                    --outx são mutuamente exclusivos)

                    Onde o arquivo é gravado (vale também para o nome
                    opcional dado a --rnx/--rnxx):
                      ausente               -> Documents/Kelvora/Datas/,
                                                nome = origem + "_edited"
                      a pasta EXISTE        -> caminho respeitado como
                                                foi informado
                      a pasta NÃO existe,
                      ou só um nome         -> gravado mesmo assim em
                                                Datas/, com esse nome
                      caractere proibido
                      (< > : " | ? *...)    -> ERRO, nada é gravado
                    Extensão ausente no nome informado -> a extensão do
                    arquivo de origem é usada automaticamente.

CABEÇALHO — MARKER
  --mna -texto      Marker Name       (máx. 60 caracteres)
  --mnu -texto      Marker Number     (máx. 20 caracteres)
  --mty -texto      Marker Type (só RINEX 3/4 — recusado em um arquivo
                    RINEX 2, que não tem esse campo)
                    (máx. 20 caracteres)

CABEÇALHO — OBSERVADOR / RECEPTOR / ANTENA
  --obs -texto      Observador        (máx. 20 caracteres)
  --age -texto      Agência           (máx. 40 caracteres)
  --nur -texto      Nº do receptor    (máx. 20 caracteres)
  --tyr -texto      Tipo de receptor  (máx. 20 caracteres)
  --ver -texto      Versão do receptor (máx. 20 caracteres)
  --nua -texto      Nº da antena      (máx. 20 caracteres)
  --tya -texto      Tipo de antena    (máx. 20 caracteres) — avisa
                    (não bloqueante) se o valor for de fato diferente
                    do que já está no arquivo.
  --tyax -texto     Igual a --tya, mas sem esse aviso.
  --adh -valor      Antena Delta H (altura) — BLOQUEIA se > 99.9999 m;
                    avisa (não bloqueante) se for negativo (incomum)
  --ade -valor      Antena Delta E (leste) — BLOQUEIA se |valor| > 0.0500 m
                    (50mm); avisa (não bloqueante) se > 0.0200 m (20mm)
  --adn -valor      Antena Delta N (norte) — mesmos limites de --ade
                    (insere ANTENNA: DELTA H/E/N se estiver ausente do
                    arquivo; eixo(s) não informado(s) = 0.0000 nesse
                    caso, ou o valor original se a linha já existir)

CABEÇALHO — POSIÇÃO / TEMPO
  --xyz -(X Y Z)    Posição aproximada, os 3 valores entre parênteses
                    separados por um espaço, hífen antes do parêntese
                    de abertura (como qualquer comando com argumento),
                    ex.:
                    --xyz -(3381677.0832 4910158.6366 -2258516.1187)
  --int -valor      Intervalo (segundos) — BLOQUEIA se <= 0, menor que
                    o intervalo já presente nos dados, ou se não for
                    um múltiplo exato dele
  --tfo -data       Time of First Observation — BLOQUEIA se a data for
                    inválida
  --tlo -data       Time of Last Observation — BLOQUEIA se a data for
                    inválida
                    Formatos de data aceitos (fração de segundo
                    opcional, até 6 casas decimais):
                      2026-03-12T17:18:25.32
                      2026-03-12 17:18:25.32   (aspas obrigatórias)
                      20260312171825.32
                    A fração de segundo é BLOQUEADA se o intervalo
                    nativo do arquivo for um número inteiro (>= 1 s):
                    nenhuma época poderia cair nela nesse caso.
                    Só a data (AAAA-MM-DD, sem hora): --tfo pega a
                    PRIMEIRA época real desse dia no arquivo; --tlo
                    pega a ÚLTIMA. BLOQUEIA se não existir nenhuma
                    época dessa data no arquivo.
  --tfo+            Adiciona TIME OF FIRST OBS se estiver ausente do
                    arquivo (calculado a partir da 1ª época real dos
                    dados). Sem efeito se já estiver presente. Sem
                    argumento.
  --tlo+            O mesmo para TIME OF LAST OBS (opcional no RINEX,
                    sua ausência não é uma anomalia — --tlo+ permite
                    adicioná-lo de propósito se necessário).

  Ordem obrigatória se houver vários na mesma linha: --int antes de --tfo
  e de --tlo, --tfo antes de --tlo, --tfo+ depois de --tfo (se ambos
  estiverem presentes), --tlo+ depois de --tlo (se ambos estiverem
  presentes). BLOQUEIA se não for respeitada.
  exemplo válido:
    --int -30 --tfo -2026-03-12T00:00:00 --tlo -2026-03-12T23:59:00

SATÉLITES / CONSTELAÇÕES
  --del -X            Remove uma constelação inteira (X = G, R, E,
                    C, J, I, S...), ex. --del -R para remover GLONASS
  --del -Xnn          Remove um único satélite, ex. --del -G03
                    (sem efeito + aviso se estiver ausente do arquivo —
                    o comando nunca é bloqueante)
                    Se TODOS os satélites reais de uma constelação
                    forem removidos assim, um a um, é tratado como
                    --del -X: cabeçalho limpo da mesma forma (detecção
                    automática).
  --wip             Elimina as constelações declaradas no cabeçalho
                    (SYS / # / OBS TYPES) mas sem nenhuma observação
                    real nos dados (ex. um receptor que declara QZSS
                    sem nunca tê-lo rastreado).
                    Só RINEX 3/4. Sem argumento. Sem efeito + um
                    simples aviso se não houver nada a eliminar.

  Linhas do cabeçalho limpas para uma constelação removida (--del -X ou
  detecção automática): SYS / # / OBS TYPES, SYS / PHASE SHIFT,
  GLONASS SLOT / FRQ #, GLONASS COD/PHS/BIS, SYS / DCBS APPLIED,
  SYS / PCVS APPLIED, SYS / SCALE FACTOR.

CONVERSÃO DE VERSÃO RINEX
  --rnx  -X.XX [-nome]  Converte o arquivo para uma versão RINEX
  --rnxx -X.XX [-nome]  INFERIOR: 4.0n -> 4.0n (só o número da versão,
                    ex. 4.02 -> 4.00), 4.xx -> 3.0n (só limpeza do
                    cabeçalho, sem perda de dados) ou 4.xx/3.xx ->
                    2.10/2.11 (reformatação completa, veja abaixo).
                    Erro se X.XX não for estritamente inferior à versão
                    de origem. --rnx e --rnxx não podem ser usados
                    juntos (mutuamente exclusivos, como --out e
                    --outx). --rnxx SEMPRE força a sobrescrita do
                    arquivo final, qualquer que seja a forma como o seu
                    nome foi definido (nome próprio, nome de --out, ou
                    nome curto automático) — basta que o "X" apareça
                    em algum lugar da linha (--outx ou --rnxx).
                    Nome de saída, em ordem de prioridade: o nome
                    opcional próprio de --rnx/--rnxx (ex. --rnx -2.11
                    -MeuArquivo — não pode ser combinado com
                    --out/--outx, erro se ambos forem informados); senão
                    o nome de --out ou --outx, se presente; senão, para
                    uma conversão para 2.10/2.11, um nome curto RINEX 2
                    padrão de 8 caracteres "ssssdddf.yyT" gerado
                    automaticamente em Documents/Kelvora/Datas/
                    (ssss = 4 primeiros caracteres do Marker Name, ou
                    do nome do arquivo de origem se o Marker Name
                    estiver vazio; ddd = dia do ano; f = índice de
                    sessão, "1" por padrão; yy = ano; T = "O"); para as
                    demais conversões, o nome habitual "_edited".
                    ex. --rnx -2.11        --rnxx -3.04 -Saida

                    Conversão para 2.11: o RINEX 2.11 só suporta de
                    forma confiável GPS + GLONASS — qualquer outra
                    constelação presente é removida (aviso). Se o
                    arquivo NÃO contiver NEM GPS NEM GLONASS após essa
                    redução, a conversão é BLOQUEADA (nenhum arquivo
                    gravado). Os códigos de observação RINEX 3/4 (3
                    caracteres) são convertidos em códigos RINEX 2 (2
                    caracteres); um código sem equivalente é descartado
                    (aviso); se dois canais tiverem a mesma posição como
                    destino, um é mantido por uma prioridade
                    determinística e o outro descartado (aviso).

                    Por que a perda de um sinal às vezes é inevitável:
                    o RINEX 2 só tem UMA coluna por frequência e tipo
                    de observável (uma para a fase L2, uma para o
                    código C2...), enquanto o RINEX 3/4 pode levar
                    vários canais na mesma frequência ao mesmo tempo
                    (ex. L2C civil E L2W preciso juntos). Quando isso
                    acontece, só um canal pode ser mantido — o de maior
                    prioridade — e o outro é perdido: é uma limitação
                    do próprio formato RINEX 2, não do conversor.

                    A ordem de prioridade dos canais é configurável em
                    config.ini (Documents/Kelvora/Config/), seção
                    [rnx_downgrade], chave channel_priority
                    (padrão: CPWYMNSLXIQ — primeiro o canal civil
                    clássico, depois o preciso/criptografado, depois o
                    civil modernizado). Para favorecer os canais civis
                    modernizados (ex. L2C em vez de L2W):
                    channel_priority = SLXIQCPWYMN
                    (A/B, canais Galileo/QZSS/IRNSS, deixados de fora
                    de propósito: esta conversão só mantém GPS+GLONASS,
                    que nunca os usam)
                    Essa ordem também pode ser definida na versão
                    gráfica, menu Opções.

EXPORTAÇÃO
  --kml  [-nome]    Cria um arquivo KML na posição XYZ (original
  --kmz  [-nome]    ou modificada via --xyz). --kmz gera um arquivo
                    compactado (.kmz) em vez de texto puro (.kml).
                    Nome opcional:
                      ausente         -> nomeado conforme o Marker Name,
                                         em Documents/Kelvora/Datas/
                      -nome           -> esse nome (extensão .kml/.kmz
                                         adicionada se ausente),
                                         em Documents/Kelvora/Datas/
                      -caminho\nome   -> caminho completo respeitado
                                         como foi informado
                    ex. --kml -"C:\Export\ponto1"
                        --kmz -levantamento_diario
  --dmsw [-código]  Converte XYZ em coordenadas geográficas
  --dmsg [-código]  sexagesimais (DMSW/DMSG) ou decimais (DDW/DDG),
  --ddw  [-código]  elipsoide WGS84 (W) ou GRS80 (G). Arquivo de texto
  --ddg  [-código]  <nome_origem>_DMSW.txt (etc.) em
                    Documents/Kelvora/Datas/, Marker Name na
                    1ª coluna, se informado.
                    Separador opcional (código ASCII), mesma convenção
                    dos outros comandos com valor:
                      -32 espaço (padrão)     -44 vírgula
                      -58 dois-pontos         -59 ponto e vírgula
                    ex. --dmsw -59   --ddg -44

  As exportações --kml, --kmz e --dmsw/--dmsg/--ddw/--ddg recusam uma
  posição absurda (distância ao centro da Terra fora de uma faixa
  plausível), assim como a interface gráfica. Limites definidos em
  config.ini (Documents/Kelvora/Config/), seção [xyz_check]:
    min_distance_m    (padrão 6000000)
    max_margin_m       (padrão 50000)

AJUDA
  --help               Mostra esta ajuda e sai (código de retorno 0)
)HELP";

// Pairs each language code with its text. The codes are distinct and matched exactly, so the order
// of the pairs does not change which text is chosen, and a code such as "pt-BR" or "EN" matches
// none of them.
const std::array<std::pair<std::string_view, std::string_view>, 5> CLI_HELP_TEXTS{{
    {"fr", CLI_HELP_TEXT_FR},
    {"en", CLI_HELP_TEXT_EN},
    {"es", CLI_HELP_TEXT_ES},
    {"pt", CLI_HELP_TEXT_PT},
    {"pt_br", CLI_HELP_TEXT_PT_BR},
}};

// Returns the help for `lang` as a fresh string, so the shared texts are never modified. For
// example, "es" gives the Spanish text with every {exe} replaced by _cli_exe_display_name(), while
// "de" or an empty code gives the English one.
std::string cli_help_text(std::string_view lang) {
    // The fallback is set before the search so that an unknown code still yields a complete help
    // text.
    std::string_view text = CLI_HELP_TEXT_EN;
    // Scans every pair without stopping early. Since the codes are distinct, at most one pair
    // matches.
    for (const auto& [code, t] : CLI_HELP_TEXTS)
        if (code == lang) text = t;
    // The copy is needed because the marker replacement edits the text, and the literals behind
    // the string_views are constant.
    std::string out(text);
    // The marker replaced in every text; each of the five contains it once, on the general-syntax
    // line.
    constexpr std::string_view placeholder = "{exe}";
    // The next search resumes at the position where the last replacement began, so every
    // occurrence of the marker is replaced, not only the first.
    for (auto pos = out.find(placeholder); pos != std::string::npos; pos = out.find(placeholder, pos))
        out.replace(pos, placeholder.size(), _cli_exe_display_name());
    // The result keeps the texts' layout unchanged apart from the substituted name, so a longer
    // executable name shifts only the syntax line.
    return out;
}

}  // namespace kelvora::cli
