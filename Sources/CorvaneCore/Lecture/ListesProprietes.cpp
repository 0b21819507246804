#include "CorvaneCore/Lecture/ListesProprietes.h"

#include <QByteArrayView>

#include <optional>
#include <vector>

namespace corvane::ListesProprietes {

namespace {

// Les listes de propriétés plus imbriquées ne sont pas confiées à l'analyseur, qui descend
// récursivement et ferait déborder la pile bien avant d'atteindre la fin d'un tel fichier.
constexpr int imbricationMaxListe = 512;

quint64 entierGrand(const uchar *octets, int taille)
{
    quint64 valeur = 0;
    for (int i = 0; i < taille; ++i)
        valeur = (valeur << 8) | octets[i];
    return valeur;
}

// Une liste binaire nomme ses objets par leur rang ; un conteneur peut en citer un autre
// plusieurs fois, et l'analyseur le recopie à chaque citation. On déplie donc l'arbre comme lui,
// sans récursion : trop profond, ou plus de nœuds que le fichier n'a d'octets (ce qu'aucune liste
// sans conteneur partagé ne peut faire), il est refusé.
bool listeBinaireSure(const QByteArray &contenu)
{
    constexpr quint64 tailleEnTete = 8, tailleFin = 32;
    const auto *octets = reinterpret_cast<const uchar *>(contenu.constData());
    const auto taille = static_cast<quint64>(contenu.size());
    if (taille < tailleEnTete + tailleFin)
        return false;
    const uchar *fin = octets + taille - tailleFin;
    const int tailleDecalage = fin[6], tailleReference = fin[7];
    const quint64 nombre = entierGrand(fin + 8, 8), racine = entierGrand(fin + 16, 8), table = entierGrand(fin + 24, 8);
    const quint64 finObjets = taille - tailleFin;
    if (tailleDecalage < 1 || tailleDecalage > 8 || tailleReference < 1 || tailleReference > 8 || nombre == 0 ||
        racine >= nombre || table < tailleEnTete || table > finObjets ||
        nombre > (finObjets - table) / static_cast<quint64>(tailleDecalage))
        return false;

    // Le nombre d'éléments d'un objet, en tête de `position` : ses quatre bits bas, ou l'entier qui suit
    // quand ils valent 0xF. Avance `position` jusqu'au premier élément ; rien si l'objet est tronqué.
    const auto lireCompte = [&](quint64 &position) -> std::optional<quint64> {
        quint64 compte = octets[position] & 0xF;
        ++position;
        if (compte != 0xF)
            return compte;
        if (position >= table || (octets[position] >> 4) != 0x1 || (octets[position] & 0xF) > 3)
            return std::nullopt;
        const int tailleCompte = 1 << (octets[position] & 0xF);
        ++position;
        if (static_cast<quint64>(tailleCompte) > table - position)
            return std::nullopt;
        compte = entierGrand(octets + position, tailleCompte);
        position += static_cast<quint64>(tailleCompte);
        return compte;
    };

    // Un conteneur en cours de visite ; la pile ne dépasse pas l'imbrication permise.
    struct Conteneur
    {
        quint64 references; // position de la première référence
        quint64 nombre;
        quint64 suivante;
        quint64 cles; // les premières références d'un dictionnaire sont ses clés
        int profondeur;
    };
    std::vector<Conteneur> pile;
    quint64 noeuds = 1;
    // Faux quand l'objet est mal formé, trop profond ou que l'arbre déplié devient trop grand.
    const auto visiter = [&](quint64 rang, int profondeur, bool estCle) {
        quint64 position = entierGrand(octets + table + rang * static_cast<quint64>(tailleDecalage), tailleDecalage);
        if (position < tailleEnTete || position >= table)
            return false;
        const int genre = octets[position] >> 4;
        // L'analyseur affirme qu'une clé n'a pas d'octet nul, et arrête le programme sinon : une clé
        // en texte (ASCII, ou UTF-16 par paires d'octets) qui en porte un est refusée ici.
        if (estCle && (genre == 0x5 || genre == 0x6)) {
            const std::optional<quint64> compte = lireCompte(position);
            const quint64 largeur = genre == 0x6 ? 2 : 1;
            if (!compte || *compte > (table - position) / largeur)
                return false;
            for (quint64 i = 0; i < *compte; ++i) {
                const uchar *unite = octets + position + i * largeur;
                if (unite[0] == 0 && (largeur == 1 || unite[1] == 0))
                    return false;
            }
            return true;
        }
        // Tableau, ensemble, dictionnaire ; le reste est une feuille.
        if (genre != 0xA && genre != 0xC && genre != 0xD)
            return true;
        if (profondeur >= imbricationMaxListe)
            return false;
        const std::optional<quint64> compte = lireCompte(position);
        if (!compte)
            return false;
        // Un dictionnaire cite ses clés puis ses valeurs.
        const quint64 parReference = genre == 0xD ? 2 : 1;
        if (*compte > (table - position) / static_cast<quint64>(tailleReference) / parReference)
            return false;
        noeuds += *compte * parReference;
        if (noeuds > taille)
            return false;
        pile.push_back({position, *compte * parReference, 0, genre == 0xD ? *compte : 0, profondeur});
        return true;
    };
    if (!visiter(racine, 1, false))
        return false;
    while (!pile.empty()) {
        Conteneur &conteneur = pile.back();
        if (conteneur.suivante == conteneur.nombre) {
            pile.pop_back();
            continue;
        }
        const bool estCle = conteneur.suivante < conteneur.cles;
        const quint64 rang =
            entierGrand(octets + conteneur.references + conteneur.suivante++ * static_cast<quint64>(tailleReference),
                        tailleReference);
        // `visiter` peut agrandir la pile : `conteneur` n'est plus lu ensuite.
        if (rang >= nombre || !visiter(rang, conteneur.profondeur + 1, estCle))
            return false;
    }
    return true;
}

// L'imbrication des éléments d'un XML, toutes balises confondues : une borne par excès de celle
// des conteneurs de la liste.
bool listeXMLSure(const QByteArray &contenu)
{
    int profondeur = 0;
    qsizetype position = 0;
    const auto sauterJusqua = [&](const char *fin, qsizetype depuis) {
        const qsizetype trouve = contenu.indexOf(fin, depuis);
        position = trouve < 0 ? -1 : trouve + static_cast<qsizetype>(qstrlen(fin));
        return trouve >= 0;
    };
    while ((position = contenu.indexOf('<', position)) >= 0) {
        const QByteArrayView reste = QByteArrayView(contenu).sliced(position);
        bool termine;
        if (reste.startsWith("<!--"))
            termine = sauterJusqua("-->", position + 4);
        else if (reste.startsWith("<![CDATA["))
            termine = sauterJusqua("]]>", position + 9);
        else if (reste.startsWith("<?"))
            termine = sauterJusqua("?>", position + 2);
        else if (reste.startsWith("<!") || reste.startsWith("</")) {
            if (reste.startsWith("</"))
                --profondeur;
            termine = sauterJusqua(">", position + 2);
        } else {
            const qsizetype fin = contenu.indexOf('>', position + 1);
            termine = fin >= 0;
            if (termine && contenu.at(fin - 1) != '/' && ++profondeur > imbricationMaxListe)
                return false;
            position = fin + 1;
        }
        if (!termine)
            return false;
    }
    return true;
}

} // namespace

bool sure(const QByteArray &contenu)
{
    return contenu.startsWith("bplist00") ? listeBinaireSure(contenu) : listeXMLSure(contenu);
}

std::optional<QString> texte(plist_t dictionnaire, const char *cle)
{
    const plist_t valeur = plist_dict_get_item(dictionnaire, cle);
    if (!PLIST_IS_STRING(valeur))
        return std::nullopt;
    uint64_t longueur = 0;
    const char *octets = plist_get_string_ptr(valeur, &longueur);
    if (!octets)
        return std::nullopt;
    return QString::fromUtf8(octets, static_cast<qsizetype>(longueur));
}

} // namespace corvane::ListesProprietes
