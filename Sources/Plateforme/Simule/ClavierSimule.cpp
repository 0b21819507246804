/*
 * Stands in for the keyboard: `presser()` and `annoncer()` push events and notices through
 * `abonnes_` to the callbacks registered earlier, while `poster()` records what the program sends.
 * The answers to queries come from public fields the test sets. The layouts are lists indexed by
 * key code, built from the keys that write something.
 */
#include "Plateforme/Simule/ClavierSimule.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Une table à partir des touches qui écrivent quelque chose : code, caractère.
QList<QString> tableDe(const std::vector<std::pair<int, QString>> &touches)
{
    // Starts with one empty string per code, so unlisted keys such as 10 write nothing. Each
    // listed code must stay below `nombreDeCodes`, since it is used directly as an index.
    QList<QString> codes(Clavier::nombreDeCodes);
    for (const auto &[code, caractere] : touches)
        codes[code] = caractere;
    return codes;
}

} // namespace

std::optional<Clavier::Jeton> ClavierSimule::surveiller(std::function<void(const EvenementEntree &)> recevoir)
{
    // Refuses before touching `abonnes_`, so `surveillances()` does not count the attempt.
    if (refuserSurveillance)
        return std::nullopt;
    return abonnes_.surveiller(std::move(recevoir));
}

void ClavierSimule::retirerSurveillance(Jeton jeton)
{
    abonnes_.retirerSurveillance(jeton);
}

Clavier::Jeton ClavierSimule::observer(AvisSysteme avis, std::function<void()> action)
{
    return abonnes_.observer(avis, std::move(action));
}

void ClavierSimule::retirerObservateur(Jeton jeton)
{
    abonnes_.retirerObservateur(jeton);
}

std::optional<Duree> ClavierSimule::dernierEvenement(EvenementEntree::Genre genre) const
{
    const auto trouve = derniers.constFind(genre);
    if (trouve == derniers.constEnd())
        return std::nullopt;
    return *trouve;
}

std::optional<GesteCollage> ClavierSimule::poster(const QList<EvenementClavier> &evenements)
{
    // Every batch is kept, even an empty one or one that contains no paste.
    envois.append(evenements);
    constexpr quint64 drapeauCommande = 0x100000;
    for (const EvenementClavier &evenement : evenements) {
        // The mask ignores other modifiers: flags 0x120000 still match 0x100000. A release does
        // not count, and the key code is not examined, so any key pressed with this flag yields
        // `geste`.
        if (evenement.genre == EvenementClavier::Genre::enfoncee && (evenement.drapeaux & drapeauCommande))
            return geste;
    }
    return std::nullopt;
}

void ClavierSimule::presser(const EvenementEntree &evenement)
{
    // Recorded before the broadcast, so a subscriber calling `dernierEvenement()` already sees
    // this press. A marked event is still broadcast but leaves the earlier time in place.
    if (evenement.marque == 0)
        derniers.insert(evenement.genre, evenement.horodatage);
    abonnes_.diffuser(evenement);
}

void ClavierSimule::annoncer(AvisSysteme avis)
{
    abonnes_.annoncer(avis);
}

QList<QString> ClavierSimule::dispositionUS()
{
    return tableDe({{0, u"a"_s},  {1, u"s"_s},  {2, u"d"_s},  {3, u"f"_s},  {4, u"h"_s},  {5, u"g"_s},   {6, u"z"_s},
                    {7, u"x"_s},  {8, u"c"_s},  {9, u"v"_s},  {11, u"b"_s}, {12, u"q"_s}, {13, u"w"_s},  {14, u"e"_s},
                    {15, u"r"_s}, {16, u"y"_s}, {17, u"t"_s}, {18, u"1"_s}, {19, u"2"_s}, {20, u"3"_s},  {21, u"4"_s},
                    {22, u"6"_s}, {23, u"5"_s}, {24, u"="_s}, {25, u"9"_s}, {26, u"7"_s}, {27, u"-"_s},  {28, u"8"_s},
                    {29, u"0"_s}, {30, u"]"_s}, {31, u"o"_s}, {32, u"u"_s}, {33, u"["_s}, {34, u"i"_s},  {35, u"p"_s},
                    {37, u"l"_s}, {38, u"j"_s}, {39, u"'"_s}, {40, u"k"_s}, {41, u";"_s}, {42, u"\\"_s}, {43, u","_s},
                    {44, u"/"_s}, {45, u"n"_s}, {46, u"m"_s}, {47, u"."_s}, {49, u" "_s}, {50, u"`"_s}});
}

QList<QString> ClavierSimule::dispositionAZERTY()
{
    // Compared with the American table, codes 0 and 12 swap "a" and "q", 6 and 13 swap "z" and
    // "w", and "m" moves from 46 to 41; "v" stays at 9.
    return tableDe({{0, u"q"_s},  {1, u"s"_s},  {2, u"d"_s},  {3, u"f"_s},  {4, u"h"_s},  {5, u"g"_s},   {6, u"w"_s},
                    {7, u"x"_s},  {8, u"c"_s},  {9, u"v"_s},  {11, u"b"_s}, {12, u"a"_s}, {13, u"z"_s},  {14, u"e"_s},
                    {15, u"r"_s}, {16, u"y"_s}, {17, u"t"_s}, {18, u"&"_s}, {19, u"é"_s}, {20, u"\""_s}, {21, u"'"_s},
                    {22, u"§"_s}, {23, u"("_s}, {24, u"-"_s}, {25, u"ç"_s}, {26, u"è"_s}, {27, u")"_s},  {28, u"!"_s},
                    {29, u"à"_s}, {30, u"$"_s}, {31, u"o"_s}, {32, u"u"_s}, {33, u"^"_s}, {34, u"i"_s},  {35, u"p"_s},
                    {37, u"l"_s}, {38, u"j"_s}, {39, u"ù"_s}, {40, u"k"_s}, {41, u"m"_s}, {42, u"`"_s},  {43, u";"_s},
                    {44, u"="_s}, {45, u"n"_s}, {46, u","_s}, {47, u":"_s}, {49, u" "_s}, {50, u"<"_s}});
}

QList<QString> ClavierSimule::dispositionSansV()
{
    // Code 9 writes the Cyrillic "м" here, so a search for the Latin "v" fails even though the
    // table is readable.
    return tableDe({{0, u"ф"_s},  {1, u"ы"_s},  {2, u"в"_s},  {3, u"а"_s},  {4, u"р"_s},  {5, u"п"_s},  {6, u"я"_s},
                    {7, u"ч"_s},  {8, u"с"_s},  {9, u"м"_s},  {11, u"и"_s}, {12, u"й"_s}, {13, u"ц"_s}, {14, u"у"_s},
                    {15, u"к"_s}, {16, u"н"_s}, {17, u"е"_s}, {31, u"щ"_s}, {32, u"г"_s}, {34, u"ш"_s}, {35, u"з"_s},
                    {37, u"д"_s}, {38, u"о"_s}, {40, u"л"_s}, {45, u"т"_s}, {46, u"ь"_s}, {49, u" "_s}});
}

} // namespace plateforme
