#include "CorvaneCore/Fondations/Correspondance.h"

#include "CorvaneCore/Fondations/Texte.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane::Correspondance {

namespace {

constexpr qint64 ecartMaximal = 99;

bool estAscii(QStringView texte)
{
    return std::all_of(texte.begin(), texte.end(), [](QChar u) { return u.unicode() < 0x80; });
}

// Le pliage complet, pour tout texte.
QString plierLentement(QStringView texte)
{
    const QString decompose = texte.toString().normalized(QString::NormalizationForm_D);
    QString sansMarques;
    sansMarques.reserve(decompose.size());
    const auto ajouter = [&](char32_t c) {
        if (QChar::category(c) == QChar::Mark_NonSpacing)
            return;
        if (QChar::requiresSurrogates(c)) {
            sansMarques.append(QChar(QChar::highSurrogate(c)));
            sansMarques.append(QChar(QChar::lowSurrogate(c)));
        } else {
            sansMarques.append(QChar(static_cast<char16_t>(c)));
        }
    };
    for (const char32_t c : decompose.toUcs4()) {
        const auto forme = QChar::decompositionTag(c);
        if (forme == QChar::Wide || forme == QChar::Narrow) {
            // La forme ordinaire peut elle-même porter un diacritique (katakana demi-chasse).
            for (const char32_t d : QChar::decomposition(c).normalized(QString::NormalizationForm_D).toUcs4())
                ajouter(d);
        } else {
            ajouter(c);
        }
    }
    return sansMarques.toCaseFolded().normalized(QString::NormalizationForm_C);
}

// Le pliage de chaque unité sous U+0300 (hors CR), calculé une fois par le chemin complet. Ces
// unités ne se combinent ni entre elles ni avec leurs voisines : un texte qui n'en contient pas
// d'autres se plie unité par unité. Une unité dont le pliage pourrait se combiner avec sa voisine
// est marquée nulle et renvoie tout le texte au chemin complet.
struct PliageSimple
{
    QString plie;
    bool isole = false;
};

const std::array<PliageSimple, 0x300> &pliagesSimples()
{
    static const std::array<PliageSimple, 0x300> pliages = [] {
        std::array<PliageSimple, 0x300> table;
        for (char16_t u = 0; u < 0x300; ++u) {
            if (u == u'\r')
                continue;
            table[u].plie = plierLentement(QStringView(&u, 1));
            table[u].isole = std::all_of(table[u].plie.begin(), table[u].plie.end(), [](QChar c) {
                return !c.isSurrogate() && c.combiningClass() == 0 && !c.isMark();
            });
        }
        return table;
    }();
    return pliages;
}

// Pliage d'un texte sans blancs à traiter : largeur, diacritiques, casse, puis forme composée
// pour que l'égalité des unités vaille équivalence canonique.
QString plier(QStringView texte)
{
    if (estAscii(texte))
        return texte.toString().toLower();
    const auto &pliages = pliagesSimples();
    QString resultat;
    resultat.reserve(texte.size());
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u >= 0x300 || !pliages[u].isole)
            return plierLentement(texte);
        resultat.append(pliages[u].plie);
    }
    return resultat;
}

// Une séquence de caractères perçus : unités UTF-16 quand le texte est simple, grappes sinon.
using Grappes = std::vector<QStringView>;

qsizetype taille(QStringView texte)
{
    return texte.size();
}
qsizetype taille(const Grappes &texte)
{
    return static_cast<qsizetype>(texte.size());
}

