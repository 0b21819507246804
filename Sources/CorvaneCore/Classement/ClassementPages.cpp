#include "CorvaneCore/Classement/ClassementPages.h"

#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace corvane::Classement {

namespace {

struct PageNotee
{
    qsizetype indice = 0;
    qint64 base = 0;
    int niveau = 0;
    // Dans les sites des pages préparées.
    quint32 site = 0;
    double frecence = 0;
};

// Niveau, fréquence, score, puis ordre donné : un ordre total, donc le même qu'un tri stable.
bool avant(const PageNotee &a, const PageNotee &b)
{
    if (a.niveau != b.niveau)
        return a.niveau < b.niveau;
    if (a.frecence != b.frecence)
        return a.frecence > b.frecence;
    if (a.base != b.base)
        return a.base > b.base;
    return a.indice < b.indice;
}

int niveauDe(qint64 base)
{
    if (base >= 501)
        return 0;
    if (base >= 301)
        return 1;
    return 2;
}

bool estAsciiSansPourcent(QStringView texte)
{
    return std::all_of(texte.begin(), texte.end(), [](QChar c) { return c.unicode() < 0x80 && c != u'%'; });
}

// La page connue de même clé que l'adresse tapée. Sans « % » ni caractère hors ASCII, l'hôte
// décodé d'une page est écrit tel quel dans son adresse : qui ne contient pas le site cherché
// n'a pas sa clé, et l'on s'épargne de la calculer.
const ElementPage *pageDeCle(const QList<ElementPage> &pages, const QString &cle, const QString &site)
{
    for (const ElementPage &page : pages) {
        const QString &texte = page.url.texte();
        if (estAsciiSansPourcent(texte) && !texte.contains(site, Qt::CaseInsensitive))
            continue;
        if (PagesWeb::cle(page.url) == cle)
            return &page;
    }
    return nullptr;
}

// Les pages classées, triées par tranches : il en faut rarement plus d'une poignée pour remplir
// la section, même avec la limite par site.
class Classees
{
public:
    explicit Classees(std::vector<PageNotee> notees)
        : notees(std::move(notees))
    {}

