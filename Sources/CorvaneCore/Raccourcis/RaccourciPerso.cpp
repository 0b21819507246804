/*
 * Turns a stored shortcut into something that can be opened, displayed, compared or written as
 * JSON. Typed addresses enter through adresseNormalisee, which keeps the query mark in the stored
 * target; url later replaces that mark with the encoded query, or falls back to the site's home
 * page when there is no query. Both paths end with the same scheme check, so a target that reached
 * the object by another route, such as depuisJSON, is still filtered when opened. Application and
 * file targets skip that check and become path addresses.
 */
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

bool contientBlanc(QStringView texte)
{
    // A surrogate pair is joined into one code point before the test, since neither half means
    // anything to estBlanc alone.
    for (qsizetype i = 0; i < texte.size(); ++i) {
        char32_t c = texte[i].unicode();
        if (texte[i].isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texte[i], texte[i + 1]);
            ++i;
        }
        if (Texte::estBlanc(c))
            return true;
    }
    return false;
}

bool schemaRefuse(const Adresse &adresse)
{
    // An address without a scheme counts as refused, so a caller that passes this check may
    // dereference schema(), as adresseNormalisee does.
    const auto schema = adresse.schema();
    return !schema || RaccourciPerso::schemasRefuses().contains(schema->toLower());
}

QString sansMarque(QString texte, QStringView remplacement)
{
    return texte.replace(RaccourciPerso::marqueRequete.toString(), remplacement.toString());
}

} // namespace

QString RaccourciPerso::valeurBrute(Genre genre)
{
    switch (genre) {
    case Genre::adresse:
        return u"adresse"_s;
    case Genre::appli:
        return u"appli"_s;
    case Genre::fichier:
        return u"fichier"_s;
    }
    return {};
}

std::optional<RaccourciPerso::Genre> RaccourciPerso::genreDepuis(QStringView valeur)
{
    // The reverse lookup goes through valeurBrute, so the two directions cannot drift apart. The
    // match is exact: "Adresse" with a capital finds nothing.
    for (const Genre genre : tousLesGenres) {
        if (valeur == valeurBrute(genre))
            return genre;
    }
    return std::nullopt;
}

const QSet<QString> &RaccourciPerso::schemasWeb()
{
    static const QSet<QString> schemas{u"http"_s, u"https"_s};
    return schemas;
}

const QSet<QString> &RaccourciPerso::schemasRefuses()
{
    static const QSet<QString> schemas{u"javascript"_s, u"data"_s, u"file"_s};
    return schemas;
}

bool RaccourciPerso::estRecherche() const
{
    return genre == Genre::adresse && cible.contains(marqueRequete);
}

QString RaccourciPerso::motNormalise() const
{
    return Correspondance::normaliser(mot);
}

QString RaccourciPerso::titreAffiche(QStringView requete) const
{
    if (!titre.contains(marqueRequete))
        return titre;
    if (!requete.isEmpty())
        return sansMarque(titre, requete);
    // The quoted forms must go before the bare mark. Removing {query} first would turn "Google
    // '{query}'" into "Google ''" and leave the quotes behind. Splitting on blanks and rejoining
    // then closes the gap left in the middle or at the ends.
    QString reste = titre;
    for (const QStringView entoure : {u"'{query}'", u"\"{query}\"", u"« {query} »", u"{query}"})
        reste.remove(entoure.toString());
    return Texte::decouperBlancs(reste).join(u' ');
}

std::optional<Adresse> RaccourciPerso::url(QStringView requete, const QString &maison) const
{
    if (genre == Genre::appli || genre == Genre::fichier) {
        if (cible.isEmpty())
            return std::nullopt;
        QString chemin = cible;
        // Only "~" alone or "~/" is expanded; "~autre/x" stays as it is. mid(1) keeps the slash,
        // so "~/Documents" under "/Users/moi" becomes "/Users/moi/Documents".
        if (chemin == u"~"_s || chemin.startsWith(u"~/"_s))
            chemin = maison + chemin.mid(1);
        return Adresse::depuisChemin(chemin);
    }

    // Trimming comes before the emptiness test, so a query made of blanks opens the home page
    // rather than an empty search.
    const QString requeteRognee = Texte::rogner(requete);
    std::optional<Adresse> candidate;
    if (!cible.contains(marqueRequete))
        candidate = Adresse::analyser(cible);
    else if (requeteRognee.isEmpty())
        candidate = accueil(cible);
    else
        candidate = Adresse::analyser(sansMarque(cible, encoder(requeteRognee)));
    // The scheme is checked on the final address, after substitution, because that is what will be
    // opened.
    if (!candidate || schemaRefuse(*candidate))
        return std::nullopt;
    return candidate;
}