// Comparaisons d'unités faites sur place : la frappe en fait des dizaines de milliers, et les
// fonctions générales de Qt, hors ligne, coûtent plus que la comparaison elle-même.
bool memesUnites(const char16_t *a, const char16_t *b, qsizetype nombre)
{
    // Le plus souvent une requête de quelques unités : l'appel de memcmp coûterait plus.
    if (nombre <= 8) {
        for (qsizetype i = 0; i < nombre; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    return std::memcmp(a, b, static_cast<std::size_t>(nombre) * sizeof(char16_t)) == 0;
}

// La première position de `morceau` (non vide) entre `depuis` et `fin`, ou -1. Huit unités par
// pas quand le processeur le permet, les deux premières unités du morceau comparées d'un coup.
qsizetype chercher(const char16_t *unites, qsizetype depuis, qsizetype fin, QStringView morceau)
{
    const qsizetype n = morceau.size();
    const qsizetype derniere = fin - n;
    const char16_t *m = morceau.utf16();
    qsizetype i = depuis;
#if defined(__SSE2__)
    const __m128i premiere = _mm_set1_epi16(static_cast<short>(m[0]));
    const __m128i seconde = _mm_set1_epi16(static_cast<short>(n > 1 ? m[1] : 0));
    for (; i + 9 <= fin && i <= derniere; i += 8) {
        __m128i egales = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(unites + i)), premiere);
        if (n > 1) {
            egales = _mm_and_si128(
                egales, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(unites + i + 1)), seconde));
        }
        // Deux bits par unité égale.
        auto masque = static_cast<unsigned>(_mm_movemask_epi8(egales));
        while (masque != 0) {
            const qsizetype j = i + std::countr_zero(masque) / 2;
            masque &= masque - 1;
            masque &= masque - 1;
            if (j > derniere)
                return -1;
            // Les deux premières unités sont déjà comparées.
            if (n <= 2 || memesUnites(unites + j + 2, m + 2, n - 2))
                return j;
        }
    }
#endif
    for (; i <= derniere; ++i) {
        if (unites[i] == m[0] && memesUnites(unites + i + 1, m + 1, n - 1))
            return i;
    }
    return -1;
}

bool commencePar(QStringView nom, QStringView debut)
{
    return nom.size() >= debut.size() && memesUnites(nom.utf16(), debut.utf16(), debut.size());
}
bool commencePar(const Grappes &nom, const Grappes &debut)
{
    return nom.size() >= debut.size() && std::equal(debut.begin(), debut.end(), nom.begin());
}

bool contient(QStringView nom, QStringView morceau)
{
    return morceau.isEmpty() || chercher(nom.utf16(), 0, nom.size(), morceau) >= 0;
}
bool contient(const Grappes &nom, const Grappes &morceau)
{
    return std::search(nom.begin(), nom.end(), morceau.begin(), morceau.end()) != nom.end();
}

bool estEspaceSimple(QChar caractere)
{
    return caractere == u' ';
}
bool estEspaceSimple(QStringView caractere)
{
    return caractere == u" ";
}

template <typename Sequence>
std::optional<qint64> sautees(const Sequence &requete, const Sequence &nom)
{
    qint64 compte = 0;
    auto reste = nom.begin();
    for (const auto &caractere : requete) {
        if (estEspaceSimple(caractere))
            continue;
        const auto trouve = std::find(reste, nom.end(), caractere);
        if (trouve == nom.end())
            return std::nullopt;
        compte += trouve - reste;
        reste = trouve + 1;
    }
    return compte;
}

// Les mots de la requête, coupés aux espaces, morceaux vides écartés.
template <typename Sequence>
std::vector<Sequence> motsRequete(const Sequence &requete)
{
    std::vector<Sequence> resultat;
    auto debut = requete.begin();
    for (auto i = requete.begin();; ++i) {
        if (i == requete.end() || estEspaceSimple(*i)) {
            if (i != debut)
                resultat.emplace_back(Sequence(debut, i));
            if (i == requete.end())
                break;
            debut = i + 1;
        }
    }
    return resultat;
}

