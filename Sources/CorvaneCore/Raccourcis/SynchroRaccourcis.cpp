/*
 * Gives shortcuts a form that can travel between Macs and be compared there. cheminPartage
 * shortens paths on the way out and cheminLocal finds a usable path on the way in. cle decides
 * whether two shortcuts are the same one, relying on cibleNormalisee, while contenu and
 * contenuAvant give an order that does not depend on the machine. Disk and desktop are reached
 * only through the ContexteMac passed to cheminLocal.
 */
#include "CorvaneCore/Raccourcis/SynchroRaccourcis.h"

#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane::SynchroRaccourcis {

namespace {

QString sansBarreFinale(const QString &dossier)
{
    return dossier.endsWith(u'/') ? dossier.chopped(1) : dossier;
}

// Un chemin « /Users/<compte>/… » : ce qui suit le nom du compte, ou rien.
std::optional<QStringList> sousUnCompte(const QString &chemin)
{
    // The leading slash yields an empty first piece: "/Users/moi/Documents/a" splits into "",
    // "Users", "moi", "Documents", "a". More than three pieces are needed for something to follow
    // the account.
    const QStringList morceaux = chemin.split(u'/');
    if (morceaux.size() > 3 && morceaux.at(1) == u"Users")
        return morceaux.mid(3);
    return std::nullopt;
}

QString texteUUID(const QUuid &id)
{
    return JSONEncoder::uuid(id).toString();
}

} // namespace

QString cheminPartage(const QString &chemin, const QString &dossierPersonnel)
{
    const QString maison = sansBarreFinale(dossierPersonnel);
    if (chemin == maison)
        return u"~"_s;
    // The added slash keeps "/Users/moi2/a" from passing as a path under "/Users/moi".
    if (chemin.startsWith(maison + u'/'))
        return u'~' + chemin.mid(maison.size());
    // Accents composés d'un côté, décomposés de l'autre : la composition ne
    // traverse pas un « / », on compare donc les formes composées.
    const QString maisonNFC = maison.normalized(QString::NormalizationForm_C);
    const QString cheminNFC = chemin.normalized(QString::NormalizationForm_C);
    if (cheminNFC == maisonNFC)
        return u"~"_s;
    // The cut is made in the composed text with the composed length, since a decomposed "é" takes
    // two units instead of one.
    if (cheminNFC.startsWith(maisonNFC + u'/'))
        return u'~' + cheminNFC.mid(maisonNFC.size());
    return chemin;
}

QString cheminLocal(const QString &chemin, const std::optional<QString> &paquet, const ContexteMac &contexte)
{
    const QString maison = sansBarreFinale(contexte.dossierPersonnel);
    QString local = chemin;
    if (chemin == u"~")
        local = maison;
    else if (chemin.startsWith(u"~/"))
        local = maison + chemin.mid(1);
    // An existing path wins, then the same path under this Mac's home, then the application found
    // by its identifier. If all fail, the expanded path is returned even though nothing exists
    // there.
    if (contexte.existe(local))
        return local;
    if (const std::optional<QStringList> reste = sousUnCompte(local)) {
        const QString candidat = maison + u'/' + reste->join(u'/');
        if (contexte.existe(candidat))
            return candidat;
    }
    if (paquet) {
        if (const std::optional<QString> trouve = contexte.appliPourPaquet(*paquet))
            return *trouve;
    }
    return local;
}

QString cibleNormalisee(const RaccourciPerso &raccourci)
{
    QString t = Texte::rogner(raccourci.cible);
    switch (raccourci.genre) {
    case RaccourciPerso::Genre::appli:
    case RaccourciPerso::Genre::fichier:
        // Le nom du compte diffère d'un Mac à l'autre : il ne compte pas.
        if (t.startsWith(u'/')) {
            // "/Users/moi/Documents/a" becomes "~/Documents/a", the same form as a target already
            // shortened.
            if (const std::optional<QStringList> reste = sousUnCompte(t))
                t = u"~/"_s + reste->join(u'/');
        }
        break;
    case RaccourciPerso::Genre::adresse:
        if (const std::optional<Adresse> adresse = Adresse::analyser(t))
            t = adresse->enMinuscules().texte();
        break;
    }
    // The size test keeps a lone "/" from becoming empty.
    while (t.size() > 1 && t.endsWith(u'/'))
        t.chop(1);
    return t;
}

QString cle(const RaccourciPerso &raccourci)
{
    // An intact preset has the same key in every language, such as "pret|google"; once edited, it
    // is identified by its genre, word and target.
    if (raccourci.pret && RecherchesPretes::estIntacte(raccourci))
        return u"pret|"_s + *raccourci.pret;
    return RaccourciPerso::valeurBrute(raccourci.genre) + u'|' + raccourci.motNormalise() + u'|' +
           cibleNormalisee(raccourci);
}

QStringList contenu(const RaccourciPerso &raccourci)
{
    // The order is part of the comparison, as contenuAvant stops at the first difference. An
    // absent pret and an empty one give the same text.
    return {texteUUID(raccourci.id),
            raccourci.mot,
            raccourci.titre,
            RaccourciPerso::valeurBrute(raccourci.genre),
            raccourci.cible,
            raccourci.actif ? u"1"_s : u"0"_s,
            raccourci.pret.value_or(QString())};
}

int comparerTextes(const QString &a, const QString &b)
{
    // L'ordre de QString est celui des unités UTF-16, pas des points de code : une
    // paire de substitution passerait avant U+E000.
    const QString x = a.normalized(QString::NormalizationForm_C);
    const QString y = b.normalized(QString::NormalizationForm_C);
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = x.at(i).unicode();
        const char16_t v = y.at(i).unicode();
        if (u == v)
            continue;
        const bool uSub = QChar::isSurrogate(u);
        const bool vSub = QChar::isSurrogate(v);
        // When just one unit is a surrogate, it belongs to a code point above U+FFFF and must sort
        // last, although units from U+E000 up are numerically larger.
        if (uSub != vSub)
            return uSub ? 1 : -1;
        return u < v ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

bool contenuAvant(const QStringList &a, const QStringList &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](const QString &x, const QString &y) { return comparerTextes(x, y) < 0; });
}

QDateTime alaSeconde(const QDateTime &date)
{
    if (!date.isValid())
        return date;
    const qint64 ms = date.toMSecsSinceEpoch();
    // Integer division rounds towards zero, hence the correction for negative remainders: -1500 ms
    // gives -1, then -2, while -2000 ms stays at -2.
    const qint64 secondes = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    return QDateTime::fromSecsSinceEpoch(secondes, Qt::UTC);
}

} // namespace corvane::SynchroRaccourcis