    std::size_t taille() const { return notees.size(); }
    const PageNotee &operator[](std::size_t i)
    {
        if (i >= triees) {
            const std::size_t fin = std::min(notees.size(), std::max({i + 1, triees * 2, std::size_t(16)}));
            std::partial_sort(notees.begin() + static_cast<std::ptrdiff_t>(triees),
                              notees.begin() + static_cast<std::ptrdiff_t>(fin), notees.end(), avant);
            triees = fin;
        }
        return notees[i];
    }

private:
    std::vector<PageNotee> notees;
    std::size_t triees = 0;
};

// Poids d'une visite selon son âge en millisecondes ; il ne fait que baisser quand l'âge croît.
double poids(std::optional<qint64> age)
{
    if (!age)
        return 0.1;
    // En millisecondes : une demi-seconde au-delà d'une borne est déjà au-delà.
    if (*age <= 345'600'000)
        return 1.0;
    if (*age <= 1'209'600'000)
        return 0.7;
    if (*age <= 2'678'400'000)
        return 0.5;
    if (*age <= 7'776'000'000)
        return 0.3;
    return 0.1;
}

double usageDe(const ElementPage &page)
{
    return 2.0 * static_cast<double>(page.saisies) + static_cast<double>(page.visites) + (page.favori ? 10.0 : 0.0);
}

std::optional<qint64> millisecondes(const QDateTime &date)
{
    return date.isValid() ? std::optional(date.toMSecsSinceEpoch()) : std::nullopt;
}

std::optional<qint64> millisecondes(const std::optional<QDateTime> &date)
{
    return date ? millisecondes(*date) : std::nullopt;
}

double frecenceA(std::optional<qint64> derniereVisite, double usage, std::optional<qint64> maintenant)
{
    std::optional<qint64> age;
    if (derniereVisite && maintenant)
        age = *maintenant - *derniereVisite;
    return poids(age) * usage;
}

// Les triplets d'unités voisines d'un texte, hors espaces, sur 256 bits : sur 64, un titre en
// allumait plus de la moitié et le filtre ne filtrait guère.
using Bits256 = std::array<quint64, 4>;

void ajouterBits(Bits256 &bits, const Bits256 &autres)
{
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] |= autres[i];
}

Bits256 tripletsDe(QStringView texte)
{
    Bits256 bits{};
    for (qsizetype i = 2; i < texte.size(); ++i) {
        if (texte[i - 2] != u' ' && texte[i - 1] != u' ' && texte[i] != u' ') {
            const quint32 h = melangerUnites(texte[i - 2].unicode() * 0x9E3779B1u +
                                             texte[i - 1].unicode() * 0x85EBCA6Bu + texte[i].unicode()) >>
                              24;
            bits[h / 64] |= quint64(1) << (h % 64);
        }
    }
    return bits;
}

// Ceux d'un nom, de ses mots et de ses initiales, comme les paires.
Bits256 tripletsDe(const Correspondance::NomPrepare &nom)
{
    Bits256 bits = tripletsDe(nom.normalise);
    QString initiales;
    for (const QString &mot : nom.mots) {
        ajouterBits(bits, tripletsDe(mot));
        if (!mot.isEmpty())
            initiales += Texte::prefixe(mot, 1);
    }
    ajouterBits(bits, tripletsDe(initiales));
    return bits;
}

} // namespace

void PagesPreparees::Debuts::ajouter(QStringView debut)
{
    if (debut.isEmpty())
        return;
    // La paire ne se confond pas avec une unité seule : un autre multiplicateur.
    const quint32 h = debut.size() >= 2 && debut[1] != u' '
                          ? melangerUnites(debut[0].unicode() * 0x85EBCA6Bu + debut[1].unicode() + 1)
                          : melangerUnites(debut[0].unicode());
    bits[h >> 31] |= quint64(1) << ((h >> 25) % 64);
    if (debut.size() >= 2 && debut[1] != u' ')
        ajouter(debut.first(1));
}

void PagesPreparees::Debuts::ajouter(const Correspondance::NomPrepare &nom)
{
    ajouter(nom.normalise);
    QString initiales;
    for (const QString &mot : nom.mots) {
        ajouter(mot);
        if (!mot.isEmpty())
            initiales += Texte::prefixe(mot, 1);
    }
    ajouter(initiales);
}

PagesPreparees::Debuts PagesPreparees::Debuts::deRequete(QStringView requete)
{
    // Une seule marque, la plus précise : la paire du début, ou l'unité seule quand le premier mot
    // n'en a qu'une.
    Debuts debuts;
    if (requete.isEmpty())
        return debuts;
    const quint32 h = requete.size() >= 2 && requete[1] != u' '
                          ? melangerUnites(requete[0].unicode() * 0x85EBCA6Bu + requete[1].unicode() + 1)
                          : melangerUnites(requete[0].unicode());
    debuts.bits[h >> 31] |= quint64(1) << ((h >> 25) % 64);
    return debuts;
}

qsizetype PagesPreparees::premiereDeCle(const QString &cle) const
{
    if (cle.isEmpty())
        return -1;
    const auto trouvee = std::lower_bound(
        premieresParCle.begin(), premieresParCle.end(), cle,
        [this](quint32 page, const QString &cherchee) { return PagesWeb::cle(pages_[page].url) < cherchee; });
    if (trouvee == premieresParCle.end() || PagesWeb::cle(pages_[*trouvee].url) != cle)
        return -1;
    return *trouvee;
}

void PagesPreparees::marquerUnites(const Correspondance::NomPrepare &nom)
{
    const auto marquer = [this](QStringView texte) {
        for (const QChar c : texte)
            unitesPresentes[c.unicode() / 64] |= quint64(1) << (c.unicode() % 64);
    };
    marquer(nom.normalise);
    for (const QString &mot : nom.mots)
        marquer(mot);
}

bool PagesPreparees::unitesToutesPresentes(QStringView requete) const
{
    if (unitesPresentes.empty())
        return true;
    return std::all_of(requete.begin(), requete.end(), [this](QChar c) {
        return c == u' ' || (unitesPresentes[c.unicode() / 64] >> (c.unicode() % 64) & 1) != 0;
    });
}

PagesPreparees PagesPreparees::brutes(QList<ElementPage> pages)
{
    PagesPreparees brutes;
    brutes.pages_ = std::move(pages);
    return brutes;
}

PagesPreparees::PagesPreparees(QList<ElementPage> pages, const QDateTime &maintenant)
    : pages_(std::move(pages))
    , prepareLe(millisecondes(maintenant))
{
    // En lecture seule : une liste partagée avec l'appelant ne doit pas être copiée.
    const QList<ElementPage> &liste = std::as_const(pages_);
    const auto nombre = static_cast<std::size_t>(liste.size());
    fiches.reserve(nombre);
    unitesPresentes.assign(65536 / 64, 0);
    QHash<QString, quint32> indicesSites;
    // Les filtres des sites, le temps de les ajouter à ceux de leurs pages.
    std::vector<Filtre> filtresSites;
    for (qsizetype i = 0; i < liste.size(); ++i) {
        const ElementPage &page = liste[i];
        const QString site = PagesWeb::site(page.url);
        auto indiceSite = indicesSites.constFind(site);
        if (indiceSite == indicesSites.constEnd()) {
            indiceSite = indicesSites.insert(site, static_cast<quint32>(debutsSites.size()));
            debutsSites.push_back(static_cast<quint32>(textesSites.size()));
            textesSites.append(site);
            const Correspondance::NomPrepare nom(site);
            nomsSites.ajouter(nom);
            marquerUnites(nom);
            Filtre filtre;
            filtre.ajouter(JeuCaracteres::de(nom));
            filtre.bigrammes = Bigrammes::de(nom);
            filtre.triplets.bits = tripletsDe(nom);
            filtre.debuts.ajouter(nom);
            filtresSites.push_back(filtre);
        }
        fiches.push_back(
            {millisecondes(page.derniereVisite).value_or(sansVisite), usageDe(page), *indiceSite, sansTitre});
    }
    indicesSites = {};
    debutsSites.push_back(static_cast<quint32>(textesSites.size()));
    debutsSites.shrink_to_fit();
    textesSites.squeeze();
    nomsSites.ajuster();

    // La première page d'une clé est celle qu'une adresse tapée retrouve.
    {
        std::vector<std::pair<QString, quint32>> cles;
        for (qsizetype i = 0; i < liste.size(); ++i) {
            if (QString cle = PagesWeb::cle(liste[i].url); !cle.isEmpty())
                cles.emplace_back(std::move(cle), static_cast<quint32>(i));
        }
        std::sort(cles.begin(), cles.end());
        premieresParCle.reserve(cles.size());
        for (std::size_t k = 0; k < cles.size(); ++k) {
            if (k == 0 || cles[k].first != cles[k - 1].first)
                premieresParCle.push_back(cles[k].second);
        }
        premieresParCle.shrink_to_fit();
    }

    ordre.resize(nombre);
    for (std::size_t i = 0; i < nombre; ++i)
        ordre[i] = static_cast<quint32>(i);
    if (prepareLe) {
        std::vector<double> frecences;
        frecences.reserve(nombre);
        for (const Fiche &fiche : fiches)
            frecences.push_back(frecenceA(visite(fiche), fiche.usage, prepareLe));
        std::stable_sort(ordre.begin(), ordre.end(),
                         [&frecences](quint32 a, quint32 b) { return frecences[a] > frecences[b]; });
        bornes.reserve(nombre);
        for (const quint32 i : ordre) {
            auto borne = static_cast<float>(frecences[i]);
            if (static_cast<double>(borne) < frecences[i])
                borne = std::nextafter(borne, std::numeric_limits<float>::infinity());
            bornes.push_back(borne);
        }
    }
    // Les fiches aussi dans l'ordre des fréquences : la frappe les lit à la suite des filtres.
    {
        std::vector<Fiche> rangees;
        rangees.reserve(nombre);
        for (const quint32 i : ordre)
            rangees.push_back(fiches[i]);
        fiches = std::move(rangees);
    }
    filtres.reserve(nombre);
    for (std::size_t rang = 0; rang < nombre; ++rang) {
        Fiche &fiche = fiches[rang];
        const quint32 i = ordre[rang];
        Filtre filtre = filtresSites[fiche.site];
        if (const QString &titre = liste[i].titre; !titre.isEmpty()) {
            const Correspondance::NomPrepare nom(titre);
            filtre.ajouter(JeuCaracteres::de(nom));
            filtre.bigrammes |= Bigrammes::de(nom);
            ajouterBits(filtre.triplets.bits, tripletsDe(nom));
            filtre.debuts.ajouter(nom);
            fiche.titre = static_cast<quint32>(noms.ajouter(nom));
            marquerUnites(nom);
        }
        filtres.push_back(filtre);
    }
    noms.ajuster();
}

qsizetype PagesPreparees::octets() const
{
    const auto tableau = [](const auto &valeurs) {
        return static_cast<qsizetype>(valeurs.capacity() * sizeof(valeurs[0]));
    };
    return tableau(fiches) + tableau(debutsSites) + textesSites.capacity() * qsizetype(sizeof(QChar)) +
           tableau(premieresParCle) + tableau(ordre) + tableau(filtres) + tableau(bornes) + tableau(unitesPresentes) +
           noms.octets() + nomsSites.octets();
}

double frecence(const ElementPage &page, const QDateTime &maintenant)
{
    return frecenceA(millisecondes(page.derniereVisite), usageDe(page), millisecondes(maintenant));
}

// Le classement d'une frappe, étape par étape : la page d'une adresse tapée, puis les pages notées (toutes,
// celles que leur filtre laisse passer, ou dans l'ordre des fréquences jusqu'à ce que la section soit acquise),
// enfin les notées rangées sous le plafond par site.
struct ClasseurPages
{
    ClasseurPages(QStringView saisie, QStringView requete, const PagesPreparees &preparees, const QDateTime &maintenant)
        : saisie(saisie)
        , requete(requete)
        , preparees(preparees)
        , pages(preparees.pages_)
        , maintenant(maintenant)
        , maintenantMs(millisecondes(maintenant))
        , avecFiches(preparees.fiches.size() == static_cast<std::size_t>(pages.size()))
        , caracteresRequete(JeuCaracteres::de(requete))
        , requetePreparee(requete)
    {}

    void prendreLAdresseTapee()
    {
        const std::optional<Adresse> adresse = PagesWeb::adresseTapee(saisie);
        if (!adresse)
            return;
        cleTapee = PagesWeb::cle(*adresse);
        const ElementPage *connue = nullptr;
        if (avecFiches) {
            if (const qsizetype trouvee = preparees.premiereDeCle(cleTapee); trouvee >= 0)
                connue = &pages[trouvee];
        } else {
            connue = pageDeCle(pages, cleTapee, PagesWeb::site(*adresse));
        }
        const qint64 score = saisie.contains(u"://"_s) || requete.startsWith(u"www."_s) ? 1000 : 900;
        tapees.append({connue ? *connue : ElementPage(*adresse, QString(), 0, 0, std::nullopt, false), score});
    }

    // Les pages notées, de la façon que leur préparation permet ; le début du classement quand il remplit la section
    // avant que toutes soient notées, rien sinon.
    std::optional<QList<Note<ElementPage>>> noterLesPages()
    {
        if (aucunePossible())
            return std::nullopt;
        if (range())
            return noterDansLOrdreDesFrequences();
        if (avecFiches)
            noterFiltrees();
        else
            noterToutesBrutes();
        return std::nullopt;
    }

    QList<Note<ElementPage>> classer()
    {
        Classees classees(std::move(notees));
        std::size_t suivante = 0;
        return garderParSite(
            [&]() -> const PageNotee * { return suivante < classees.taille() ? &classees[suivante++] : nullptr; });
    }

private:
    // Les pages ne se rangent dans l'ordre des fréquences préparées que pour un instant qui suit la préparation.
    bool range() const
    {
        return avecFiches && maintenantMs && preparees.prepareLe && *maintenantMs >= *preparees.prepareLe &&
               preparees.ordre.size() == static_cast<std::size_t>(pages.size());
    }
    // Aucune page ne peut correspondre : reste celle d'une adresse tapée.
    bool aucunePossible() const { return avecFiches && !preparees.unitesToutesPresentes(requete); }

    // Une page brute : tout se calcule.
    void noterToutesBrutes()
    {
        for (qsizetype i = 0; i < pages.size(); ++i) {
            std::optional<qint64> base;
            for (const Correspondance::NomPrepare &nom : pages[i].nomsPrepares())
                base = std::max(base, Correspondance::score(requete, nom));
            if (base)
                notees.push_back({i, *base, niveauDe(*base), 0, frecence(pages[i], maintenant)});
        }
    }

    // L'ordre d'examen ne change rien : le classement final est un ordre total.
    void noterFiltrees()
    {
        for (std::size_t rang = 0; rang < preparees.ordre.size(); ++rang) {
            if (preparees.filtres[rang].contient(caracteresRequete))
                noter(rang);
        }
    }

    std::optional<QList<Note<ElementPage>>> noterDansLOrdreDesFrequences()
    {
        // Dans l'ordre des fréquences préparées, une page notée a sa place acquise quand aucune page
        // restante ne peut la précéder : de niveau inférieur à ce que les restantes peuvent
        // atteindre, ou de même niveau et d'une fréquence au-dessus de leur borne. Ces pages forment
        // le début du classement ; dès qu'il remplit la section, le reste n'y change plus rien.
        const auto essayer = [&](int niveauRestant, double borne) {
            std::vector<PageNotee> acquises;
            for (const PageNotee &notee : notees) {
                if (notee.niveau < niveauRestant || (notee.niveau == niveauRestant && notee.frecence > borne))
                    acquises.push_back(notee);
            }
            std::sort(acquises.begin(), acquises.end(), avant);
            std::size_t suivante = 0;
            return garderParSite(
                [&]() -> const PageNotee * { return suivante < acquises.size() ? &acquises[suivante++] : nullptr; });
        };
        // Contrôles espacés : chacun coûte un passage sur ce qui est déjà noté, soit un seizième
        // du coût d'avoir noté autant de pages.
        const auto espacer = [](std::size_t notes) { return notes + std::max<std::size_t>(pagesMax, notes / 16); };
        std::size_t prochainControle = 1;

        // D'abord les pages qui peuvent correspondre au-dessus des lettres dans l'ordre : leurs
        // paires et leurs triplets l'écartent vite, sinon leur titre ou leur site doit contenir le
        // plus long mot de la requête. Les autres, de niveau 2 au mieux, attendent, et une requête
        // trop courte pour les lettres dans l'ordre les écarte.
        const auto bigrammesRequete = PagesPreparees::Bigrammes::deRequete(requete);
        PagesPreparees::Bigrammes tripletsRequete;
        tripletsRequete.bits = tripletsDe(requete);
        QStringView morceau;
        for (const QStringView mot : requete.tokenize(u' ', Qt::SkipEmptyParts)) {
            if (mot.size() > morceau.size())
                morceau = mot;
        }
        // Par site, -1 tant qu'on ne l'a pas cherché.
        std::vector<qint8> sitesContenant(static_cast<std::size_t>(preparees.nomsSites.taille()), -1);
        const auto contientMorceau = [&](std::size_t rang) {
            if (morceau.isEmpty())
                return true;
            const PagesPreparees::Fiche &f = preparees.fiches[rang];
            if (f.titre != PagesPreparees::sansTitre && preparees.noms.contient(morceau, f.titre))
                return true;
            qint8 &site = sitesContenant[f.site];
            if (site < 0)
                site = preparees.nomsSites.contient(morceau, f.site) ? 1 : 0;
            return site == 1;
        };
        const bool lettresPossibles = requetePreparee.longueur >= 3;
        const PagesPreparees::Debuts debutsRequete = PagesPreparees::Debuts::deRequete(requete);
        // Celles qui ne peuvent que contenir la requête (niveau 1 au mieux), puis celles qui ne peuvent
        // correspondre que par lettres dans l'ordre (niveau 2), chacune dans l'ordre des fréquences.
        std::vector<std::size_t> contenantes;
        std::vector<std::size_t> differees;
        for (std::size_t rang = 0; rang < preparees.ordre.size(); ++rang) {
            if (rang > 0 && preparees.bornes[rang] < preparees.bornes[rang - 1] && notees.size() >= prochainControle) {
                const QList<Note<ElementPage>> debut = essayer(0, preparees.bornes[rang]);
                if (debut.size() == pagesMax)
                    return std::optional(debut);
                prochainControle = espacer(notees.size());
            }
            const PagesPreparees::Filtre &filtre = preparees.filtres[rang];
            if (!filtre.contient(caracteresRequete))
                continue;
            if (filtre.bigrammes.contient(bigrammesRequete) && filtre.triplets.contient(tripletsRequete)) {
                if (!filtre.debuts.contient(debutsRequete)) {
                    contenantes.push_back(rang);
                    continue;
                }
                if (contientMorceau(rang)) {
                    noter(rang);
                    continue;
                }
            }
            if (lettresPossibles)
                differees.push_back(rang);
        }
        // Toutes les pages de niveau 0 sont notées : les contenantes, à leur tour, cèdent la place dès que
        // le niveau 1 remplit la section.
        prochainControle = 1;
        const auto finPremieres = static_cast<std::ptrdiff_t>(differees.size());
        for (std::size_t j = 0; j < contenantes.size(); ++j) {
            const std::size_t rang = contenantes[j];
            if ((j == 0 || preparees.bornes[rang] < preparees.bornes[contenantes[j - 1]]) &&
                notees.size() >= prochainControle) {
                const QList<Note<ElementPage>> debut = essayer(1, preparees.bornes[rang]);
                if (debut.size() == pagesMax)
                    return std::optional(debut);
                prochainControle = espacer(notees.size());
            }
            if (contientMorceau(rang))
                noter(rang);
            else if (lettresPossibles)
                differees.push_back(rang);
        }
        std::inplace_merge(differees.begin(), differees.begin() + finPremieres, differees.end());
        prochainControle = 1;
        for (std::size_t j = 0; j < differees.size(); ++j) {
            const std::size_t rang = differees[j];
            if ((j == 0 || preparees.bornes[rang] < preparees.bornes[differees[j - 1]]) &&
                notees.size() >= prochainControle) {
                const QList<Note<ElementPage>> debut = essayer(2, preparees.bornes[rang]);
                if (debut.size() == pagesMax)
                    return std::optional(debut);
                prochainControle = espacer(notees.size());
            }
            noterLettres(rang);
        }
        return std::nullopt;
    }

    // Le plafond par site, la page tapée d'abord et jamais répétée plus bas.
    template <typename Suivante>
    QList<Note<ElementPage>> garderParSite(Suivante suivante) const
    {
        QList<Note<ElementPage>> resultat;
        QHash<QString, qsizetype> parSite;
        const auto garder = [&](const ElementPage &page, const QString &site, qint64 score) {
            qsizetype &compte = parSite[site];
            ++compte;
            if (compte <= pagesParSiteMax)
                resultat.append({page, score});
        };
        for (const auto &tapee : std::as_const(tapees))
            garder(tapee.element, PagesWeb::site(tapee.element.url), tapee.correspondance);
        while (resultat.size() < pagesMax) {
            const PageNotee *notee = suivante();
            if (!notee)
                break;
            const ElementPage &page = pages[notee->indice];
            if (!cleTapee.isEmpty() && PagesWeb::cle(page.url) == cleTapee)
                continue;
            if (avecFiches)
                garder(page, preparees.site(notee->site).toString(), notee->base);
            else
                garder(page, PagesWeb::site(page.url), notee->base);
        }
        return resultat;
    }

    // Une page préparée, par son rang dans l'ordre des fréquences.
    void retenir(std::size_t rang, std::optional<qint64> base)
    {
        if (!base)
            return;
        const PagesPreparees::Fiche &f = preparees.fiches[rang];
        notees.push_back({preparees.ordre[rang], *base, niveauDe(*base), f.site,
                          frecenceA(PagesPreparees::visite(f), f.usage, maintenantMs)});
    }
    // Le titre, s'il y en a un, et le site, notés par la même règle ; le meilleur des deux compte.
    template <auto notation>
    void noterPar(std::size_t rang)
    {
        const PagesPreparees::Fiche &f = preparees.fiches[rang];
        std::optional<qint64> base;
        if (f.titre != PagesPreparees::sansTitre)
            base = (preparees.noms.*notation)(requetePreparee, f.titre);
        retenir(rang, std::max(base, (preparees.nomsSites.*notation)(requetePreparee, f.site)));
    }
    void noter(std::size_t rang) { noterPar<&Correspondance::NomsContigus::score>(rang); }
    // Une page dont les noms ne peuvent correspondre que par lettres dans l'ordre.
    void noterLettres(std::size_t rang) { noterPar<&Correspondance::NomsContigus::scoreLettres>(rang); }

    const QStringView saisie;
    const QStringView requete;
    const PagesPreparees &preparees;
    const QList<ElementPage> &pages;
    const QDateTime &maintenant;
    const std::optional<qint64> maintenantMs;
    const bool avecFiches;
    const JeuCaracteres caracteresRequete;
    const Correspondance::RequetePreparee requetePreparee;
    QList<Note<ElementPage>> tapees;
    QString cleTapee;
    std::vector<PageNotee> notees;
};

QList<Note<ElementPage>> classerPagesPliees(QStringView saisie, QStringView requete, const PagesPreparees &preparees,
                                            bool adressesTapees, const QDateTime &maintenant)
{
    ClasseurPages classeur(saisie, requete, preparees, maintenant);
    if (adressesTapees)
        classeur.prendreLAdresseTapee();
    if (std::optional<QList<Note<ElementPage>>> debut = classeur.noterLesPages())
        return std::move(*debut);
    return classeur.classer();
}

QList<Note<ElementPage>> classerPagesNotes(QStringView saisie, const QList<ElementPage> &pages, bool adressesTapees,
                                           const QDateTime &maintenant)
{
    return classerPagesPliees(saisie, Correspondance::normaliser(saisie), PagesPreparees::brutes(pages), adressesTapees,
                              maintenant);
}

QList<ElementPage> classerPages(QStringView saisie, const QList<ElementPage> &pages, bool adressesTapees,
                                const QDateTime &maintenant)
{
    QList<ElementPage> resultat;
    for (const auto &note : classerPagesNotes(saisie, pages, adressesTapees, maintenant))
        resultat.append(note.element);
    return resultat;
}

} // namespace corvane::Classement