template <typename Sequence, typename Mots>
std::optional<qint64> scoreSur(const Sequence &requete, const Sequence &nom, const Mots &motsNom,
                               const Sequence &initiales, qint64 ecart)
{
    if (requete == nom)
        return 1000;
    if (commencePar(nom, requete))
        return 900 - ecart;
    for (const auto &mot : motsNom) {
        if (commencePar(mot, requete))
            return 750 - ecart;
    }
    const qsizetype n = taille(requete);
    if (n >= 2 && commencePar(initiales, requete))
        return 650 - ecart;
    if (std::find_if(requete.begin(), requete.end(), [](const auto &c) { return estEspaceSimple(c); }) !=
        requete.end()) {
        const auto morceaux = motsRequete(requete);
        const auto trouveDebut = [&](const Sequence &morceau) {
            return std::any_of(motsNom.begin(), motsNom.end(),
                               [&](const auto &mot) { return commencePar(mot, morceau); });
        };
        if (morceaux.size() >= 2 && std::all_of(morceaux.begin(), morceaux.end(), trouveDebut))
            return 600 - ecart;
    }
    if (contient(nom, requete))
        return 500 - ecart;
    if (n < 3)
        return std::nullopt;
    const auto compte = sautees(requete, nom);
    if (!compte)
        return std::nullopt;
    return 300 - std::min(*compte, ecartMaximal);
}

quint64 empreinteDe(QStringView texte)
{
    quint64 empreinte = 0;
    for (QChar u : texte) {
        if (u != u' ')
            empreinte |= quint64(1) << (u.unicode() % 64);
    }
    return empreinte;
}

// Le score d'un nom, où qu'il soit rangé : `mots` se parcourt en vues ou en chaînes.
template <typename Mots>
std::optional<qint64> scoreDe(const RequetePreparee &requete, QStringView normalise, const Mots &mots,
                              QStringView initiales, qsizetype longueurNom, quint64 empreinteNom, bool nomSimple)
{
    if (requete.texte.isEmpty() || normalise.isEmpty())
        return std::nullopt;
    // Tout caractère de la requête doit se trouver dans le nom, quel que soit le genre de
    // correspondance : l'empreinte écarte d'un coup la plupart des noms.
    if ((requete.empreinte & ~empreinteNom) != 0)
        return std::nullopt;
    const qint64 ecart = std::clamp<qint64>(longueurNom - requete.longueur, 0, ecartMaximal);
    if (requete.simple && nomSimple) {
        // Une requête d'un seul mot absente du nom plié n'en est ni l'égale, ni un début, ni le début
        // d'un mot qui s'y lit : restent les mots rangés à part, les initiales et les lettres dans
        // l'ordre, dans l'ordre du score complet. La plupart des noms examinés finissent ici.
        const QStringView texte = requete.texte;
        if (std::find(texte.begin(), texte.end(), u' ') == texte.end() && !contient(normalise, texte)) {
            const auto dansLeNom = [&normalise](QStringView mot) {
                return mot.utf16() >= normalise.utf16() &&
                       mot.utf16() + mot.size() <= normalise.utf16() + normalise.size();
            };
            for (const auto &mot : mots) {
                if (!dansLeNom(mot) && commencePar(QStringView(mot), texte))
                    return 750 - ecart;
            }
            if (texte.size() >= 2 && commencePar(initiales, texte))
                return 650 - ecart;
            if (texte.size() < 3)
                return std::nullopt;
            const auto compte = sautees(texte, normalise);
            if (!compte)
                return std::nullopt;
            return 300 - std::min(*compte, ecartMaximal);
        }
        return scoreSur<QStringView>(texte, normalise, mots, initiales, ecart);
    }
    std::vector<Grappes> motsNom;
    for (const auto &mot : mots)
        motsNom.push_back(Texte::caracteres(mot));
    return scoreSur<Grappes>(Texte::caracteres(requete.texte), Texte::caracteres(normalise), motsNom,
                             Texte::caracteres(initiales), ecart);
}

} // namespace

QString normaliser(QStringView texte)
{
    return resserrer(plier(texte));
}

QString resserrer(QStringView texte)
{
    // Le plus souvent, des mots séparés d'une seule espace : rien à changer.
    bool deja = !texte.isEmpty() && texte.front() != u' ' && texte.back() != u' ';
    for (qsizetype i = 0; deja && i < texte.size(); ++i) {
        const char16_t u = texte[i].unicode();
        if (u == u' ')
            deja = texte[i - 1] != u' ';
        else
            deja = u > 0x20 && u < 0x7f;
    }
    if (deja)
        return texte.toString();
    return Texte::decouperBlancs(texte).join(u' ');
}