std::optional<Adresse> RaccourciPerso::accueil(QStringView modele)
{
    const auto adresse = Adresse::analyser(sansMarque(modele.toString(), u""));
    if (!adresse)
        return std::nullopt;
    const Adresse::Parties parties = adresse->parties();
    if (!parties.schema || !parties.hote || parties.hote->isEmpty())
        return std::nullopt;
    Adresse::Parties site;
    site.schema = parties.schema;
    site.hote = parties.hote;
    site.port = parties.port;
    site.chemin = u"/"_s;
    return Adresse::composer(site);
}

QString RaccourciPerso::encoder(QStringView texte)
{
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i].isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate())
            ++i;
        else if (texte[i].isSurrogate())
            return {};
    }
    return Adresse::encoder(texte, Adresse::Jeu::nonReserves);
}

std::optional<QString> RaccourciPerso::adresseNormalisee(QStringView saisie)
{
    QString texte = Texte::rogner(saisie);
    // A mark in first position is rejected because the query would then decide the start of the
    // address, scheme included.
    if (texte.isEmpty() || contientBlanc(texte) || texte.startsWith(marqueRequete))
        return std::nullopt;
    if (!texte.contains(u"://"_s)) {
        const QString essai = sansMarque(texte, u"x");
        if (PagesWeb::adresseTapee(essai)) {
            texte.prepend(u"https://"_s);
        } else {
            // Une adresse à schéma sans « // » (« mailto: ») reste telle quelle.
            const auto adresse = Adresse::analyser(essai);
            if (!adresse || !adresse->schema())
                texte.prepend(u"https://"_s);
        }
    }
    const auto adresse = Adresse::analyser(sansMarque(texte, u"x"));
    if (!adresse || schemaRefuse(*adresse))
        return std::nullopt;
    if (schemasWeb().contains(adresse->schema()->toLower())) {
        const auto hote = adresse->hoteEncode();
        if (!hote || hote->isEmpty())
            return std::nullopt;
    }
    return texte;
}

QJsonValue RaccourciPerso::versJSON() const
{
    QJsonObject objet;
    objet.insert(u"id"_s, JSONEncoder::uuid(id));
    objet.insert(u"mot"_s, mot);
    objet.insert(u"titre"_s, titre);
    objet.insert(u"genre"_s, valeurBrute(genre));
    objet.insert(u"cible"_s, cible);
    objet.insert(u"actif"_s, actif);
    if (pret)
        objet.insert(u"pret"_s, *pret);
    if (modifieLe)
        objet.insert(u"modifieLe"_s, JSONEncoder::date(*modifieLe));
    return objet;
}

RaccourciPerso RaccourciPerso::depuisJSON(const QJsonValue &valeur)
{
    namespace D = DecodageJSON;
    const QJsonObject o = D::objet(valeur);
    // Takes a QJsonValue like the D:: readers, so requis can apply it to the "genre" key.
    const auto lireGenre = [](const QJsonValue &v) {
        const QString brut = D::texte(v);
        const auto genre = genreDepuis(brut);
        if (!genre)
            throw ErreurDecodage(QString(), u"genre inconnu : "_s + brut);
        return *genre;
    };
    // L'ordre d'évaluation d'une liste entre accolades est fixé : la première clé fautive est signalée.
    return RaccourciPerso{D::requis(o, u"id", D::uuid),       D::requis(o, u"mot", D::texte),
                          D::requis(o, u"titre", D::texte),   D::requis(o, u"genre", lireGenre),
                          D::requis(o, u"cible", D::texte),   D::requis(o, u"actif", D::booleen),
                          D::optionnel(o, u"pret", D::texte), D::optionnel(o, u"modifieLe", D::date)};
}

size_t qHash(const RaccourciPerso &r, size_t graine)
{
    // Presence is hashed beside each optional value, because equality distinguishes an absent pret
    // from an empty one.
    return qHashMulti(graine, r.id, r.mot, r.titre, static_cast<int>(r.genre), r.cible, r.actif, r.pret.has_value(),
                      r.pret.value_or(QString()), r.modifieLe.has_value(), r.modifieLe.value_or(QDateTime()));
}

} // namespace corvane