QStringList mots(QStringView nomBrut)
{
    QStringList resultat;
    qsizetype debut = -1;
    bool precedentMinuscule = false;
    const auto fermer = [&](qsizetype fin) {
        if (debut >= 0)
            resultat.append(normaliser(nomBrut.mid(debut, fin - debut)));
        debut = -1;
    };
    const auto debuts = Texte::debutsCaracteres(nomBrut);
    for (qsizetype position : debuts) {
        const char32_t c = Texte::premierPoint(nomBrut.mid(position));
        if (Texte::estLettreOuNombre(c)) {
            if (precedentMinuscule && Texte::estMajuscule(c))
                fermer(position);
            if (debut < 0)
                debut = position;
        } else {
            fermer(position);
        }
        precedentMinuscule = Texte::estMinuscule(c);
    }
    fermer(nomBrut.size());
    return resultat;
}

NomPrepare::NomPrepare(QStringView nomBrut)
    : normalise(normaliser(nomBrut))
    , mots(Correspondance::mots(nomBrut))
{
    simple = Texte::estSimple(normalise);
    empreinte = empreinteDe(normalise);
    for (const QString &mot : mots) {
        simple = simple && Texte::estSimple(mot);
        empreinte |= empreinteDe(mot);
        if (!mot.isEmpty())
            initiales.append(Texte::prefixe(mot, 1));
    }
    longueur = Texte::longueur(normalise);
}

size_t qHash(const NomPrepare &nom, size_t graine)
{
    return qHashMulti(graine, nom.normalise, nom.mots);
}

std::optional<qint64> lettresSautees(QStringView requete, QStringView dans)
{
    if (Texte::estSimple(requete) && Texte::estSimple(dans))
        return sautees(requete, dans);
    return sautees(Texte::caracteres(requete), Texte::caracteres(dans));
}

std::optional<qint64> score(QStringView requete, const NomPrepare &nom)
{
    return score(RequetePreparee(requete), nom);
}

std::optional<qint64> score(const RequetePreparee &requete, const NomPrepare &nom)
{
    return scoreDe(requete, nom.normalise, nom.mots, nom.initiales, nom.longueur, nom.empreinte, nom.simple);
}

RequetePreparee::RequetePreparee(QStringView requete)
    : texte(requete)
    , empreinte(empreinteDe(requete))
    , simple(Texte::estSimple(requete))
    , longueur(simple ? requete.size() : Texte::longueur(requete))
{}

// Les mots d'un nom rangé bout à bout, lus comme des vues sans rien copier.
class NomsContigus::Mots
{
public:
    class Iterateur
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QStringView;
        using difference_type = std::ptrdiff_t;
        using pointer = const QStringView *;
        using reference = QStringView;

        Iterateur() = default;
        Iterateur(const NomsContigus *noms, const Troncon *troncon)
            : noms(noms)
            , troncon(troncon)
        {}
        QStringView operator*() const { return noms->vue(*troncon); }
        Iterateur &operator++()
        {
            ++troncon;
            return *this;
        }
        Iterateur operator++(int)
        {
            Iterateur avant = *this;
            ++troncon;
            return avant;
        }
        bool operator==(const Iterateur &autre) const { return troncon == autre.troncon; }

    private:
        const NomsContigus *noms = nullptr;
        const Troncon *troncon = nullptr;
    };

    Mots(const NomsContigus &noms, const Entete &entete)
        : debut_(&noms, noms.troncons.data() + entete.premier + 2)
        , fin_(&noms, noms.troncons.data() + entete.premier + 2 + entete.mots)
    {}
    Iterateur begin() const { return debut_; }
    Iterateur end() const { return fin_; }

private:
    Iterateur debut_;
    Iterateur fin_;
};

qsizetype NomsContigus::ajouter(const NomPrepare &nom)
{
    const auto ranger = [this](QStringView morceau) {
        troncons.push_back({static_cast<quint32>(texte.size()), static_cast<quint32>(morceau.size())});
        texte.append(morceau);
    };
    Entete entete{nom.empreinte, static_cast<quint32>(troncons.size()), static_cast<quint32>(nom.mots.size()),
                  static_cast<quint32>(nom.longueur), nom.simple};
    ranger(nom.normalise);
    const auto debutNom = static_cast<qsizetype>(troncons.back().debut);
    ranger(nom.initiales);
    // Les mots se lisent le plus souvent tels quels dans le nom plié, dans l'ordre : on les y
    // désigne plutôt que de les ranger une seconde fois.
    qsizetype depuis = 0;
    for (const QString &mot : nom.mots) {
        const qsizetype trouve = mot.isEmpty() ? -1 : QStringView(nom.normalise).indexOf(mot, depuis);
        if (trouve < 0) {
            ranger(mot);
            continue;
        }
        troncons.push_back({static_cast<quint32>(debutNom + trouve), static_cast<quint32>(mot.size())});
        depuis = trouve + mot.size();
    }
    noms.push_back(entete);
    return static_cast<qsizetype>(noms.size()) - 1;
}

std::optional<qint64> NomsContigus::score(const RequetePreparee &requete, qsizetype indice) const
{
    const Entete &entete = noms[static_cast<std::size_t>(indice)];
    return scoreDe(requete, vue(troncons[entete.premier]), Mots(*this, entete), vue(troncons[entete.premier + 1]),
                   entete.longueur, entete.empreinte, entete.simple);
}

std::optional<qint64> NomsContigus::scoreLettres(const RequetePreparee &requete, qsizetype indice) const
{
    const Entete &entete = noms[static_cast<std::size_t>(indice)];
    const QStringView nom = vue(troncons[entete.premier]);
    if (requete.texte.isEmpty() || nom.isEmpty() || (requete.empreinte & ~entete.empreinte) != 0 ||
        requete.longueur < 3)
        return std::nullopt;
    const auto compte = requete.simple && entete.simple
                            ? sautees(requete.texte, nom)
                            : sautees(Texte::caracteres(requete.texte), Texte::caracteres(nom));
    if (!compte)
        return std::nullopt;
    return 300 - std::min(*compte, ecartMaximal);
}

bool NomsContigus::contient(QStringView morceau, qsizetype indice) const
{
    return chercher(QStringView(texte).utf16(), debut(indice), debut(indice + 1), morceau) >= 0;
}

QStringView NomsContigus::normalise(qsizetype indice) const
{
    return vue(troncons[noms[static_cast<std::size_t>(indice)].premier]);
}

std::vector<QStringView> NomsContigus::mots(qsizetype indice) const
{
    const Mots liste(*this, noms[static_cast<std::size_t>(indice)]);
    return {liste.begin(), liste.end()};
}

qsizetype NomsContigus::octets() const
{
    return static_cast<qsizetype>(sizeof(*this)) + texte.capacity() * qsizetype(sizeof(QChar)) +
           static_cast<qsizetype>(troncons.capacity() * sizeof(Troncon) + noms.capacity() * sizeof(Entete));
}

void NomsContigus::ajuster()
{
    texte.squeeze();
    troncons.shrink_to_fit();
    noms.shrink_to_fit();
}

std::optional<qint64> score(QStringView saisie, QStringView nomBrut)
{
    return score(normaliser(saisie), NomPrepare(nomBrut));
}

std::optional<qint64> meilleurScore(QStringView saisie, const QStringList &noms)
{
    const QString requete = normaliser(saisie);
    std::optional<qint64> meilleur;
    for (const QString &nom : noms) {
        const auto resultat = score(requete, NomPrepare(nom));
        if (resultat && (!meilleur || *resultat > *meilleur))
            meilleur = resultat;
    }
    return meilleur;
}

} // namespace corvane::Correspondance
